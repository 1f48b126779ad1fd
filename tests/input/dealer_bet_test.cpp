// The dealer-bet prompt: one answer per opening, by a click or by the 8 s
// time-out.
#include "input_fixture.h"
#include "platform/clock.h"

using namespace inputtest;

namespace {

class DealerBetTest : public InputFixture {
protected:
    // What the dispatcher does at a hand start.
    static void OpenPrompt(bool ownDeal) {
        forms::MainForm& f = Form();
        platform::Image& bet = ownDeal ? f.Image1 : f.Image2;
        bet.setVisible(true);
        f.Image3.setVisible(true);
        bet.setEnabled(true);
        f.Image3.setEnabled(true);
        f.Timer1.setEnabled(true);
    }
    static FrameBytes Bet(int16_t answer) { return Request(session::MSG_DEALER_BET, 0, answer); }
    static void ExpectClosed() {
        EXPECT_FALSE(Form().Image1.visible());
        EXPECT_FALSE(Form().Image2.visible());
        EXPECT_FALSE(Form().Image3.visible());
        EXPECT_FALSE(Form().Timer1.enabled());
    }
};

TEST_F(DealerBetTest, EachButtonAnswersOnceAndClosesThePrompt) {
    struct Case {
        const char* name;
        bool ownDeal;
        platform::Image& (*button)();
        int16_t answer;
    } cases[] = {
        {"蹲庄", true, [] () -> platform::Image& { return Form().Image1; }, 1},
        {"拉庄", false, [] () -> platform::Image& { return Form().Image2; }, 1},
        {"过 as dealer", true, [] () -> platform::Image& { return Form().Image3; }, 0},
        {"过", false, [] () -> platform::Image& { return Form().Image3; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session::state.rings = {};
        OpenPrompt(c.ownDeal);
        Click(c.button());
        EXPECT_EQ(Queued(), std::vector<FrameBytes>{Bet(c.answer)});
        EXPECT_EQ(Queued()[0][11], c.answer);
        ExpectClosed();
        EXPECT_FALSE(Form().Image1.enabled());
        EXPECT_FALSE(Form().Image2.enabled());
        EXPECT_FALSE(Form().Image3.enabled());
    }
}

TEST_F(DealerBetTest, TheTimeOutPassesOnceWhenNobodyClicks) {
    platform::setTimeScale(100);  // 8000 ms become 80 ms
    OpenPrompt(false);
    ASSERT_TRUE(QTest::qWaitFor([] { return !Queued().empty(); }, 30000));
    EXPECT_EQ(Queued(), std::vector<FrameBytes>{Bet(0)});
    ExpectClosed();
    EXPECT_TRUE(Form().Image2.enabled());  // the next opening enables what it shows
}

TEST_F(DealerBetTest, AWatchersPromptClosesWithoutAnAnswer) {
    session::state.watchMode = -1;
    OpenPrompt(true);
    Click(Form().Image1);
    ExpectClosed();
    OpenPrompt(true);
    Form().Timer1.onTimer();
    ExpectClosed();
    EXPECT_TRUE(Queued().empty());
}

}  // namespace
