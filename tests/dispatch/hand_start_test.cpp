// The game start seating by login name, the hand start (dealer search, dice,
// wall break, the table's marks, the claim buttons at rest, the dealer-bet
// prompt and its time-out), the wild tile, and the other seats' dealer-bet
// bubbles, each frame sent by the scripted server.
#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/score.h"
#include "display/state.h"
#include "dispatch/state.h"
#include "input/toolbar.h"
#include "resources/forms/frm_exit.h"
#include "resources/forms/hero_form.h"
#include "resources/forms/score_form.h"
#include "session/hall_link.h"
#include "tests/dispatch/hand_fixture.h"
#include "video/relay.h"

namespace handtest {
namespace {

class HandStartCase : public HandFixture {};

TEST_F(HandStartCase, GameStartSeatsThePlayersByLoginNameAfterTheFourthFrame) {
    forms::MainForm& f = Form();
    f.TimerKeepAlive.setEnabled(true);
    for (int i = 0; i <= 3; ++i) f.OK(i).setVisible(true);
    forms::heroForm->Num.addItem("1");
    forms::heroForm->Grade(2).addItem("+30");
    display::state.totalValue(1) = 250;
    session::state.juNum = 3;
    session::state.btnDone(2) = false;
    { std::ofstream(display::ResultsFilePath()) << "[juNum:1]\n"; }

    const Bytes frames[4] = {GameStart(1, "alice"), GameStart(2, "bob"), GameStart(4, "carol"), GameStart(8, "dave")};
    for (int n = 0; n < 4; ++n) {
        ASSERT_TRUE(Send(frames[n])) << n;
        EXPECT_FALSE(f.TimerKeepAlive.enabled()) << n;
        for (int i = 0; i <= 3; ++i) EXPECT_FALSE(f.OK(i).visible()) << n;
        EXPECT_EQ(forms::heroForm->Num.listCount(), 0) << n;
        EXPECT_EQ(forms::heroForm->Grade(2).listCount(), 0) << n;
        EXPECT_EQ(session::state.juNum, 0) << n;
        EXPECT_EQ(layout::state.gameStartSeen, -1) << n;
        EXPECT_FALSE(std::filesystem::exists(display::ResultsFilePath())) << n;
        EXPECT_EQ(display::state.totalValue(1), 0) << n;
        EXPECT_EQ(dispatch::state.seatMsgCount, n < 3 ? n + 1 : 0) << n;
        if (n < 3) {
            EXPECT_FALSE(session::state.btnDone(2)) << n;
            EXPECT_EQ(Hand(1).seatMask, 0) << "not seated before the fourth frame";
        }
    }
    EXPECT_TRUE(session::state.btnDone(2));
    EXPECT_EQ(f.AnNiu(2).pictureId(), model::state.pictures.picButton(6));
    for (int r = 0; r <= 3; ++r) {
        EXPECT_EQ(Hand(r).seatMask, kMask[r]) << r;
        EXPECT_EQ(Hand(r).name, kName[r]) << r;
    }

    // A fifth frame opens a new sequence.
    ASSERT_TRUE(Send(GameStart(1, "alice")));
    EXPECT_EQ(dispatch::state.seatMsgCount, 1);
}

TEST_F(HandStartCase, GameStartSeatingEdges) {
    // The same name twice: the higher seat index is the own seat.
    Hand(0).name = "x";
    ASSERT_TRUE(Send({GameStart(1, "x"), GameStart(2, "y"), GameStart(4, "x"), GameStart(8, "z")}));
    EXPECT_EQ(Hand(0).seatMask, 4);
    EXPECT_EQ(Hand(3).seatMask, 8);
    EXPECT_EQ(Hand(3).name, "z");

    // No seat has the own name (the comparison is exact): the seating stays.
    session::state.seatNames = {};
    Hand(0).name = "X";
    ASSERT_TRUE(Send({GameStart(1, "a"), GameStart(2, "x"), GameStart(4, "c"), GameStart(8, "d")}));
    EXPECT_EQ(Hand(0).seatMask, 4);
    EXPECT_EQ(Hand(2).name, "x") << "the names of the earlier seating";

    // A watcher keeps its keep-alive.
    session::state.watchMode = -1;
    Form().TimerKeepAlive.setEnabled(true);
    ASSERT_TRUE(Send(GameStart(1, "a")));
    EXPECT_TRUE(Form().TimerKeepAlive.enabled());
}

TEST_F(HandStartCase, HandStartBuildsTheWallRollsTheDiceAndBreaksTheWall) {
    ASSERT_TRUE(SeatPlayers());
    forms::MainForm& f = Form();
    session::state.leaveAfter = -1;
    session::state.juNum = 2;
    f.Label3.setCaption("等待");
    for (int i = 0; i <= 3; ++i) f.OK(i).setVisible(true);
    dispatch::state.seenTiles(3)(5) = 2;
    f.Operation(1).setVisible(true);
    f.Operation(1).setEnabled(true);
    model::LoadResPicture(f.Operation(1), 145);
    forms::frmExit->show();

    // Dealer at the top (alice), rolls 3 4 and 5 6, wind byte 2.
    ASSERT_TRUE(Send(HandStart(kMask[2], 3, 4, 5, 6, 2)));
    EXPECT_EQ(Hand(2).dealer, -1);
    for (int r : {0, 1, 3}) EXPECT_EQ(Hand(r).dealer, 0) << r;
    EXPECT_EQ(dispatch::state.MJPOINT, 126);
    EXPECT_EQ(dispatch::state.MJFIRST, 123);
    EXPECT_EQ(session::state.juNum, 3);
    EXPECT_EQ(session::state.handOpen, -1);
    EXPECT_EQ(session::state.handStarted, 1);
    EXPECT_EQ(dispatch::state.inGame, -1);
    EXPECT_EQ(session::state.leaveAfter, 0);
    EXPECT_TRUE(session::state.blinkOn);
    EXPECT_EQ(f.Label3.caption(), "");
    EXPECT_FALSE(forms::frmExit.loaded());
    for (int i = 0; i <= 3; ++i) EXPECT_FALSE(f.OK(i).visible()) << i;
    for (int p = 0; p <= 143; ++p) ASSERT_TRUE(Tile(p).visible()) << "wall place " << p;
    ASSERT_TRUE(hall->WaitForEntries(1));
    EXPECT_EQ(hall->log[0], testsupport::RecordingHall::Code(session::HM_HAND_START));
    EXPECT_EQ(session::state.windPicId, 346);
    EXPECT_EQ(f.imgCircle.pictureId(), "346");
    EXPECT_FALSE(f.imgCircle.visible());
    EXPECT_TRUE(f.ZhiNan.visible());
    EXPECT_TRUE(f.Host.visible());
    EXPECT_TRUE(f.Zhuang.visible());
    EXPECT_EQ(dispatch::state.seenTiles(3)(5), 0);
    const char* rest[5] = {"141", "144", "147", "153", "156"};
    for (int i = 0; i <= 4; ++i) {
        EXPECT_FALSE(f.Operation(i).visible()) << i;
        EXPECT_FALSE(f.Operation(i).enabled()) << i;
        EXPECT_EQ(f.Operation(i).pictureId(), rest[i]) << i;
    }
    // Another seat deals: the own prompt is 拉庄 or pass.
    EXPECT_FALSE(f.Image1.visible());
    EXPECT_TRUE(f.Image2.visible() && f.Image2.enabled());
    EXPECT_TRUE(f.Image3.visible() && f.Image3.enabled());
    EXPECT_TRUE(f.Timer1.enabled());
    EXPECT_EQ(session::state.readySent, -1) << "a player's table is not reset here";
}

TEST_F(HandStartCase, WallBreakByDealerAndDice) {
    ASSERT_TRUE(SeatPlayers());
    const struct {
        int dealer;  // relative seat
        int r1, r2, r3, r4;
        int16_t dice[4];  // the record's values afterwards
        int16_t point;
    } cases[] = {
        {0, 6, 6, 1, 1, {6, 6, 1, 1}, 6},
        {2, 3, 4, 5, 6, {3, 4, 5, 6}, 126},
        {1, 3, 4, 5, 6, {3, 4, 5, 6}, 90},
        {3, 0, 0, 0, 0, {1, 1, 1, 1}, 12},  // zeros count as ones
        // Dice no die shows: the wall still breaks on one of its 144 places.
        {0, 200, 7, 255, 9, {200, 7, 255, 9}, 117},
        {1, 255, 255, 255, 255, {255, 255, 255, 255}, 108},
    };
    for (const auto& c : cases) {
        Form().Image1.setVisible(false);
        ASSERT_TRUE(Send(HandStart(kMask[c.dealer], c.r1, c.r2, c.r3, c.r4))) << c.dealer;
        for (int i = 0; i <= 3; ++i) EXPECT_EQ(session::state.rinfo.value(i), c.dice[i]) << c.point << " die " << i;
        EXPECT_EQ(dispatch::state.MJPOINT, c.point) << c.r1;
        EXPECT_EQ(dispatch::state.MJFIRST, (c.point + 141) % 144) << c.r1;
        EXPECT_EQ(Hand(c.dealer).dealer, -1) << c.point;
        // The dealer's own prompt is 蹲庄.
        EXPECT_EQ(Form().Image1.visible(), c.dealer == 0) << c.point;
        EXPECT_TRUE(Form().ZhiNan.visible());
        model::ResetHandState();
    }
    EXPECT_TRUE(ends.empty());
}

TEST_F(HandStartCase, NoSeatWithTheDealersMaskEndsTheProgram) {
    ASSERT_TRUE(SeatPlayers());
    ASSERT_TRUE(Send(HandStart(0, 1, 2, 3, 4)));
    ASSERT_TRUE(testsupport::WaitFor([&] { return !ends.empty(); }));
    EXPECT_EQ(boxes, std::vector<std::string>{": 有玩家退出，游戏结束！"});
    ASSERT_TRUE(hall->WaitForEntries(2));
    EXPECT_NE(std::find(hall->log.begin(), hall->log.end(), "restore"), hall->log.end());
    EXPECT_FALSE(Form().ZhiNan.visible()) << "ended before the compass";
    EXPECT_FALSE(Form().Image3.visible()) << "and before the prompt";
}

TEST_F(HandStartCase, WatcherTableIsResetBeforeTheWallIsBuilt) {
    ASSERT_TRUE(SeatPlayers());
    session::state.watchMode = -1;
    session::state.readySent = 0;
    Hand(3).concealedCount = 5;
    dispatch::state.wildTile = 0x15;
    ASSERT_TRUE(Send(HandStart(kMask[0], 1, 2, 3, 4)));
    EXPECT_EQ(session::state.readySent, -1);
    EXPECT_EQ(Hand(3).concealedCount, 0);
    EXPECT_EQ(dispatch::state.wildTile, -1);
    // A watcher sees the watched seat's prompt.
    EXPECT_TRUE(Form().Image1.visible());
    EXPECT_TRUE(Form().Image3.visible());
}

// The sections of the results file, in order.
std::vector<std::string> ResultsSections() {
    std::ifstream in(display::ResultsFilePath());
    std::vector<std::string> sections;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') sections.push_back(line);
    }
    return sections;
}

// The start of the hand a client is already in, said again before its deal
// (the dealer bet asked again after a reconnect, which a watcher is told as
// its seat is), counts no new hand: the hand number stays, and the hand's
// board goes into the results file under that number. A hand start after a
// table that ended during the bets starts a new hand, even with the same
// dealer and dice. For a player and a watcher alike.
TEST_F(HandStartCase, TheStartOfTheHandAlreadyInCountsNoNewHandUnlessTheTableEndedMeanwhile) {
    enum class End { None, TableClosed, PlayerLeft };
    const struct {
        const char* what;
        int16_t watchMode;
        End end;
    } cases[] = {
        {"player, said again", 0, End::None},
        {"watcher, said again", -1, End::None},
        {"player, after the table closed", 0, End::TableClosed},
        {"watcher, after the table closed", -1, End::TableClosed},
        {"player, after another player left", 0, End::PlayerLeft},
    };
    const Bytes start = HandStart(kMask[1], 3, 4, 5, 6);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        sent = 0;  // a new connection, a new receive ring
        ends.clear();
        ASSERT_TRUE(SeatPlayers());
        session::state.watchMode = c.watchMode;
        ASSERT_TRUE(Send(start));
        ASSERT_EQ(session::state.juNum, 1);
        ASSERT_TRUE(Send(DealerBet(kMask[2])));
        if (c.end != End::None) {
            if (c.end == End::TableClosed)
                ASSERT_TRUE(Send(FrameBuilder(session::MSG_TABLE_CLOSED)));
            else
                ASSERT_TRUE(Send(FrameBuilder(session::MSG_CONTINUE).seat(0x0F & ~kMask[2]).value(3, 1)));
            EXPECT_TRUE(ends.empty());
            // Seated at a table again: the login reply and the game start.
            session::state.recvOn = true;
            Form().TimerBong.setEnabled(true);
            ASSERT_TRUE(Send(FrameBuilder(session::MSG_LOGIN).value(3, 1).value(1, 8)));
            ASSERT_TRUE(SeatPlayers());
            session::state.watchMode = c.watchMode;
            ASSERT_EQ(session::state.juNum, 0);
        }
        ASSERT_TRUE(Send(start));
        EXPECT_EQ(session::state.juNum, 1);

        // The hand is dealt and drawn: its board is stored as hand 1.
        ASSERT_TRUE(Send(Deal(kMask[0], kOwnDeal)));
        ASSERT_TRUE(Send({FrameBuilder(session::MSG_SETTLEMENT).seat(kMask[0]), FrameBuilder(session::MSG_SETTLEMENT).seat(kMask[1]),
                          FrameBuilder(session::MSG_SETTLEMENT).seat(kMask[2]), FrameBuilder(session::MSG_SETTLEMENT).seat(kMask[3])}));
        EXPECT_EQ(ResultsSections(), std::vector<std::string>{"[juNum:1]"});
        ASSERT_GE(forms::heroForm->Num.listCount(), 1);
        EXPECT_EQ(forms::heroForm->Num.list(forms::heroForm->Num.listCount() - 1), display::HistoryHandRow(1));
        Form().Timer1.setEnabled(false);
    }
}

// The last hand's boards, left open when the ready countdown sent the ready
// message for the player, go away when the next hand starts, as a click on
// the table puts them away: hidden, their lines kept.
TEST_F(HandStartCase, TheHandStartPutsTheLastHandsBoardsAway) {
    ASSERT_TRUE(SeatPlayers());
    for (const int16_t watching : {int16_t{0}, int16_t{-1}}) {
        SCOPED_TRACE(watching ? "watcher" : "player");
        session::state.watchMode = watching;
        forms::scoreForm->State(0).addItem("庄家    -5个");
        forms::heroForm->Num.addItem(display::HistoryHandRow(1));
        forms::scoreForm->show();
        forms::heroForm->show();
        // Another hand each time, not the same one said again.
        ASSERT_TRUE(Send(HandStart(kMask[0], 1, 2, 3, watching ? 5 : 4)));
        EXPECT_FALSE(forms::scoreForm->visible());
        EXPECT_FALSE(forms::heroForm->visible());
        EXPECT_EQ(forms::scoreForm->State(0).listCount(), 1);
        EXPECT_EQ(forms::heroForm->Num.listCount(), 1);
        forms::scoreForm.reset();
        forms::heroForm.reset();
        session::state.watchMode = 0;
    }
}

// The server started the next hand without the player's ready message: its
// ready wait ran out, or a reconnect brought the last hand's end and this
// start together. The three other seats' ready marks usually come first and
// put the last hand's table away, but the own ready has not gone. Whatever
// came before, the hand start ends the ready countdown: neither the
// countdown nor a click on 继续 then sends a ready the server would refuse
// mid-hand, nor wipes the new hand and the frames waiting for it. A player
// who did click 继续 sent one ready and sends no other. The dealer bet goes
// by its own countdown as ever.
struct ReadyCase {
    const char* what;
    bool othersMarked;  // the three others' ready marks came before the hand start
    bool ownReady;      // the player clicked 继续 before it
};

class ReadyBeforeHandStart : public HandStartCase, public ::testing::WithParamInterface<ReadyCase> {};

TEST_P(ReadyBeforeHandStart, NoReadyGoesAfterTheHandStartAndTheCountdownIsGone) {
    const ReadyCase& c = GetParam();
    forms::MainForm& f = Form();
    int clicks = 0;  // clicks that reached the ready button
    f.AnNiu.onClick = [&clicks](int index) {
        clicks += index == 2;
        input::AnNiu_Click(static_cast<int16_t>(index));
    };
    ASSERT_TRUE(DealHand());
    ASSERT_TRUE(Send({FrameBuilder(session::MSG_SETTLEMENT).seat(kMask[0]), FrameBuilder(session::MSG_SETTLEMENT).seat(kMask[1]),
                      FrameBuilder(session::MSG_SETTLEMENT).seat(kMask[2]), FrameBuilder(session::MSG_SETTLEMENT).seat(kMask[3])}));
    ASSERT_TRUE(session::state.readyCountOn) << "the board's ready countdown runs";
    ASSERT_EQ(session::state.readySent, 0);
    ASSERT_GT(Hand(0).concealedCount, 0);
    if (c.ownReady) {
        QTest::mouseClick(f.AnNiu(2).widget(), Qt::LeftButton);
        ASSERT_TRUE(testsupport::WaitFor([&] { return !SentOfType(session::MSG_CONTINUE).empty(); }, 20000))
            << "the click sent the ready";
        // The ready emptied both rings: the next frame is written from their start.
        sent = session::state.rings.recvWrite;
    }
    if (c.othersMarked) {
        for (int r = 1; r <= 3; ++r) f.Nid(r).setCaption(kName[r]);
        ASSERT_TRUE(Send({FrameBuilder(session::MSG_PLAYER_READY).seat(kMask[1]).value(3, 1).text(16, kName[1]),
                          FrameBuilder(session::MSG_PLAYER_READY).seat(kMask[2]).value(3, 1).text(16, kName[2]),
                          FrameBuilder(session::MSG_PLAYER_READY).seat(kMask[3]).value(3, 1).text(16, kName[3])}));
        ASSERT_EQ(session::state.readySent, -1) << "the marks put the last hand's table away";
    }
    const std::size_t readies = SentOfType(session::MSG_CONTINUE).size();
    const std::size_t bets = SentOfType(session::MSG_DEALER_BET).size();
    // Its last second: without the hand start it would send the ready long
    // before the dealer bet's 8 s run out.
    session::state.timeLeft = 1;

    ASSERT_TRUE(Send(HandStart(kMask[2], 1, 2, 3, 4)));
    EXPECT_EQ(session::state.juNum, 2);
    EXPECT_FALSE(session::state.readyCountOn);
    EXPECT_FALSE(f.Number.visible());
    EXPECT_FALSE(f.Time_Img.visible());
    EXPECT_EQ(f.AnNiu(2).pictureId(), model::state.pictures.picButton(6)) << "the pressed face";
    EXPECT_EQ(Hand(0).concealedCount, 0) << "the last hand's tiles are gone";
    const int clicksBefore = clicks;
    // Away from the earlier click, so that the two are no double click.
    QTest::mouseClick(f.AnNiu(2).widget(), Qt::LeftButton, {}, QPoint(2, 2), 600);
    EXPECT_EQ(clicks, clicksBefore + 1) << "the click reached the button";

    ASSERT_TRUE(testsupport::WaitFor([&] { return SentOfType(session::MSG_DEALER_BET).size() > bets; }, 20000));
    EXPECT_EQ(SentOfType(session::MSG_CONTINUE).size(), readies) << "no ready after the hand start";
    EXPECT_EQ(readies, c.ownReady ? 1u : 0u);
    EXPECT_EQ(session::state.juNum, 2);
    EXPECT_EQ(dispatch::state.inGame, -1);
    for (int p = 0; p <= 143; ++p) ASSERT_TRUE(Tile(p).visible()) << "wall place " << p;
    ASSERT_TRUE(Send(Deal(kMask[0], kOwnDeal))) << "the receive ring goes on where it was";
    EXPECT_GT(Hand(0).concealedCount, 0);
    f.AnNiu.onClick = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadyBeforeHandStart,
                         ::testing::Values(ReadyCase{"no mark and no ready", false, false},
                                           ReadyCase{"the three others' marks", true, false},
                                           ReadyCase{"the own ready clicked", false, true},
                                           ReadyCase{"the own ready, then the others' marks", true, true}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(HandStartCase, DealerBetPromptDeclinesAfterEightSeconds) {
    ASSERT_TRUE(SeatPlayers());
    ASSERT_TRUE(Send(HandStart(kMask[0], 1, 2, 3, 4)));
    forms::MainForm& f = Form();
    EXPECT_TRUE(f.Image1.visible() && f.Image1.enabled());
    EXPECT_FALSE(f.Image2.visible());
    EXPECT_TRUE(f.Image3.visible());
    EXPECT_EQ(f.Timer1.interval(), 8000);
    ASSERT_TRUE(server.waitForFrames(1, 20000));
    const auto bets = SentOfType(session::MSG_DEALER_BET);
    ASSERT_EQ(bets.size(), 1u);
    EXPECT_EQ(bets[0][6], kMask[0]);
    EXPECT_EQ(testsupport::Hex(bets[0], 8, 8), "00 00 00 00 00 00 00 00") << "declined";
    EXPECT_FALSE(f.Image1.visible());
    EXPECT_FALSE(f.Image3.visible());
    EXPECT_FALSE(f.Timer1.enabled());
}

TEST_F(HandStartCase, CameraStopsAtTheHandStartAndStartsAgainAtTheFirstDraw) {
    ASSERT_TRUE(SeatPlayers());
    video::state.cameraOn = -1;
    setenv("DORVANA_CAMERA", "pattern", 1);
    forms::MainForm& f = Form();
    f.vcap1.open();
    ASSERT_EQ(f.vcap1.startCapture(), 0);
    ASSERT_TRUE(Send(HandStart(kMask[1], 1, 2, 3, 4)));
    EXPECT_FALSE(f.vcap1.capturing());
    ASSERT_TRUE(Send(Draw(kMask[3], 0)));
    EXPECT_TRUE(f.vcap1.capturing());
    f.vcap1.close();
}

TEST_F(HandStartCase, WildTileIsStoredAndItsLargeFaceShownUntilTheNextHand) {
    ASSERT_TRUE(StartHand());
    forms::MainForm& f = Form();
    EXPECT_EQ(dispatch::state.wildTile, -1);
    EXPECT_FALSE(f.VQ_Image.visible());
    // A code that names no tile shows nothing.
    ASSERT_TRUE(Send(WildTile(0x19, 0x14)));
    EXPECT_EQ(dispatch::state.wildTile, 0x19);
    EXPECT_FALSE(f.VQ_Image.visible());

    // Each wild tile shows its face from the large bank (bank 4: 144 on).
    const struct {
        int16_t wild;
        int code;
    } cases[] = {{0x15, 144 + 4}, {0x45, 144 + 18 + 4}, {0x29, 144 + 9 + 8}, {0x81, 144 + 27}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Send(WildTile(c.wild, 0x14)));
        EXPECT_EQ(dispatch::state.wildTile, c.wild);
        EXPECT_EQ(dispatch::state.flipTile, 0x14);
        EXPECT_TRUE(f.VQ_Image.visible()) << c.wild;
        EXPECT_EQ(f.VQ_Image.pictureId(), Picture(c.code)) << c.wild;
    }

    // The table clear before the next hand's ready message (here the ready
    // countdown running out) hides it until that hand's wild tile comes.
    session::State& s = session::state;
    s.readySent = 0;
    s.btnDone(2) = false;
    s.timeLeft = 0;
    s.readyCountTick = 0;
    s.readyCountOn = true;
    ASSERT_TRUE(testsupport::WaitFor([&] { return s.readySent == -1; }, 20000));
    EXPECT_FALSE(f.VQ_Image.visible());
}

TEST_F(HandStartCase, DealerBetBubblesBesideTheOtherSeats) {
    ASSERT_TRUE(StartHand());  // bob, on the left, deals
    forms::MainForm& f = Form();
    const struct {
        int seat;  // relative
        const char* picture;
    } cases[] = {{1, "444"}, {2, "448"}, {3, "449"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Send(DealerBet(kMask[c.seat])));
        platform::Image& bubble = f.Speak(c.seat - 1);
        EXPECT_TRUE(bubble.visible()) << c.seat;
        EXPECT_EQ(bubble.pictureId(), c.picture) << c.seat;
    }
    EXPECT_FLOAT_EQ(f.Speak(0).left(), 8);
    EXPECT_FLOAT_EQ(f.Speak(0).top(), 280);
    EXPECT_FLOAT_EQ(f.Speak(1).top(), f.Tou(2).top() + f.Tou(2).height() + 35);
    EXPECT_FLOAT_EQ(f.Speak(1).left(), f.Tou(2).left() + 0.8f * f.Tou(2).width());
    EXPECT_FLOAT_EQ(f.Speak(2).left(), 866);

    // The own bet shows nothing; the first draw takes the bubbles away.
    for (int i = 0; i <= 2; ++i) f.Speak(i).setVisible(false);
    ASSERT_TRUE(Send(DealerBet(kMask[0])));
    for (int i = 0; i <= 2; ++i) EXPECT_FALSE(f.Speak(i).visible()) << i;
    ASSERT_TRUE(Send(DealerBet(kMask[2])));
    ASSERT_TRUE(Send(Draw(kMask[3], 0)));
    EXPECT_EQ(dispatch::state.drawFrames, 1);
    EXPECT_FALSE(f.Speak(1).visible());
}

}  // namespace
}  // namespace handtest
