// The score sheet of a hand's items: the item lines, the money results and
// running totals, the round history, the ready countdown and the saving.
#include <filesystem>
#include <map>

#include "display/score.h"
#include "display_fixture.h"
#include "platform/gbk.h"

namespace {

const std::string kSix = "      ";
const std::string kDash24(24, '-');
const std::string kDash37 = std::string(37, '-') + " ";

class ScoreSheetTest : public DisplayFixture {
protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        for (int s = 0; s <= 3; ++s)
            for (int n = 0; n <= 50; ++n) ds().roundItems(s)(n) = 0;
        session::state.juNum = 1;
    }

    void items(int seat, std::map<int, int> values) {
        for (auto [n, v] : values) ds().roundItems(seat)(n) = static_cast<int16_t>(v);
    }
    // A money result: the magnitude's bytes lowest first, then the sign item.
    void money(int seat, uint64_t magnitude, bool lost) {
        for (int j = 0; j < 8; ++j) ds().roundItems(seat)(23 + j) = static_cast<int16_t>((magnitude >> (8 * j)) & 0xFF);
        ds().roundItems(seat)(31) = lost ? 2 : 1;
    }

    std::vector<std::string> lines(int list) {
        std::vector<std::string> out;
        platform::ListBox& box = forms::scoreForm->State(list);
        for (int i = 0; i < box.listCount(); ++i) out.push_back(box.list(i));
        return out;
    }
    std::vector<std::string> slice(int list, int from, int to) {
        const std::vector<std::string> all = lines(list);
        return std::vector<std::string>(all.begin() + from, all.begin() + to);
    }

    // The worked hand: seat 1 deals and discards, seat 2 wins on it with
    // seven pairs and one exposed kong.
    void workedHand() {
        items(1, {{14, 1}, {6, 1}});
        items(2, {{3, 1}, {8, 1}});
    }
};

TEST_F(ScoreSheetTest, WorkedHandGivesTheseLines) {
    workedHand();
    display::ListScoreItems();
    const std::vector<std::string> loser = {kSix, kSix, kSix, kDash24, "", "赞助:   七对    -15个", "", kDash37, "    "};
    EXPECT_EQ(lines(0), loser);
    EXPECT_EQ(lines(3), loser);
    EXPECT_EQ(lines(1), (std::vector<std::string>{"庄家    -5个", "点炮", kSix, kDash24, "", "", "", kDash37, "    "}));
    EXPECT_EQ(lines(2),
              (std::vector<std::string>{kSix, kSix, kSix, kDash24, "倒胡    1个", "七对    15个", "明杠    2个", kDash37, "    "}));
}

TEST_F(ScoreSheetTest, SelfDrawnHandChargesNothingLineByLine) {
    items(1, {{14, 1}});
    items(2, {{3, 1}, {8, 1}, {7, 1}});
    display::ListScoreItems();
    EXPECT_EQ(lines(1)[0], "庄家    -5个");
    EXPECT_EQ(lines(2)[2], "自摸    1个");
    for (int s : {0, 1, 3}) {
        EXPECT_EQ(lines(s)[5], "");
        EXPECT_EQ(lines(s).size(), lines(2).size());
    }
}

TEST_F(ScoreSheetTest, PatternAndWinnerCountCases) {
    struct Case {
        const char* name;
        std::map<int, int> winner;     // items of seat 2
        std::map<int, int> discarder;  // items of seat 1
        std::vector<std::string> winnerLines;     // after the base-win line
        std::vector<std::string> discarderLines;  // beside them
        std::vector<std::string> otherLines;      // seat 0 beside them
    };
    const std::vector<Case> cases = {
        {"luxury and plain seven pairs", {{3, 3}}, {{6, 1}}, {"豪华七对20个", "七对    15个"}, {"", ""},
         {"赞助:   豪华七对-20个", "赞助:   七对    -15个"}},
        {"luxury only", {{3, 2}}, {{6, 1}}, {"豪华七对20个"}, {""}, {"赞助:   豪华七对-20个"}},
        {"orphans, one suit and dragon",
         {{4, 0x89}},
         {{6, 1}},
         {"十三幺  50个", "清一色  15个", "一条龙  15个"},
         {"十三幺  -50个", "", ""},
         {"赞助:   十三幺  -13个", "赞助:   清一色  -15个", "赞助:   一条龙  -15个"}},
        {"item lines",
         {{4, 1}, {9, 2}, {10, 1}, {11, 9}, {12, 1}, {13, 9}, {14, 16}, {15, 1}, {16, 1}, {17, 1}, {18, 1}, {19, 1}, {21, 9}, {22, 3}},
         {{6, 1}},
         {"一条龙  15个", "暗杠    8个", "抢杠胡  1个", "门清    1个", "边      1个", "坎      1个", "吊      1个", "八张    1个",
          "缺门    1个", "补花    3个"},
         {"", "", "", "", "", "", "", "", "", ""},
         {"赞助:   一条龙  -15个", "", "", "", "", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        items(2, c.winner);
        items(1, c.discarder);
        display::ListScoreItems();
        auto middle = [&](int s) {
            std::vector<std::string> all = lines(s);
            return std::vector<std::string>(all.begin() + 5, all.end() - 2);
        };
        EXPECT_EQ(middle(2), c.winnerLines);
        EXPECT_EQ(middle(1), c.discarderLines);
        EXPECT_EQ(middle(0), c.otherLines);
        EXPECT_EQ(middle(3), c.otherLines);
    }
}

TEST_F(ScoreSheetTest, TwoWinnersListNoPatternsAndThreeArePadded) {
    items(0, {{3, 1}});
    items(2, {{4, 8}});
    display::ListScoreItems();
    EXPECT_EQ(lines(0)[4], "倒胡    1个");
    EXPECT_EQ(lines(0)[5], kDash37);
    EXPECT_EQ(lines(1)[4], "");

    SetUp();
    items(0, {{3, 1}, {8, 1}, {9, 1}});  // 3 lines
    items(1, {{4, 8}});                  // 1 line
    items(3, {{4, 0x40}});               // a winner with no pattern and no item line
    display::ListScoreItems();
    EXPECT_EQ(slice(0, 5, 8),
              (std::vector<std::string>{"七对    15个", "明杠    2个", "暗杠    4个"}));
    EXPECT_EQ(slice(1, 5, 8),
              (std::vector<std::string>{"清一色  15个", " ", " "}));
    for (int s : {2, 3})
        EXPECT_EQ(slice(s, 5, 8),
                  (std::vector<std::string>{" ", " ", " "}));
    for (int s = 0; s <= 3; ++s) EXPECT_EQ(lines(s)[8], kDash37);
}

TEST_F(ScoreSheetTest, DealerAndDealerBetLines) {
    items(0, {{14, 16}, {20, 1}});  // low bits 0: no dealer line, but the dealer's bet line
    items(1, {{14, 1}});            // a dealer that neither won nor discarded
    items(2, {{20, 1}});
    display::ListScoreItems();
    EXPECT_EQ(lines(0).front(), kSix);
    EXPECT_EQ(lines(0).back(), "蹲庄    10个");
    EXPECT_EQ(lines(1).front(), "庄家");
    EXPECT_EQ(lines(2).back(), "拉庄    10个");
    EXPECT_EQ(lines(3).back(), "    ");
}

TEST_F(ScoreSheetTest, SheetFillsTheBoardTotalsHistoryAndArmsTheCountdown) {
    workedHand();
    items(0, {{0, 3}, {1, 1}});
    for (int s = 1; s <= 3; ++s) items(s, {{0, 3}, {1, 0}});
    money(2, 10000, false);
    money(1, 10000, true);
    const std::string title = platform::toGbk("雀神");
    items(2, {{32, static_cast<uint8_t>(title[0])}, {33, static_cast<uint8_t>(title[1])},
              {34, static_cast<uint8_t>(title[2])}, {35, static_cast<uint8_t>(title[3])}});
    hand(2).huScore = 16;
    hand(3).huScore = 5;
    session::state.player(1).coins = 5000;
    session::state.player(1).points = 100;
    session::state.player(2).coins = 300;

    display::ShowScoreSheet();

    EXPECT_EQ(ds().roundValue(2), 10000);
    EXPECT_EQ(ds().roundValue(1), -10000);
    EXPECT_EQ(session::state.player(2).title, "雀神");
    EXPECT_EQ(form().Level(2).caption(), "雀神");
    EXPECT_EQ(form().Level(0).caption(), "");
    EXPECT_EQ(form().Cash(1).caption(), "0金条");
    EXPECT_EQ(form().Cash(2).caption(), "10300金条");
    EXPECT_EQ(session::state.player(1).points, 1);
    EXPECT_EQ(session::state.player(1).losses, 1);
    EXPECT_EQ(session::state.player(2).wins, 1);
    EXPECT_EQ(session::state.player(0).losses, 1);  // 0 and no win points
    EXPECT_EQ(session::state.player(3).wins, 1);    // 0 with win points

    const std::vector<std::string> seat2 = lines(2);
    ASSERT_EQ(seat2.size(), 2u + 9u + 2u + 3u);
    EXPECT_EQ(seat2[0], "   房间条数:  3");
    EXPECT_EQ(seat2[1], " ");
    EXPECT_EQ(seat2[11], std::string(30, '-'));
    EXPECT_EQ(seat2[12], " ");
    EXPECT_EQ(seat2[13], "胡牌总分：16金条");
    EXPECT_EQ(seat2[14], "");
    EXPECT_EQ(seat2[15], "最终分：10000金条");
    EXPECT_EQ(lines(6), std::vector<std::string>{"最终分：10000金条"});
    EXPECT_EQ(lines(5), std::vector<std::string>{"最终分：-10000金条"});
    EXPECT_EQ(lines(4), std::vector<std::string>{"最终分：0金币"});

    forms::HeroForm& history = *forms::heroForm;
    // The settlement's row format: filled with blanks, then the unit.
    EXPECT_EQ(history.Num.list(0), "1           ");
    EXPECT_EQ(history.Grade(2).list(0), "10000    金条");
    EXPECT_EQ(history.Grade(1).list(0), "-10000   金条");
    EXPECT_EQ(history.sumScore(0).caption(), "0金币");

    EXPECT_TRUE(forms::scoreForm->visible());
    EXPECT_EQ(form().Sysmsg(0).list(0), "请点击【继续】按钮继续游戏！");
    EXPECT_EQ(form().Sysmsg(1).list(0), "游戏将在15秒内开始");
    EXPECT_TRUE(session::state.readyCountOn);
    EXPECT_EQ(session::state.readyCountTick, 0);
    EXPECT_EQ(session::state.timeLeft, 15);
    EXPECT_EQ(form().Number.caption(), "15");
    EXPECT_EQ(form().Number.foreColor(), 0x00FF00u);
    EXPECT_TRUE(form().Number.visible());
    EXPECT_TRUE(form().Time_Img.visible());
    EXPECT_TRUE(inFront(form().Number));
    EXPECT_FALSE(session::state.turnCountOn);
    EXPECT_EQ(dispatch::state.inGame, 0);
    EXPECT_TRUE(std::filesystem::exists(display::ResultsFilePath()));

    // The next hand: the board holds only it, the history and totals grow.
    session::state.juNum = 2;
    display::ShowScoreSheet();
    EXPECT_EQ(lines(6), std::vector<std::string>{"最终分：10000金条"});
    EXPECT_EQ(history.Num.listCount(), 2);
    EXPECT_EQ(history.sumScore(2).caption(), "20000金条");
    EXPECT_EQ(ds().totalValue(1), -20000);
}

TEST_F(ScoreSheetTest, RobotWatchAndMinimisedVariants) {
    // The message line names the countdown that runs.
    session::state.robotMode = -1;
    display::ShowScoreSheet();
    EXPECT_EQ(session::state.timeLeft, 5);
    EXPECT_EQ(form().Number.caption(), "5");
    EXPECT_EQ(form().Sysmsg(1).listCount(), 1);
    EXPECT_EQ(form().Sysmsg(1).list(0), "游戏将在5秒内开始");

    SetUp();
    session::state.watchMode = -1;
    form().Number.setCaption("7");
    form().Sysmsg(1).addItem("earlier line");
    display::ShowScoreSheet();
    EXPECT_FALSE(session::state.readyCountOn);
    EXPECT_EQ(form().Number.caption(), "7");
    EXPECT_EQ(form().Sysmsg(1).listCount(), 0) << "a watcher has no countdown to name";
    EXPECT_EQ(form().Sysmsg(0).listCount(), 0) << "a watcher has no ready button to press";
    EXPECT_TRUE(std::filesystem::exists(display::ResultsFilePath()));

    SetUp();
    form().setWindowState(platform::vbMinimized);
    display::ShowScoreSheet();
    EXPECT_FALSE(forms::scoreForm->visible());
    EXPECT_TRUE(session::state.readyCountOn);
}

TEST_F(ScoreSheetTest, AmountsUseAll64Bits) {
    money(0, 0x7FFFFFFFFFFFFFFFull, false);
    money(1, 0xFFFFFFFFFFFFFFFFull, true);  // beyond the signed range: held at its largest
    money(2, (1ull << 53) + 1, false);      // more than a double holds exactly
    display::ShowScoreSheet();
    EXPECT_EQ(lines(4), std::vector<std::string>{"最终分：9223372036854775807金条"});
    EXPECT_EQ(ds().roundValue(1), -9223372036854775807LL);
    EXPECT_EQ(lines(6), std::vector<std::string>{"最终分：9007199254740993金条"});
    display::ShowScoreSheet();  // the total stays at the top instead of wrapping
    EXPECT_EQ(ds().totalValue(0), 9223372036854775807LL);
    EXPECT_EQ(session::state.player(0).coins, 9223372036854775807.0);
}

}  // namespace
