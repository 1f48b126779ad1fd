// The player card: the nine values of the hovered seat's player, its place
// by seat and trigger in both layouts, and the cases that show nothing.
#include <QMouseEvent>

#include "input/player_card.h"
#include "resources/design_pictures.h"
#include "tests/input/chrome_fixture.h"

namespace {

using chrome_test::ChromeFixture;
using chrome_test::Screen;

class PlayerCard : public ChromeFixture {
protected:
    void fillPlayers() {
        for (int seat = 0; seat <= 3; ++seat) {
            session::PlayerInfo& p = session::state.player(seat);
            p.nick = "玩家" + std::to_string(seat);
            p.sex = static_cast<uint8_t>(seat % 2);
            p.location = "杭州";
            p.points = 1500 + seat;
            p.credit = 99.5;
            p.logins = 120 + seat;
            p.drops = 3;
            p.wins = 40;
            p.losses = 38;
        }
    }
    std::vector<std::string> card() {
        std::vector<std::string> values;
        for (int row = 0; row <= 8; ++row) values.push_back(forms::information->Inf(row).caption());
        return values;
    }
    // The mouse moves over a control, as the window system reports it to
    // the widget under the mouse.
    static void hover(platform::Control& c) {
        QWidget* w = c.widget();
        QMouseEvent e(QEvent::MouseMove, QPointF(3, 3), QPointF(w->mapToGlobal(QPoint(3, 3))), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    void hoverAvatar(int seat) { hover(form().Tou(seat)); }
    void hoverPane(int seat) {
        form().vshow1(seat).setVisible(true);  // a pane shows once its seat's video comes
        hover(form().vshow1(seat));
    }
};

TEST_F(PlayerCard, HoveringAnAvatarShowsTheNineValuesOfThatSeat) {
    start({1280, 1024});
    fillPlayers();
    hoverAvatar(3);
    ASSERT_TRUE(forms::information->visible());
    EXPECT_EQ(card(), (std::vector<std::string>{"玩家3", "男", "杭州", "1503", "99.5", "123", "3", "40", "38"}));

    forms::Information& c = *forms::information;
    const char* headers[] = {"玩家昵称", "性    别", "所 在 地", "积    分", "信 用 度", "登录次数", "掉线次数", "胜场次数", "败场次数"};
    const platform::Label* labels[] = {&c.Label1, &c.Label2, &c.Label3, &c.Label4, &c.Label5, &c.Label6, &c.Label7, &c.Label8, &c.Label9};
    for (int row = 0; row <= 8; ++row) {
        EXPECT_EQ(labels[row]->caption(), headers[row]);
        EXPECT_FLOAT_EQ(c.Inf(row).fontSize(), 12);
        EXPECT_EQ(c.Inf(row).backStyle(), 0);
        EXPECT_FLOAT_EQ(c.Inf(row).top(), 600 + 480 * row);
        EXPECT_FLOAT_EQ(c.Inf(row).left(), 1920);
    }
    EXPECT_EQ(c.width(), 3300);
    EXPECT_EQ(c.height(), 4950);
    EXPECT_EQ(c.alpha(), 200);
    EXPECT_EQ(c.pictureId(), std::to_string(resources::kDesignInformationCard));
}

TEST_F(PlayerCard, SexAndNumbersReadAsTheCardShowsThem) {
    struct Case {
        uint8_t sex;
        double points, credit;
        int32_t logins;
        std::string sexText, pointsText, creditText, loginsText;
    } cases[] = {
        {0, 1500, 100, 0, "女", "1500", "100", "0"},
        {1, -2.5, 0.1, 2147483647, "男", "-2.5", "0.1", "2147483647"},
        {2, 123456789012.0, 87.25, -1, "男", "123456789012", "87.25", "-1"},
    };
    start({1280, 1024});
    for (const Case& k : cases) {
        forms::information->hide();
        session::PlayerInfo& p = session::state.player(1);
        p.nick = "甲";
        p.sex = k.sex;
        p.points = k.points;
        p.credit = k.credit;
        p.logins = k.logins;
        hoverAvatar(1);
        const std::vector<std::string> shown = card();
        EXPECT_EQ(shown[1], k.sexText);
        EXPECT_EQ(shown[3], k.pointsText);
        EXPECT_EQ(shown[4], k.creditText);
        EXPECT_EQ(shown[5], k.loginsText);
    }
}

TEST_F(PlayerCard, TheCardStandsBesideTheSeatInBothLayouts) {
    enum Trigger { Avatar, Pane };
    struct Case {
        Trigger trigger;
        int seat;
        float left, top;  // twips from the main window's top left corner
    };
    const float L = 450, T = 300;
    // Full: table 120, 300, 15360 x 11520 in a 15600 x 11940 window.
    const Case full[] = {
        {Avatar, 0, 120, 300 + 0.42f * 11520}, {Avatar, 1, 120, 300 + 0.11f * 11520},
        {Avatar, 2, 120 + 5120, 300 + 0.11f * 11520}, {Avatar, 3, 120 + 10240, 300 + 0.11f * 11520},
        {Pane, 1, 120, 300 + 0.14f * 11940}, {Pane, 2, 120 + 5200, 300 + 0.14f * 11940},
        {Pane, 3, 120 + 10400, 300 + 0.14f * 11940},
    };
    // Small: the table is the whole 12000 x 9000 window; only the own card moves up.
    const Case small[] = {
        {Avatar, 0, 0, 0.3f * 9000}, {Avatar, 2, 4000, 0.11f * 9000}, {Avatar, 3, 8000, 0.11f * 9000},
        {Pane, 2, 4000, 0.14f * 9000}, {Pane, 3, 8000, 0.14f * 9000},
    };
    for (bool isSmall : {false, true}) {
        start(isSmall ? Screen{800, 600} : Screen{1280, 1024});
        fillPlayers();
        form().move(L, T);
        for (const Case& c : isSmall ? std::vector<Case>(std::begin(small), std::end(small))
                                     : std::vector<Case>(std::begin(full), std::end(full))) {
            forms::information->hide();
            if (c.trigger == Avatar) hoverAvatar(c.seat);
            else hoverPane(c.seat);
            ASSERT_TRUE(forms::information->visible());
            EXPECT_EQ(card()[0], "玩家" + std::to_string(c.seat));
            EXPECT_NEAR(forms::information->left(), L + c.left, 0.01) << (isSmall ? "small " : "full ") << c.trigger << c.seat;
            EXPECT_NEAR(forms::information->top(), T + c.top, 0.01) << (isSmall ? "small " : "full ") << c.trigger << c.seat;
        }
        chrome_test::resetWindows();
    }
}

TEST_F(PlayerCard, AnEmptySeatShowsNothingAndAnOpenCardIsNeverRefilled) {
    start({1280, 1024});
    fillPlayers();
    session::state.player(2).nick.clear();
    hoverAvatar(2);
    EXPECT_FALSE(forms::information->visible());

    hoverPane(1);
    ASSERT_TRUE(forms::information->visible());
    const float left = forms::information->left();
    hoverAvatar(3);
    hoverPane(3);
    EXPECT_EQ(card()[0], "玩家1");
    EXPECT_FLOAT_EQ(forms::information->left(), left);
}

TEST_F(PlayerCard, AValueLabelTakesTheWidthOfItsText) {
    start({1280, 1024});
    fillPlayers();
    session::state.player(1).nick = "一二三四五六七八九十";
    hoverAvatar(1);
    const forms::Information& c = *forms::information;
    EXPECT_GT(c.Inf(0).width(), 1020) << "a long nickname is not cut at the definition's width";
    EXPECT_LT(c.Inf(6).width(), c.Inf(0).width());
}

}  // namespace
