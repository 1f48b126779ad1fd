// The end of a hand over a scripted server: revealed hands, score items,
// settlement with its board lines and history rows, the ready countdown, the
// next dealer and each way the game ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "display/state.h"
#include "dispatch/state.h"
#include "platform/date_time.h"
#include "platform/gbk.h"
#include "resources/forms/frm_other_exit.h"
#include "resources/forms/hero_form.h"
#include "resources/forms/score_form.h"
#include "tests/dispatch/table_fixture.h"

namespace {

using namespace session;
using testsupport::Bytes;
using testsupport::FrameBuilder;

const std::string rule = "------------------------";

Bytes LittleEndian(int64_t amount) {
    Bytes bytes;
    auto bits = static_cast<uint64_t>(amount);
    for (int i = 0; i < 8; ++i, bits >>= 8) bytes.push_back(static_cast<uint8_t>(bits & 0xFF));
    return bytes;
}

// A settlement frame as the server sends it: value(1) 1 for a receiving
// seat, the amount before tax in bytes 16 to 23, the money-lines and bet-line
// flags in bytes 24 and 25.
Bytes Settlement(uint8_t mask, bool receives, int64_t amount, bool moneyLines = false, bool bet = false) {
    return FrameBuilder(MSG_SETTLEMENT)
        .seat(mask)
        .value(1, receives ? 1 : 0)
        .at(16, LittleEndian(amount))
        .at(24, {static_cast<uint8_t>(moneyLines), static_cast<uint8_t>(bet)});
}

// A score-items frame: items 0 and 1 in value(1) and value(3), items 2 to 50
// one byte each from byte 16.
Bytes ScoreItems(uint8_t mask, const std::vector<int>& items) {
    FrameBuilder f(MSG_SCORE_ITEMS);
    f.seat(mask).value(1, items[0]).value(3, items[1]);
    for (std::size_t i = 2; i < items.size(); ++i) f.at(static_cast<int>(14 + i), {static_cast<uint8_t>(items[i])});
    return f;
}

// The items of a seat whose hand moved `net` coins; a winner by self-draw.
std::vector<int> ItemsOf(int64_t net, bool winner, const std::string& title = "") {
    std::vector<int> items(51, 0);
    items[1] = 1;  // coins
    if (winner) {
        items[3] = 0x10;
        items[7] = 1;
    }
    const Bytes magnitude = LittleEndian(net < 0 ? -net : net);
    for (int i = 0; i < 8; ++i) items[23 + i] = magnitude[i];
    items[31] = net < 0 ? 2 : 1;
    const std::string gbk = platform::toGbk(title);
    for (std::size_t i = 0; i < gbk.size(); ++i) items[32 + i] = static_cast<uint8_t>(gbk[i]);
    return items;
}

class EndOfHand : public testsupport::TableFixture {};

TEST_F(EndOfHand, WonHandShowsHandsSheetAndSettlementThenSendsReady) {
    dispatch::state.MJFIRST = 40;
    dispatch::state.MJPOINT = 100;
    std::vector<Bytes> frames;
    // The three other hands; the first frame also discloses five wall tiles.
    for (int16_t r = 1; r <= 3; ++r)
        frames.push_back(
            FrameBuilder(MSG_SHOW_HAND).seat(MaskOf(r)).values(0x11, 0x12, 0x13, 0x14).at(16, {0x23, 0x15, 0x47, 0x31, 0x32}));
    frames.push_back(Settlement(MaskOf(0), true, 30, false, true));
    for (int16_t r = 1; r <= 3; ++r) frames.push_back(Settlement(MaskOf(r), false, 10));
    frames.push_back(ScoreItems(MaskOf(0), ItemsOf(29, true, "高手")));
    for (int16_t r = 1; r <= 3; ++r) frames.push_back(ScoreItems(MaskOf(r), ItemsOf(-10, false)));
    Play(frames);

    const dispatch::State& l = dispatch::state;
    EXPECT_EQ(l.showListSet, 5);
    EXPECT_EQ(l.showList(0), 0x23);
    EXPECT_EQ(l.showListOn(0), 40);
    EXPECT_EQ(l.showListOn(1), 41);
    EXPECT_EQ(l.showListOn(2), 100);
    EXPECT_EQ(l.showListOn(4), 102);

    EXPECT_EQ(model::state.table.custom(0).huScore, 30);
    for (int16_t r = 1; r <= 3; ++r) EXPECT_EQ(model::state.table.custom(r).huScore, -10) << "seat " << r;
    EXPECT_EQ(dispatch::state.settleFrames, 0);
    EXPECT_EQ(dispatch::state.scoreFrames, 0);
    EXPECT_EQ(display::state.roundItems(0)(3), 0x10);

    // The sheet: the board over the table, the history row, coins and titles.
    EXPECT_TRUE(forms::scoreForm->visible());
    EXPECT_EQ(Lines(forms::scoreForm->State(4)).back(), "最终分：29金币");
    EXPECT_EQ(Lines(forms::scoreForm->State(5)).back(), "最终分：-10金币");
    EXPECT_EQ(forms::heroForm->Num.listCount(), 1);
    EXPECT_EQ(forms::heroForm->Grade(0).listCount(), 1);
    EXPECT_EQ(forms::heroForm->Grade(0).list(0), "29       金币");
    EXPECT_EQ(forms::mainForm->Cash(0).caption(), "1029金币");
    EXPECT_EQ(forms::mainForm->Cash(2).caption(), "990金币");
    EXPECT_EQ(forms::mainForm->Level(0).caption(), "高手");
    EXPECT_EQ(SysLine(0), "请点击【继续】按钮继续游戏！");
    EXPECT_EQ(SysLine(1), "游戏将在15秒内开始");
    EXPECT_TRUE(session::state.readyCountOn);
    EXPECT_TRUE(forms::mainForm->Number.visible());

    // Fifteen seconds later the ready message goes out.
    const std::vector<Bytes> ready = Sent(MSG_CONTINUE, 1);
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_EQ(ready[0][6], ownMask);
    EXPECT_EQ(ready[0][15], 1);
    EXPECT_EQ(session::state.readySent, -1);
    EXPECT_FALSE(session::state.readyCountOn);
}

TEST_F(EndOfHand, DrawnHandWritesDrawnLinesAndStartsTheCountdown) {
    session::state.juNum = 3;
    dispatch::state.inGame = -1;
    std::vector<Bytes> frames;
    for (int16_t r = 0; r <= 3; ++r) frames.push_back(Settlement(MaskOf(r), false, 0));
    Play(frames);
    for (int i = 0; i <= 3; ++i) {
        EXPECT_EQ(Lines(forms::scoreForm->State(i)), std::vector<std::string>{"      黄  庄"}) << i;
        EXPECT_EQ(Lines(forms::scoreForm->State(i + 4)), std::vector<std::string>{"最终分：0金币"}) << i;
        EXPECT_EQ(Lines(forms::heroForm->Grade(i)), std::vector<std::string>{"0        金币"}) << i;
        EXPECT_EQ(forms::scoreForm->ID(i).foreColor(), 0x0000FFu);
    }
    EXPECT_EQ(Lines(forms::heroForm->Num), std::vector<std::string>{"3           "});
    EXPECT_EQ(dispatch::state.inGame, 0);
    EXPECT_TRUE(forms::scoreForm->visible());
    EXPECT_TRUE(session::state.readyCountOn);
    EXPECT_GE(session::state.timeLeft, 14) << "a full second before the first step";
    EXPECT_EQ(forms::mainForm->Number.foreColor(), 0x00FF00u);
    EXPECT_EQ(SysLine(0), "请点击【继续】按钮继续游戏！");
    EXPECT_EQ(SysLine(1), "游戏将在15秒内开始");
    EXPECT_NE(FileText("info.vq"), "") << "the board is stored";

    // The drawn hand's items follow; the sheet replaces the lines.
    std::vector<Bytes> items;
    for (int16_t r = 0; r <= 3; ++r) items.push_back(ScoreItems(MaskOf(r), ItemsOf(0, false)));
    Play(items);
    EXPECT_EQ(Lines(forms::scoreForm->State(4)).back(), "最终分：0金币");
    // Both writers give the history the same rows, so the drawn hand's two
    // rows stand one under the other.
    EXPECT_EQ(Lines(forms::heroForm->Num), (std::vector<std::string>{"3           ", "3           "}));
    for (int i = 0; i <= 3; ++i)
        EXPECT_EQ(Lines(forms::heroForm->Grade(i)), (std::vector<std::string>{"0        金币", "0        金币"})) << i;
}

TEST_F(EndOfHand, FourthDrawnFrameWithMoneyLinesRunsTheBoardTwice) {
    std::vector<Bytes> frames;
    for (int16_t r = 0; r <= 2; ++r) frames.push_back(Settlement(MaskOf(r), false, 0));
    frames.push_back(Settlement(MaskOf(3), false, 0, true));
    Play(frames);
    // The paying seat's own lines come before the drawn line.
    const std::vector<std::string> lines = Lines(forms::scoreForm->State(3));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), "      顶  庄    10个");
    EXPECT_EQ(lines.back(), "      黄  庄");
    EXPECT_EQ(forms::heroForm->Grade(3).listCount(), 2);
    EXPECT_EQ(forms::heroForm->Num.listCount(), 2) << "the paying seat's row and the drawn hand's row";
    EXPECT_EQ(Lines(forms::heroForm->Grade(0)), std::vector<std::string>{"0        金币"});
}

struct SettledSeat {
    const char* what;
    bool receives;
    int64_t amount;  // as the frame carries it
    bool bet;
    double coinsBefore;
    std::vector<std::string> lines;  // State(2)
    std::string finalLine;           // State(6)
    std::string grade;
    std::string cash;
    std::string total;  // with a running total of 100
};

TEST_F(EndOfHand, SettlementLinesOfOneSeat) {
    const std::vector<std::string> head = {"      顶  庄    10个", "", rule};
    auto with = [&](std::vector<std::string> tail) {
        std::vector<std::string> all = head;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    const SettledSeat cases[] = {
        {"payer with bet", false, 20, true, 1000,
         with({rule, "      蹲  庄    10个", rule, "总  分：-20金币", "    ", "最终分：-20金币"}), "最终分：-20金币",
         "-20      金币", "980金币", "80金币"},
        {"payer short of coins", false, 20, false, 5,
         with({rule, " ", rule, "总  分：-20金币", "    ", "最终分：-20金币"}), "最终分：-20金币", "-20      金币",
         "0金币", "80金币"},
        {"receiver, 20 taxed to 19", true, 20, false, 1000,
         with({rule, " ", rule, "总  分：20金币", "扣税3%", "最终分：19金币"}), "最终分：19金币", "19       金币",
         "1019金币", "119金币"},
        {"receiver with bet, 10 stays 10", true, 10, true, 1000,
         with({rule, "      拉  庄    10个", rule, "总  分：10金币", "扣税3%", "最终分：10金币"}), "最终分：10金币",
         "10       金币", "1010金币", "110金币"},
        {"receiver, 48.5 goes to the even 48", true, 50, false, 0,
         with({rule, " ", rule, "总  分：50金币", "扣税3%", "最终分：48金币"}), "最终分：48金币", "48       金币",
         "48金币", "148金币"},
        {"receiver beyond 32 bits", true, 4294967350LL, false, 0,
         with({rule, " ", rule, "总  分：4294967350金币", "扣税3%", "最终分：4166118330金币"}),
         "最终分：4166118330金币", "4166118330金币", "4166118330金币", "4166118430金币"},
        {"payer beyond 32 bits", false, 5000000000LL, false, 1000,
         with({rule, " ", rule, "总  分：-5000000000金币", "    ", "最终分：-5000000000金币"}),
         "最终分：-5000000000金币", "-5000000000金币", "0金币", "-4999999900金币"},
    };
    for (const SettledSeat& c : cases) {
        dispatch::state.settleFrames = 0;
        session::state.player(2).coins = c.coinsBefore;
        session::state.player(2).wins = session::state.player(2).losses = 0;
        display::state.totalValue(2) = 100;
        forms::heroForm->Grade(2).clear();
        forms::heroForm->Num.clear();
        session::state.handOpen = -1;
        dispatch::state.inGame = -1;
        Play(Settlement(MaskOf(2), c.receives, c.amount, true, c.bet));
        EXPECT_EQ(Lines(forms::scoreForm->State(2)), c.lines) << c.what;
        EXPECT_EQ(Lines(forms::scoreForm->State(6)), std::vector<std::string>{c.finalLine}) << c.what;
        EXPECT_EQ(Lines(forms::heroForm->Grade(2)), std::vector<std::string>{c.grade}) << c.what;
        EXPECT_EQ(forms::mainForm->Cash(2).caption(), c.cash) << c.what;
        EXPECT_EQ(forms::heroForm->sumScore(2).caption(), c.total) << c.what;
        EXPECT_EQ(session::state.player(2).wins, c.receives ? 1 : 0) << c.what;
        EXPECT_EQ(session::state.player(2).losses, c.receives ? 0 : 1) << c.what;
        EXPECT_EQ(forms::heroForm->Num.listCount(), c.receives ? 0 : 1) << c.what;
        EXPECT_EQ(dispatch::state.inGame, c.receives ? -1 : 0) << c.what;
        EXPECT_EQ(session::state.handOpen, 0) << c.what;
        EXPECT_EQ(dispatch::state.settleFrames, 1) << c.what << ": the frame is counted";
    }
}

TEST_F(EndOfHand, SettlementAmountIsSignedLittleEndian) {
    const struct {
        Bytes bytes;
        bool receives;
        int64_t huScore;
    } cases[] = {
        {{0x14, 0, 0, 0, 0, 0, 0, 0}, true, 20},
        {{0xEC, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, true, -20},
        {{0x14, 0, 0, 0, 0, 0, 0, 0}, false, -20},
        {{0, 0, 0, 0, 0, 0, 0, 0x80}, false, INT64_MAX},
    };
    for (const auto& c : cases) {
        dispatch::state.settleFrames = 0;
        Play(FrameBuilder(MSG_SETTLEMENT).seat(MaskOf(1)).value(1, c.receives ? 1 : 0).at(16, c.bytes));
        EXPECT_EQ(model::state.table.custom(1).huScore, c.huScore) << testsupport::Hex(c.bytes, 0, 8);
        EXPECT_EQ(dispatch::state.settleFrames, 1);
    }
}

TEST_F(EndOfHand, SettlementWithoutMoneyLinesOnlyClearsAndCounts) {
    forms::scoreForm->State(1).addItem("old");
    forms::scoreForm->State(5).addItem("old");
    session::state.handOpen = -1;
    Play(Settlement(MaskOf(1), true, 40));
    EXPECT_EQ(model::state.table.custom(1).huScore, 40);
    EXPECT_EQ(forms::scoreForm->State(1).listCount(), 0);
    EXPECT_EQ(forms::scoreForm->State(5).listCount(), 0);
    EXPECT_EQ(forms::heroForm->Grade(1).listCount(), 0);
    EXPECT_EQ(session::state.handOpen, 0);
    EXPECT_EQ(dispatch::state.settleFrames, 1);
    EXPECT_EQ(session::state.player(1).coins, 1000);
}

TEST_F(EndOfHand, WatcherGetsNoCountdown) {
    session::state.watchMode = -1;
    forms::mainForm->Number.setVisible(false);
    std::vector<Bytes> frames;
    for (int16_t r = 0; r <= 3; ++r) frames.push_back(Settlement(MaskOf(r), false, 0));
    Play(frames);
    EXPECT_EQ(forms::mainForm->Sysmsg(1).listCount(), 0) << "no countdown runs, so no line names one";
    EXPECT_FALSE(session::state.readyCountOn);
    EXPECT_FALSE(forms::mainForm->Number.visible());
}

TEST_F(EndOfHand, RevealedHandTakesTheWallListOnce) {
    const struct {
        Bytes disclosed;
        int16_t back;
        int16_t set;
        std::vector<int16_t> on;
    } cases[] = {
        {{0x23, 0x15, 0x47, 0, 0}, 40, 3, {40, 41, 100}},
        {{0x23, 0x15, 0x47, 0, 0}, 41, 3, {41, 38, 100}},
        {{0x23, 0x15, 0, 0, 0}, 1, 2, {1, 142}},
        {{0x23, 0, 0x15, 0, 0}, 10, 2, {10, 11}},
    };
    for (const auto& c : cases) {
        dispatch::state.reset();
        dispatch::state.MJFIRST = c.back;
        dispatch::state.MJPOINT = 100;
        Play(FrameBuilder(MSG_SHOW_HAND).seat(MaskOf(1)).at(16, c.disclosed));
        EXPECT_EQ(dispatch::state.showListSet, c.set);
        for (std::size_t i = 0; i < c.on.size(); ++i) EXPECT_EQ(dispatch::state.showListOn(static_cast<long>(i)), c.on[i]);
        EXPECT_EQ(dispatch::state.showList(2), c.disclosed[2]) << "a zero keeps its index";
    }
    // An empty first list leaves the next frame's bytes to be taken; a taken
    // list stays.
    dispatch::state.reset();
    Play(FrameBuilder(MSG_SHOW_HAND).seat(MaskOf(1)));
    EXPECT_EQ(dispatch::state.showListSet, 0);
    Play(FrameBuilder(MSG_SHOW_HAND).seat(MaskOf(2)).at(16, {9}));
    Play(FrameBuilder(MSG_SHOW_HAND).seat(MaskOf(3)).at(16, {7, 7, 7}));
    EXPECT_EQ(dispatch::state.showListSet, 1);
    EXPECT_EQ(dispatch::state.showList(0), 9);
}

TEST_F(EndOfHand, ScoreItemsAreSignedAndFourFramesOpenTheSheet) {
    std::vector<int> items(51, 0);
    items[0] = -2;
    items[1] = 1;
    items[50] = 255;
    Play(ScoreItems(MaskOf(3), items));
    EXPECT_EQ(display::state.roundItems(3)(0), -2);
    EXPECT_EQ(display::state.roundItems(3)(50), 255);
    EXPECT_EQ(dispatch::state.scoreFrames, 1);
    EXPECT_FALSE(forms::scoreForm.loaded() && forms::scoreForm->visible());
    Play({ScoreItems(MaskOf(3), items), ScoreItems(MaskOf(3), items), ScoreItems(MaskOf(3), items)});
    EXPECT_EQ(dispatch::state.scoreFrames, 0);
    EXPECT_TRUE(forms::scoreForm->visible()) << "four frames of one seat still open the sheet";
}

TEST_F(EndOfHand, NextDealerShowsItsWindAndFlagsItsRecord) {
    model::state.table.custom(2).dealer = -1;
    Play(FrameBuilder(MSG_CONTINUE).seat(8).value(3, 2));
    EXPECT_EQ(forms::mainForm->Zhuang.caption(), "东");
    EXPECT_EQ(model::state.table.custom(1).dealer, -1) << "left holds mask 8";
    EXPECT_EQ(model::state.table.custom(2).dealer, -1) << "an earlier flag stays";
    EXPECT_EQ(model::state.table.custom(0).dealer, 0);
    Play(FrameBuilder(MSG_CONTINUE).seat(2).value(3, 2));
    EXPECT_EQ(forms::mainForm->Zhuang.caption(), "西");
}

TEST_F(EndOfHand, ContinueThatSaysNothingChangesNothing) {
    Play({FrameBuilder(MSG_CONTINUE).seat(7).value(3, 0), FrameBuilder(MSG_CONTINUE).seat(15).value(3, 1)});
    EXPECT_EQ(session::state.otherPlayers, 3);
    EXPECT_EQ(SysLine(0), "");
    EXPECT_FALSE(forms::frmOtherExit.loaded());
    EXPECT_EQ(model::state.table.custom(1).name, "left");
}

struct GameOver {
    const char* what;
    uint8_t goOn;
    int value3;
    std::string line0, line1, dialog;
    int16_t otherPlayers;
    std::vector<bool> cleared;  // relative seats 1 to 3
    bool leaveFrame;
};

TEST_F(EndOfHand, GameOverVariants) {
    // Seats: left A (mask 8), top B (4), right C (2), the own seat "me" (1).
    const GameOver cases[] = {
        {"A left", 7, 1, "A,退出了游戏！ 9:5:3", "A,请退出重新开始游戏.", "玩家A,退出了游戏！游戏结束！", 2,
         {true, true, true}, true},
        {"C and A left, named in seat-bit order", 5, 1, "C,A,退出了游戏！ 9:5:3", "C,A,请退出重新开始游戏.",
         "玩家C,A,退出了游戏！游戏结束！", 1, {true, true, true}, true},
        {"B, A and the own seat lack gold", 2, 3, "玩家玩家B，A，me金币不够，退出游戏！", "",
         "玩家B，A以及您的金币不够，退出游戏！游戏结束！", 1, {true, true, false}, false},
        {"only the own seat lacks gold", 14, 3, "玩家，me金币不够，退出游戏！", "", "您的金币不够，退出游戏！游戏结束！", 3,
         {false, false, false}, false},
        {"only A lacks gold", 7, 4, "玩家玩家A金币不够，退出游戏！", "", "玩家A的金币不够，退出游戏！游戏结束！", 2,
         {true, false, false}, false},
    };
    for (const GameOver& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        server.clearReceived();
        platform::setNow(platform::DateTime{2026, 12, 12, 9, 5, 3});
        session::state.juNum = 4;
        session::state.readyCountOn = true;
        Play(FrameBuilder(MSG_CONTINUE).seat(c.goOn).value(3, c.value3));
        platform::setNow(std::nullopt);
        EXPECT_EQ(SysLine(0), c.line0);
        EXPECT_EQ(SysLine(1), c.line1);
        EXPECT_EQ(forms::frmOtherExit->Label1.caption(), c.dialog);
        EXPECT_TRUE(forms::frmOtherExit->visible());
        EXPECT_TRUE(forms::frmOtherExit->topmost());
        EXPECT_EQ(session::state.otherPlayers, c.otherPlayers);
        for (int16_t r = 1; r <= 3; ++r) {
            EXPECT_EQ(forms::mainForm->Nid(r).caption().empty(), c.cleared[r - 1]) << "seat " << r;
            EXPECT_EQ(session::state.player(r).nick.empty(), c.cleared[r - 1]) << "seat " << r;
        }
        EXPECT_EQ(session::state.juNum, 0);
        EXPECT_EQ(session::state.lossHandled, -1);
        EXPECT_EQ(dispatch::state.inGame, 0);
        EXPECT_FALSE(session::state.readyCountOn);
        EXPECT_FALSE(forms::mainForm->TimerKeepAlive.enabled()) << "the client left the table";
        if (c.value3 == 1) {
            EXPECT_TRUE(forms::heroForm->visible());
        } else {
            EXPECT_TRUE(forms::scoreForm->visible());
        }
        if (c.leaveFrame) {
            const std::vector<Bytes> leave = Sent(MSG_CONTINUE, 1);
            ASSERT_EQ(leave.size(), 1u);
            EXPECT_EQ(leave[0][6], ownMask);
            EXPECT_EQ(leave[0][15], 0);
        } else {
            EXPECT_TRUE(server.waitForClientGone()) << "short of gold, the socket is closed first";
            EXPECT_TRUE(Sent(MSG_CONTINUE).empty());
        }
        EXPECT_TRUE(boxes.empty());
    }
}

TEST_F(EndOfHand, OwnSeatAmongTheLeaversEndsTheClientWhateverItsBit) {
    // The own seat (mask 1) is the lowest bit of the leavers: it is still
    // recognised, the hall comes back, the socket closes and the client ends
    // without a message.
    testsupport::RecordingHall hall;
    EXPECT_TRUE(EndsProgram([&] { Play(FrameBuilder(MSG_CONTINUE).seat(2 | 8).value(3, 1)); }));
    EXPECT_TRUE(server.waitForClientGone());
    EXPECT_TRUE(boxes.empty());
    ASSERT_TRUE(hall.WaitForEntries(1));
    EXPECT_EQ(hall.log, std::vector<std::string>{"restore"});
}

TEST_F(EndOfHand, WatcherEndsAfterTheGameOverMessage) {
    session::state.watchMode = -1;
    EXPECT_TRUE(EndsProgram([&] { Play(FrameBuilder(MSG_CONTINUE).seat(7).value(3, 1)); }));
    EXPECT_EQ(boxes, std::vector<std::string>{": 有用户退出，旁观结束！"});
    EXPECT_EQ(forms::frmOtherExit->Label1.caption(), "玩家A,退出了游戏！游戏结束！");
}

TEST_F(EndOfHand, MinimisedWindowKeepsTheScoreBoardHidden) {
    forms::mainForm->setWindowState(platform::vbMinimized);
    Play(FrameBuilder(MSG_CONTINUE).seat(7).value(3, 3));
    EXPECT_FALSE(forms::scoreForm.loaded() && forms::scoreForm->visible());
    EXPECT_EQ(forms::frmOtherExit->Label1.caption(), "玩家A的金币不够，退出游戏！游戏结束！");
}

}  // namespace
