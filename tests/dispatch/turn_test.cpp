// The turn with each claim bit on the own buttons, the discard gate and the
// turn countdown down to the automatic player; the discards of every seat
// with their speech marks and the seen-tile count; the operations of each
// kind; and the watcher's frames, whose display is not there yet. Each frame
// is sent by the scripted server.
#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>

#include "autoplay/autoplay.h"
#include "display/operate.h"
#include "input/claims.h"
#include "input/requests.h"
#include "layout/layout.h"
#include "model/waits.h"
#include "input/turn_controls.h"
#include "resources/forms/frm_reconnect.h"
#include "session/reconnect.h"
#include "tests/dispatch/hand_fixture.h"

namespace handtest {
namespace {

using display::OP_CHOW;
using display::OP_CONCEALED_KONG;
using display::OP_EXPOSED_KONG;
using display::OP_PASS;
using display::OP_PUNG;
using display::OP_SINGLE_KONG;
using display::OP_WIN;

class TurnCases : public HandFixture {
protected:
    // The claim buttons as the hand start leaves them.
    static void RestButtons() {
        input::HideClaimButtons();
        input::RestClaimButtons(true);
    }
    static int16_t Seen(int suit, int rank) { return dispatch::state.seenTiles(suit)(rank); }

    // The link as start-up leaves it in a hand: watched, with the game server
    // to go back to and the reconnect window's timers wired.
    void WatchTheLink() {
        session::state.gameServer = {"127.0.0.1", server.port()};
        forms::frmReconnect.wire = [](forms::FrmReconnect& w) {
            w.onLoad = session::frmReconnect_Form_Load;
            w.TimerReconnect.onTimer = session::frmReconnect_TimerReconnect_Timer;
            w.TimerCount.onTimer = session::frmReconnect_TimerCount_Timer;
        };
        session::state.linkWatchOn = true;
    }
    // The server closes the link (unless it is closed already); the client
    // notices, comes back with its reconnect request and is taken
    // back. True once the reconnect result has been carried out.
    bool TakeBackAfterACut(bool close = true) {
        const size_t requests = SentOfType(session::MSG_RECONNECT).size();
        if (close) server.closeClient();
        if (!testsupport::WaitFor([&] { return SentOfType(session::MSG_RECONNECT).size() > requests; })) return false;
        return Send(FrameBuilder(session::MSG_RECONNECT_RESULT).value(3, 1));
    }
    // Where the last reconnect request lies among the frames the client sent.
    size_t LastReconnectRequest() const {
        const std::vector<Bytes> frames = server.frames();
        size_t at = 0;
        for (size_t i = 0; i < frames.size(); ++i)
            if (frames[i][3] == session::MSG_RECONNECT) at = i;
        return at;
    }
};

TEST_F(TurnCases, OwnTurnLightsTheOfferedButtonsAndStartsTheCountdown) {
    ASSERT_TRUE(DealHand());
    // The countdown is started by the case; it only counts while the session runs.
    session::state.turnRunning = 0;
    forms::MainForm& f = Form();
    const char* rest[5] = {"141", "144", "147", "153", "156"};
    const char* lit[5] = {"142", "145", "148", "154", "157"};
    const struct {
        int ops;
        bool offered[5];  // chow, pung, kong, win, pass
        int allowedOps;   // -1: kept from before
    } cases[] = {
        {0, {false, false, false, false, false}, -1},
        {OP_PASS, {false, false, false, false, true}, -1},
        {2, {false, false, false, false, false}, -1},
        {OP_CHOW | OP_PASS, {true, false, false, false, true}, -1},
        {OP_PUNG, {false, true, false, false, false}, -1},
        {OP_EXPOSED_KONG | OP_SINGLE_KONG | OP_PASS | OP_WIN, {false, false, true, true, true}, 0xD1},
        {OP_CONCEALED_KONG, {false, false, true, false, false}, OP_CONCEALED_KONG},
        {OP_WIN, {false, false, false, true, false}, -1},
        {0x1FF & ~2, {true, true, true, true, true}, 0xFD},  // only the low byte travels
    };
    for (const auto& c : cases) {
        RestButtons();
        input::state.allowedOps = 0x55;
        input::state.opSent = -1;
        session::state.claimState = 2;
        f.Number.setVisible(false);
        ASSERT_TRUE(Send(Turn(kMask[0], c.ops))) << c.ops;
        for (int i = 0; i <= 4; ++i) {
            EXPECT_EQ(f.Operation(i).enabled(), c.offered[i]) << "ops " << c.ops << " button " << i;
            EXPECT_EQ(f.Operation(i).pictureId(), c.offered[i] ? lit[i] : rest[i]) << "ops " << c.ops << " button " << i;
            EXPECT_EQ(input::state.opOffered(i), c.offered[i] ? 2 : 0) << "ops " << c.ops << " button " << i;
            EXPECT_TRUE(f.Operation(i).visible()) << "ops " << c.ops << " button " << i;
        }
        EXPECT_EQ(input::state.allowedOps, c.allowedOps < 0 ? 0x55 : c.allowedOps) << c.ops;
        EXPECT_EQ(input::state.opSent, 0);
        EXPECT_EQ(session::state.claimState, 0);
        EXPECT_EQ(input::state.canDiscard, 0) << "thirteen tiles do not discard";
        EXPECT_TRUE(session::state.turnCountOn);
        EXPECT_EQ(session::state.timeLeft, 8);
        EXPECT_EQ(f.Number.caption(), "8");
        EXPECT_EQ(f.Number.foreColor(), platform::vbGreen);
        EXPECT_TRUE(f.Number.visible());
        EXPECT_TRUE(f.Time_Img.visible());
    }
}

TEST_F(TurnCases, FullHandMayDiscardAndAnEmptyHandShowsNothing) {
    ASSERT_TRUE(DealHand());
    session::state.turnRunning = 0;
    ASSERT_TRUE(Send(Draw(kMask[0], Dots(5))));
    ASSERT_EQ(Hand(0).concealedCount, 14);
    ASSERT_TRUE(Send(Turn(kMask[0], 0)));
    EXPECT_EQ(input::state.canDiscard, -1);

    // No concealed tile: offered and lit, but nothing shown and no countdown.
    Hand(0).concealedCount = 0;
    input::state.canDiscard = 0;
    session::state.turnCountOn = false;
    RestButtons();
    Form().Number.setVisible(false);
    ASSERT_TRUE(Send(Turn(kMask[0], OP_PUNG | OP_PASS)));
    EXPECT_TRUE(Form().Operation(1).enabled());
    EXPECT_EQ(input::state.opOffered(1), 2);
    for (int i = 0; i <= 4; ++i) EXPECT_FALSE(Form().Operation(i).visible()) << i;
    EXPECT_FALSE(session::state.turnCountOn);
    EXPECT_FALSE(Form().Number.visible());
    EXPECT_EQ(input::state.canDiscard, 0);
}

TEST_F(TurnCases, CountdownRunsDownToTheAutomaticPlayer) {
    ASSERT_TRUE(DealHand());
    ASSERT_TRUE(Send(Draw(kMask[0], Dots(5))));
    const int16_t last = OwnTiles().back();
    ASSERT_TRUE(Send(Turn(kMask[0], OP_PASS)));
    EXPECT_EQ(input::state.canDiscard, -1);
    EXPECT_TRUE(testsupport::WaitFor([] { return forms::mainForm->Number.caption() == "7"; }, 20000));
    // At 0 the automatic player passes and discards the last tile.
    ASSERT_TRUE(testsupport::WaitFor([&] { return !SentOfType(session::MSG_DISCARD).empty(); }, 20000));
    EXPECT_EQ(session::state.claimState, 3);
    const auto passes = SentOfType(session::MSG_OPERATION);
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0][9], OP_PASS);
    const auto discards = SentOfType(session::MSG_DISCARD);
    ASSERT_EQ(discards.size(), 1u);
    EXPECT_EQ(discards[0][14], 0x40);
    EXPECT_EQ(discards[0][15], last);
    EXPECT_EQ(input::state.canDiscard, 0);
    EXPECT_EQ(Hand(0).concealedCount, 13);
}

TEST_F(TurnCases, AnotherSeatsTurnOnlyRunsTheAutomaticPlayWhenItContinues) {
    ASSERT_TRUE(DealHand());
    session::state.turnRunning = 0;
    forms::MainForm& f = Form();
    input::state.opOffered(1) = 2;
    input::state.canDiscard = -1;
    ASSERT_TRUE(Send(Turn(kMask[3], 0xFF)));
    EXPECT_EQ(input::state.opOffered(1), 2);
    EXPECT_EQ(input::state.canDiscard, -1);
    EXPECT_FALSE(f.Operation(3).visible());
    EXPECT_FALSE(session::state.turnCountOn);

    // Automatic play continues: it answers at once and the countdown is never seen.
    session::state.autoFollow = -1;
    input::state.opSent = -1;
    session::state.turnCountOn = true;
    f.Number.setVisible(true);
    f.Time_Img.setVisible(true);
    ASSERT_TRUE(Send(Turn(kMask[3], 0)));
    EXPECT_EQ(input::state.canDiscard, 0);
    EXPECT_FALSE(session::state.turnCountOn);
    EXPECT_FALSE(f.Number.visible());
    EXPECT_FALSE(f.Time_Img.visible());

    // The own offer with automatic play: started and stopped in one frame,
    // and the full hand has discarded.
    ASSERT_TRUE(Send(Draw(kMask[0], Dots(5))));
    ASSERT_TRUE(Send(Turn(kMask[0], OP_PASS)));
    EXPECT_EQ(input::state.canDiscard, 0);
    EXPECT_FALSE(session::state.turnCountOn);
    EXPECT_FALSE(f.Number.visible());
    EXPECT_EQ(Hand(0).concealedCount, 13);
    EXPECT_TRUE(testsupport::WaitFor([&] { return SentOfType(session::MSG_DISCARD).size() == 1; }));
}

// The server may ask the own seat a question again after taking it back
// with a reconnect. When the client had answered it and the server has
// announced nothing of that answer since, an answer that went out on a link
// lost since (a reconnect attempt began after it was handed to the socket)
// goes again as it was, a discard without its pass, and nothing moves on the
// table. Any other own turn is a new offer, answered once more (here by the
// automatic player when its countdown ends), also on a live link and also
// when the first offer was not answered yet.
TEST_F(TurnCases, AQuestionAskedAgainGetsTheSameAnswerOrIsANewOffer) {
    ASSERT_TRUE(DealHand());
    const Bytes chat = FrameBuilder(session::MSG_CHAT).seat(kMask[2]).text(16, "hello");
    const Bytes taken = FrameBuilder(session::MSG_RECONNECT_RESULT).value(3, 1);
    enum Expect { Same, New };
    const struct {
        const char* name;
        bool ownTurn;         // the own turn after a draw (a pass and a discard), else a pung offer on a discard (a pass)
        bool answerFirst;     // the first offer is answered before it comes again
        bool linkLost;        // a reconnect attempt began after the answer went out
        std::vector<Bytes> between;
        Expect expect;
    } cases[] = {
        {"own turn answered, link lost, asked again", true, true, true, {taken}, Same},
        {"claim offer answered, link lost, asked again behind a chat line and a reconnect result", false, true, true,
         {chat, taken}, Same},
        {"own turn answered on a live link, asked again", true, true, false, {}, New},
        {"own turn not answered yet, asked again", true, false, false, {}, New},
        {"claim offer answered, then another seat's discard of the same tile", false, true, true,
         {Discard(kMask[2], Chars(5))}, New},
        {"own turn answered, then the next own draw", true, true, true, {Discard(kMask[1], Dots(7)), Draw(kMask[0], Dots(8))},
         New},
    };
    auto answers = [&] { return SentOfType(session::MSG_OPERATION).size() + SentOfType(session::MSG_DISCARD).size(); };
    for (const auto& c : cases) {
        const size_t before = answers();
        const size_t answer = c.ownTurn ? 2 : 1;
        const Bytes offer = Turn(kMask[0], c.ownTurn ? 0 : OP_PUNG | OP_PASS);
        ASSERT_TRUE(c.ownTurn ? Send({Draw(kMask[0], Dots(6)), offer}) : Send({Discard(kMask[1], Chars(5)), offer}))
            << c.name;
        if (c.answerFirst) {
            ASSERT_TRUE(testsupport::WaitFor([&] { return answers() == before + answer; }, 20000)) << c.name;
        } else {
            EXPECT_EQ(answers(), before) << c.name;
        }
        if (c.linkLost) session::state.pumpedBeforeReconnect = session::state.framesPumped;
        const std::vector<int16_t> hand = OwnTiles();
        const int16_t discarded = input::state.discardSent;
        for (const Bytes& frame : c.between) ASSERT_TRUE(Send(frame)) << c.name;
        ASSERT_TRUE(Send(offer)) << c.name;
        size_t total = before + answer;
        if (c.expect == Same) {
            total += 1;
            ASSERT_TRUE(testsupport::WaitFor([&] { return answers() == total; }, 20000)) << c.name;
            const Bytes again = server.frames().back();
            if (c.ownTurn) {
                EXPECT_EQ(again[3], session::MSG_DISCARD) << c.name << ": the discard alone";
                EXPECT_EQ(again[15], discarded) << c.name;
            } else {
                EXPECT_EQ(again[3], session::MSG_OPERATION) << c.name;
                EXPECT_EQ(again[9], OP_PASS) << c.name;
            }
        } else if (c.expect == New) {
            if (c.answerFirst) total += answer;
            EXPECT_TRUE(session::state.turnCountOn || answers() > before) << c.name;
            EXPECT_TRUE(testsupport::WaitFor([&] { return answers() == total; }, 20000)) << c.name;
        }
        if (c.expect != New) {
            EXPECT_FALSE(session::state.turnCountOn) << c.name;
            EXPECT_EQ(OwnTiles(), hand) << c.name << ": nothing moves";
        }
        model::WaitSeconds(12);  // longer than a whole turn countdown: no more answers come
        EXPECT_EQ(answers(), total) << c.name;
        // The own discard is announced as it went, which ends what is held.
        if (input::state.discardSent != 0) {
            ASSERT_TRUE(Send(Discard(kMask[0], input::state.discardSent))) << c.name;
        }
        ASSERT_TRUE(Send({Draw(kMask[3], 0), Discard(kMask[3], Bamboo(2))})) << c.name;
        EXPECT_EQ(Hand(0).concealedCount, 13) << c.name;
    }
}

// Every own turn is a new offer, answered like any turn (here by the
// automatic player when the countdown ends), whatever became of the answer
// before, with one exception: the question the server asks again after a
// reconnect, offering no more than before. An answer written on a link lost
// since then goes again as it was (a discard without its pass); one still in
// the send ring when the reconnect began follows the reconnect request by
// itself and is not doubled. The link is cut by the server and taken back by
// the client's own reconnect, once or twice; the answers are counted on the
// wire: the own discards for an own turn (which may also pass), the
// operations for a claim offer on the left seat's discard.
TEST_F(TurnCases, EveryNewOfferIsAnsweredAndOnlyTheQuestionAskedAgainAfterAReconnectIsNot) {
    WatchTheLink();
    enum Cut { Written, InTheRing, NoAnswer };
    enum Ask { NotAsked, Same, Another };
    const struct {
        const char* name;
        bool claim;      // a pung offer, answered by 碰; else the own turn, answered by a click on a tile
        Cut cut;         // the answer at the (first) cut
        int reconnects;  // 0: the link stays up
        Ask ask;         // the own turn sent after the reconnects
        int answers;     // answers on the wire in the end
        bool newOffer;   // the turn is taken as a new offer
    } cases[] = {
        {"own turn answered, asked again on a live link", false, Written, 0, Same, 2, true},
        {"own turn answered, another offer on a live link", false, Written, 0, Another, 2, true},
        {"own turn answered, nothing more on a live link", false, Written, 0, NotAsked, 1, false},
        {"own turn not answered, asked again on a live link", false, NoAnswer, 0, Same, 1, true},
        {"own turn answered, lost with the link, asked again", false, Written, 1, Same, 2, false},
        {"own turn answered, lost with the link, another offer", false, Written, 1, Another, 2, true},
        {"own turn answered, lost with the link, not asked again", false, Written, 1, NotAsked, 1, false},
        {"own turn answered, lost with the first of two links, asked again", false, Written, 2, Same, 2, false},
        {"own turn answered into the ring, asked again", false, InTheRing, 1, Same, 1, false},
        {"own turn answered into the ring, another offer", false, InTheRing, 1, Another, 2, true},
        {"own turn answered into the ring, not asked again", false, InTheRing, 1, NotAsked, 1, false},
        {"own turn answered into the ring, lost with the second link, asked again", false, InTheRing, 2, Same, 2, false},
        {"own turn not answered, asked again", false, NoAnswer, 1, Same, 1, true},
        {"own turn not answered, asked again after two links", false, NoAnswer, 2, Same, 1, true},
        {"pung claimed, lost with the link, asked again", true, Written, 1, Same, 2, false},
        {"pung claimed into the ring, asked again", true, InTheRing, 1, Same, 1, false},
        {"pung claimed, asked again on a live link", true, Written, 0, Same, 2, true},
    };
    forms::MainForm& f = Form();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        layout::ClearTable();
        layout::ResetTableView();
        model::ResetHandState();
        input::ForgetAnswers();
        ASSERT_TRUE(DealHand());
        const int type = c.claim ? session::MSG_OPERATION : session::MSG_DISCARD;
        auto answers = [&] { return SentOfType(type).size(); };
        const size_t before = answers();
        const int ops = c.claim ? OP_PUNG | OP_PASS : OP_WIN | OP_PASS;
        const Bytes offer = Turn(kMask[0], ops);
        const Bytes other = Turn(kMask[0], c.claim ? OP_CHOW | OP_PASS : OP_CONCEALED_KONG | OP_PASS);
        ASSERT_TRUE(c.claim ? Send({Discard(kMask[1], Chars(5)), offer}) : Send({Draw(kMask[0], Dots(6)), offer}));
        std::vector<int16_t> dealt = OwnTiles();
        std::sort(dealt.begin(), dealt.end());
        // The player answers: 碰, or a click on the third tile of the hand.
        auto answer = [&] {
            if (c.claim) {
                QTest::mouseClick(f.Operation(1).widget(), Qt::LeftButton, {}, QPoint(5, 5));
            } else {
                const int slot = Hand(0).firstConcealed + 2;
                QTest::mouseClick(Tile(Hand(0).mj(slot).ind).widget(), Qt::LeftButton, {}, QPoint(5, 5));
            }
        };
        if (c.cut == Written) {
            answer();
            ASSERT_TRUE(testsupport::WaitFor([&] { return answers() == before + 1; }));
        } else if (c.cut == InTheRing) {
            // Nothing goes out from the click to the cut.
            f.TimerBong.setEnabled(false);
            answer();
            server.closeClient();
            ASSERT_TRUE(testsupport::WaitFor([&] { return f.Winsock1.state() != platform::sckConnected; }));
            f.TimerBong.setEnabled(true);
            EXPECT_EQ(answers(), before);
        }
        for (int k = 0; k < c.reconnects; ++k) {
            ASSERT_TRUE(TakeBackAfterACut(!(k == 0 && c.cut == InTheRing))) << "reconnect " << k;
            if (k == 0 && c.cut == InTheRing) {
                // The answer follows the request on the new link.
                ASSERT_TRUE(testsupport::WaitFor([&] { return answers() == before + 1; }));
                const std::vector<Bytes> frames = server.frames();
                size_t at = frames.size();
                for (size_t i = 0; i < frames.size(); ++i)
                    if (frames[i][3] == type) at = i;
                EXPECT_GT(at, LastReconnectRequest()) << "the answer after the reconnect request";
            }
        }
        const std::vector<int16_t> answered = OwnTiles();
        if (c.ask != NotAsked) {
            ASSERT_TRUE(Send(c.ask == Same ? offer : other));
        }
        if (c.newOffer) {
            // The table as the server has it: a discard it did not take is
            // back in the hand, and the countdown runs for the answer.
            std::vector<int16_t> shown = OwnTiles();
            std::sort(shown.begin(), shown.end());
            EXPECT_EQ(shown, dealt);
            EXPECT_EQ(Hand(0).concealedCount, c.claim ? 13 : 14);
            EXPECT_TRUE(session::state.turnCountOn);
        } else if (c.ask != NotAsked) {
            EXPECT_EQ(OwnTiles(), answered) << "nothing moves";
        }
        ASSERT_TRUE(testsupport::WaitFor([&] { return answers() == before + static_cast<size_t>(c.answers); }))
            << answers() - before << " answers";
        model::WaitSeconds(12);  // longer than a whole turn countdown: no more answers come
        EXPECT_EQ(answers(), before + static_cast<size_t>(c.answers));
        if (c.answers == 2 && !c.newOffer) {
            // The same answer again, alone.
            const Bytes first = SentOfType(type)[before];
            const Bytes again = SentOfType(type).back();
            EXPECT_EQ(Bytes(again.begin(), again.begin() + 16), Bytes(first.begin(), first.begin() + 16));
        }
        if (!c.claim) {
            EXPECT_EQ(Hand(0).concealedCount, 13) << "one discard out of the hand";
        }
    }
    EXPECT_TRUE(ends.empty());
}

// The server's announcement of the own discard puts the hand right when it
// names another tile than the one the player's click took out, or a tile
// thrown for the seat that took nothing out; after it the hand holds what the
// server's does, and the next click discards a tile the server holds for it.
// A claim of a win on a discard that the server passed for the seat gives the
// discard back to the middle of the table.
TEST_F(TurnCases, TheHandFollowsTheServersAnnouncementOfTheOwnDiscard) {
    const struct {
        const char* name;
        int clicked;         // slot of the tile clicked (from the first concealed one), -1 for no click
        int16_t announced;   // the tile the server announces, 0 the clicked one
    } cases[] = {
        {"the clicked tile", 2, 0},
        {"another tile than the clicked one", 2, Dots(9)},
        {"a tile of the hand, nothing clicked", -1, Honour(1)},
        {"a tile the hand does not hold", 2, Honour(7)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        layout::ClearTable();
        layout::ResetTableView();
        model::ResetHandState();
        input::ForgetAnswers();
        ASSERT_TRUE(DealHand());
        ASSERT_TRUE(Send({Draw(kMask[0], Dots(5)), Turn(kMask[0], 0)}));
        ASSERT_EQ(Hand(0).concealedCount, 14);
        std::vector<int16_t> server = OwnTiles();
        int16_t thrown = c.announced;
        if (c.clicked >= 0) {
            const int slot = Hand(0).firstConcealed + c.clicked;
            const int16_t tile = Hand(0).mj(slot).value;
            const size_t sentBefore = SentOfType(session::MSG_DISCARD).size();
            QTest::mouseClick(Tile(Hand(0).mj(slot).ind).widget(), Qt::LeftButton, {}, QPoint(5, 5));
            ASSERT_TRUE(testsupport::WaitFor([&] { return SentOfType(session::MSG_DISCARD).size() == sentBefore + 1; }));
            EXPECT_EQ(SentOfType(session::MSG_DISCARD).back()[15], tile);
            EXPECT_EQ(Hand(0).concealedCount, 13);
            if (thrown == 0) thrown = tile;
        } else {
            session::state.turnCountOn = false;  // the server's time-out comes first
        }
        const bool held = std::find(server.begin(), server.end(), thrown) != server.end();
        if (held) server.erase(std::find(server.begin(), server.end(), thrown));
        ASSERT_TRUE(Send(Discard(kMask[0], thrown)));
        std::vector<int16_t> shown = OwnTiles();
        if (!held) {
            // Nothing the hand could give up: it stays as the click left it.
            EXPECT_EQ(shown.size(), 13u);
            continue;
        }
        std::sort(server.begin(), server.end());
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, server);
        EXPECT_EQ(model::state.table.lastTile, thrown);
        ASSERT_GE(session::state.lastInd, 0);
        EXPECT_EQ(Tile(session::state.lastInd).pictureId(),
                  Picture(9 * model::BitToIndex(static_cast<uint8_t>((thrown / 16) % 16)) + thrown % 16 - 1));
        EXPECT_FALSE(model::HandHasImage(session::state.lastInd));
        EXPECT_EQ(input::state.canDiscard, 0);
        // Each concealed image shows its slot's tile, in the hand row.
        for (int i = 0; i < Hand(0).concealedCount; ++i) {
            const model::TileSlot& t = Hand(0).mj(Hand(0).firstConcealed + i);
            EXPECT_EQ(Tile(t.ind).pictureId(), Picture(model::TilePictureCode(4, t.value))) << i;
            EXPECT_EQ(Tile(t.ind).top(), Hand(0).handY) << i;
        }
        // The next turn: the player clicks the tile the server threw if the
        // hand still shows one, else the first; it is one the server holds.
        ASSERT_TRUE(Send({Draw(kMask[3], 0), Discard(kMask[3], Dots(7)), Draw(kMask[0], Bamboo(1)), Turn(kMask[0], 0)}));
        server.push_back(Bamboo(1));
        const size_t discards = SentOfType(session::MSG_DISCARD).size();
        int pick = Hand(0).firstConcealed;
        for (int i = 0; i < Hand(0).concealedCount; ++i)
            if (Hand(0).mj(Hand(0).firstConcealed + i).value == thrown) pick = Hand(0).firstConcealed + i;
        const int16_t next = Hand(0).mj(pick).value;
        QTest::mouseClick(Tile(Hand(0).mj(pick).ind).widget(), Qt::LeftButton, {}, QPoint(5, 5));
        ASSERT_TRUE(testsupport::WaitFor([&] { return SentOfType(session::MSG_DISCARD).size() == discards + 1; }));
        EXPECT_NE(std::find(server.begin(), server.end(), next), server.end());
    }
}

// The automatic player claims a win on the left seat's discard and takes the
// discard into the own hand row; the server passes for the seat (the claim
// never arrived, or came too late) and the next seat draws. The discard goes
// to its discarder's rows with that seat's face, not the own one, and the own
// hand is as it was.
TEST_F(TurnCases, AWinClaimedOnADiscardThatTheServerPassedGoesBackToItsDiscarder) {
    ASSERT_TRUE(DealHand());
    const std::vector<int16_t> hand = OwnTiles();
    ASSERT_TRUE(Send({Discard(kMask[1], Chars(8)), Turn(kMask[0], OP_WIN | OP_PASS)}));
    const int16_t image = session::state.lastInd;
    ASSERT_GE(image, 0);
    session::state.turnCountOn = false;
    autoplay::AutoPlaySmart();
    ASSERT_TRUE(testsupport::WaitFor([&] { return !SentOfType(session::MSG_OPERATION).empty(); }));
    EXPECT_EQ(SentOfType(session::MSG_OPERATION).back()[9], OP_WIN);
    ASSERT_EQ(Tile(image).top(), Hand(0).handY) << "the claimed discard stands in the own row";
    ASSERT_TRUE(Send(Draw(kMask[2], 0)));
    EXPECT_EQ(Tile(image).pictureId(), Picture(36 * 1 + 9 * 2 + 8 - 1)) << "the left seat's face of the 8 of characters";
    EXPECT_NE(Tile(image).top(), Hand(0).handY);
    EXPECT_EQ(OwnTiles(), hand);
    EXPECT_EQ(input::state.claimSent(0), 0);
}

// The right seat adds the 3 of characters to the pung it claimed, after the
// top seat's discard; the own seat may rob the kong and claims the win, by a
// click on 胡 or by the automatic player, which takes the tile into the own
// row. The server passes for the seat (the claim never arrived, or came too
// late) and the right seat draws its replacement. The kong stays as it was,
// its fourth tile on the pung with the right seat's face, nothing lies in
// the middle of the table, and the own hand is as it was.
TEST_F(TurnCases, AWinClaimedOnAnAddedKongThatTheServerPassedLeavesTheKongAsItWas) {
    forms::MainForm& f = Form();
    for (const bool byClick : {true, false}) {
        SCOPED_TRACE(byClick ? "a click on 胡" : "the automatic player");
        layout::ClearTable();
        layout::ResetTableView();
        model::ResetHandState();
        input::ForgetAnswers();
        ASSERT_TRUE(DealHand());
        const std::vector<int16_t> hand = OwnTiles();
        const Bytes pung = Operation(kMask[3], OP_PUNG, Chars(3), Chars(3), Chars(3));
        ASSERT_TRUE(Send({Discard(kMask[1], Chars(3)), pung, Discard(kMask[3], Bamboo(9)), Draw(kMask[2], 0),
                          Discard(kMask[2], Dots(9)), Draw(kMask[3], 0)}));
        ASSERT_TRUE(Send(Operation(kMask[3], OP_SINGLE_KONG, 0, 0, Chars(3))));
        const int16_t added = session::state.lastInd;
        ASSERT_GE(added, 0);
        auto place = [](const platform::Image& i) { return QRectF(i.left(), i.top(), i.width(), i.height()); };
        const QRectF kong = place(Tile(added));
        const std::string face = Tile(added).pictureId();
        EXPECT_EQ(face, Picture(36 * 3 + 9 * 2 + 3 - 1)) << "the right seat's face of the 3 of characters";
        ASSERT_TRUE(Send(Turn(kMask[0], OP_WIN | OP_PASS)));
        const size_t claims = SentOfType(session::MSG_OPERATION).size();
        if (byClick) {
            ASSERT_TRUE(f.Operation(3).visible());
            QTest::mouseClick(f.Operation(3).widget(), Qt::LeftButton, {}, QPoint(5, 5));
        } else {
            session::state.turnCountOn = false;
            autoplay::AutoPlaySmart();
        }
        ASSERT_TRUE(testsupport::WaitFor([&] { return SentOfType(session::MSG_OPERATION).size() == claims + 1; }));
        EXPECT_EQ(SentOfType(session::MSG_OPERATION).back()[9], OP_WIN);

        ASSERT_TRUE(Send(Draw(kMask[3], 0)));  // the replacement: the win was passed
        EXPECT_EQ(place(Tile(added)), kong);
        EXPECT_EQ(Tile(added).pictureId(), face);
        // Shown once the blink of the last tile put out has run down.
        EXPECT_TRUE(testsupport::WaitFor([&] { return session::state.blinkCount <= 0 && Tile(added).visible(); }));
        // The middle of the table is empty.
        const QPointF middle(f.Pic1.width() / 15 / 2, f.Pic1.height() / 15 / 2);
        for (int i = 0; i < 144; ++i) {
            if (Tile(i).visible()) {
                EXPECT_FALSE(place(Tile(i)).contains(middle)) << "tile image " << i;
            }
        }
        EXPECT_EQ(OwnTiles(), hand);
        EXPECT_EQ(input::state.claimSent(0), 0);
    }
}

// The hand start said again before its deal is the dealer bet asked again:
// not a new hand (the hand number stays, the table is not built anew). A
// prompt still waiting stays; a bet the player clicked, sent on a link lost
// since, goes again as it was; one still on its way is not doubled.
TEST_F(TurnCases, AHandStartSaidAgainAsksOnlyTheDealerBetAgain) {
    ASSERT_TRUE(StartHand());
    forms::MainForm& f = Form();
    const int16_t hand = session::state.juNum;
    ASSERT_TRUE(f.Image3.visible());
    const Bytes start = HandStart(kMask[1], 3, 4, 5, 6);
    auto bets = [&] { return SentOfType(session::MSG_DEALER_BET); };

    ASSERT_TRUE(Send(start));  // the prompt still waits: it stays, nothing is sent
    EXPECT_TRUE(f.Image3.visible());
    EXPECT_TRUE(f.Timer1.enabled());
    EXPECT_TRUE(bets().empty());

    QTest::mouseClick(f.Image2.widget(), Qt::LeftButton, {}, QPoint(5, 5));  // 拉庄
    ASSERT_TRUE(testsupport::WaitFor([&] { return bets().size() == 1; }));
    EXPECT_EQ(bets()[0][11], 1);
    ASSERT_TRUE(Send(start));  // on a live link the bet is on its way
    model::WaitSeconds(12);
    EXPECT_EQ(bets().size(), 1u);

    session::state.pumpedBeforeReconnect = session::state.framesPumped;  // the link went after the bet
    ASSERT_TRUE(Send(start));
    ASSERT_TRUE(testsupport::WaitFor([&] { return bets().size() == 2; }));
    EXPECT_EQ(bets()[1][11], 1) << "the same bet";
    EXPECT_FALSE(f.Image2.visible());
    EXPECT_EQ(session::state.juNum, hand);

    // After the deal the same dice start a new hand.
    ASSERT_TRUE(Send(Deal(kMask[0], kOwnDeal)));
    ASSERT_TRUE(Send(start));
    EXPECT_EQ(session::state.juNum, hand + 1);
    EXPECT_TRUE(f.Image3.visible());
}

TEST_F(TurnCases, DiscardsOfEverySeatWithMarksAndSeenTiles) {
    ASSERT_TRUE(DealHand());
    forms::MainForm& f = Form();
    // The dealer on the left opens with the 5 of dots and raises its mark.
    const int16_t leftLast = Hand(1).mj(Hand(1).firstConcealed + 13).ind;
    f.Speak(0).setVisible(true);
    ASSERT_TRUE(Send(Discard(kMask[1], Dots(5), 3)));
    EXPECT_EQ(Played("dapai.wav"), 1);
    EXPECT_EQ(model::state.table.lastTile, Dots(5));
    EXPECT_EQ(model::state.table.lastSeat, 1);
    EXPECT_EQ(session::state.lastInd, leftLast);
    EXPECT_EQ(Tile(leftLast).pictureId(), Picture(36 + 27 + 4)) << "the left bank's face";
    EXPECT_EQ(Hand(1).concealedCount, 13);
    EXPECT_TRUE(f.tsSpeak(0).visible());
    EXPECT_FLOAT_EQ(f.tsSpeak(0).left(), 8);
    EXPECT_FLOAT_EQ(f.tsSpeak(0).top(), 280);
    EXPECT_FALSE(f.Speak(0).visible());
    EXPECT_EQ(session::state.bubbleOn, -1);
    EXPECT_EQ(session::state.bubbleSeat, 0);
    EXPECT_EQ(Seen(3, 5), 1);

    // The top seat: the mark below its avatar.
    ASSERT_TRUE(Send({Draw(kMask[0], Dots(6)), Discard(kMask[0], Dots(6)), Draw(kMask[3], 0)}));
    EXPECT_EQ(Seen(3, 6), 1) << "the own discards count too";
    ASSERT_TRUE(Send({Discard(kMask[3], Honour(5), 0), Draw(kMask[2], 0), Discard(kMask[2], Chars(2), 3)}));
    EXPECT_FALSE(f.tsSpeak(2).visible()) << "no mark without the flag";
    EXPECT_EQ(Seen(0, 5), 0) << "honours are not counted";
    EXPECT_TRUE(f.tsSpeak(1).visible());
    EXPECT_FLOAT_EQ(f.tsSpeak(1).top(), f.Tou(2).top() + f.Tou(2).height() + 35);
    EXPECT_FLOAT_EQ(f.tsSpeak(1).left(), f.Tou(2).left() + 0.8f * f.Tou(2).width());
    EXPECT_EQ(Seen(2, 2), 1);
    EXPECT_EQ(model::state.table.lastSeat, 2);

    // The own seat's flagged discard raises no mark; the right seat's mark
    // stands at the right edge.
    ASSERT_TRUE(Send({Draw(kMask[1], 0), Discard(kMask[1], Bamboo(9), 0), Draw(kMask[0], Bamboo(7)),
                      Discard(kMask[0], Bamboo(7), 3)}));
    EXPECT_EQ(session::state.bubbleSeat, 1);
    EXPECT_EQ(Seen(1, 7), 1);
    ASSERT_TRUE(Send({Draw(kMask[3], 0), Discard(kMask[3], Dots(5), 3)}));
    EXPECT_FLOAT_EQ(f.tsSpeak(2).left(), 936);
    EXPECT_EQ(Seen(3, 5), 2);
    EXPECT_EQ(Played("dapai.wav"), 7);
}

TEST_F(TurnCases, DiscardOfATileWithNoRankCellIsShownButNotCounted) {
    ASSERT_TRUE(DealHand());
    ASSERT_TRUE(Send(Discard(kMask[1], 0x8A)));
    EXPECT_EQ(model::state.table.lastTile, 0x8A);
    EXPECT_EQ(Hand(1).concealedCount, 13);
    ASSERT_TRUE(Send({Draw(kMask[0], Dots(5)), Discard(kMask[0], 0x40)}));
    EXPECT_EQ(model::state.table.lastTile, 0x40);
    for (int s = 0; s <= 3; ++s)
        for (int r = 1; r <= 9; ++r) EXPECT_EQ(Seen(s, r), 0) << s << " " << r;
    // The next frame is carried out as usual.
    ASSERT_TRUE(Send(Discard(kMask[3], Dots(2))));
    EXPECT_EQ(Seen(3, 2), 1);
}

TEST_F(TurnCases, OperationsOfEachKindOfTheOtherSeats) {
    ASSERT_TRUE(DealHand());
    session::state.robotMode = -1;
    forms::MainForm& f = Form();

    // The top seat chows the left seat's 3 of characters.
    ASSERT_TRUE(Send({Discard(kMask[1], Chars(3)), Operation(kMask[2], OP_CHOW, Chars(3), Chars(4), Chars(5))}));
    EXPECT_EQ(Hand(2).concealedCount, 11);
    EXPECT_EQ(Hand(2).firstConcealed, 7);
    EXPECT_EQ(Hand(2).meldEnd, 7);
    EXPECT_TRUE(f.Speak(1).visible()) << "the claim bubble";
    EXPECT_EQ(Seen(2, 3), 2) << "one discarded, one in the meld";
    EXPECT_EQ(Seen(2, 4), 1);
    EXPECT_EQ(Seen(2, 5), 0) << "the third tile is not counted";

    // The right seat pungs the top seat's 7 of dots.
    ASSERT_TRUE(Send({Discard(kMask[2], Dots(7)), Operation(kMask[3], OP_PUNG, Dots(7), Dots(7), Dots(7))}));
    EXPECT_EQ(Hand(3).concealedCount, 11);
    EXPECT_EQ(Hand(3).mj(Hand(3).meldEnd - 3).typ, model::SLOT_PUNG);
    EXPECT_EQ(Seen(3, 7), 3);

    // The left seat kongs the right seat's bamboo 1 and draws from the back.
    ASSERT_TRUE(Send({Discard(kMask[3], Bamboo(1)),
                      Operation(kMask[1], OP_EXPOSED_KONG, Bamboo(1), Bamboo(1), Bamboo(1))}));
    EXPECT_EQ(display::state.frontDraw, 0);
    EXPECT_EQ(Seen(1, 1), 4);
    EXPECT_EQ(Hand(1).concealedCount, 10);
    const int16_t back = dispatch::state.MJFIRST;
    ASSERT_TRUE(Send(Draw(kMask[1], 0)));
    EXPECT_EQ(Hand(1).mj(Hand(1).firstConcealed + 10).ind, back) << "the replacement from the back";
    EXPECT_EQ(display::state.frontDraw, -1);

    // A concealed kong of the left seat counts nothing.
    ASSERT_TRUE(Send(Operation(kMask[1], OP_CONCEALED_KONG, Honour(2), Honour(2), Honour(2))));
    EXPECT_EQ(Seen(0, 2), 0);
    EXPECT_EQ(Hand(1).concealedCount, 7);
    EXPECT_EQ(display::state.opCount, 1);
    ASSERT_TRUE(Send(Draw(kMask[1], 0)));

    // The right seat adds its fourth 7 of dots.
    ASSERT_TRUE(Send({Draw(kMask[3], 0), Operation(kMask[3], OP_SINGLE_KONG, Dots(7), Dots(7), Dots(7))}));
    EXPECT_EQ(Seen(3, 7), 4);
    EXPECT_EQ(Hand(3).concealedCount, 10);

    // A win counts nothing and marks the first winner.
    ASSERT_TRUE(Send({Draw(kMask[3], 0), Discard(kMask[3], Dots(8)),
                      Operation(kMask[2], OP_WIN, Dots(8), 0, 0)}));
    EXPECT_EQ(display::state.winSeat, 2);
    EXPECT_EQ(Seen(3, 8), 1) << "only the discard";
}

TEST_F(TurnCases, OperationsAreCountedInRobotModeOnly) {
    ASSERT_TRUE(DealHand());
    ASSERT_TRUE(Send({Discard(kMask[1], Honour(3)), Operation(kMask[2], OP_PUNG, Honour(3), Honour(3), Honour(3))}));
    EXPECT_EQ(Hand(2).concealedCount, 11);
    EXPECT_EQ(Seen(0, 3), 0);
    session::state.robotMode = -1;
    ASSERT_TRUE(Send({Discard(kMask[2], Honour(4)), Operation(kMask[3], OP_PUNG, Honour(4), Honour(4), Honour(4))}));
    EXPECT_EQ(Seen(0, 4), 2) << "honours too";
    // A malformed rank is shown as the display can, and not counted.
    ASSERT_TRUE(Send({Discard(kMask[3], Dots(1)), Operation(kMask[1], OP_PUNG, 0x8C, 0x80, 0x8C)}));
    for (int r = 1; r <= 9; ++r) EXPECT_EQ(Seen(3, r), r == 1 ? 1 : 0) << r;
}

TEST_F(TurnCases, OwnPungFromTheButtonToTheAnnouncement) {
    ASSERT_TRUE(DealHand());
    ASSERT_TRUE(Send({Discard(kMask[1], Chars(5), 3), Turn(kMask[0], OP_PUNG | OP_PASS)}));
    ASSERT_TRUE(Form().Operation(1).visible() && Form().Operation(1).enabled());
    input::Operation_Click(1);
    ASSERT_TRUE(testsupport::WaitFor([&] { return !SentOfType(session::MSG_OPERATION).empty(); }));
    const auto claims = SentOfType(session::MSG_OPERATION);
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0][9], OP_PUNG);
    EXPECT_EQ(claims[0][11], Chars(5));

    ASSERT_TRUE(Send(Operation(kMask[0], OP_PUNG, Chars(5), Chars(5), Chars(5))));
    EXPECT_EQ(Hand(0).concealedCount, 11);
    EXPECT_EQ(Hand(0).firstConcealed, 7);
    EXPECT_EQ(Hand(0).meldEnd, 6);
    // The own melds start at slot 1.
    for (int slot = 1; slot <= 3; ++slot) {
        EXPECT_EQ(Hand(0).mj(slot).value, Chars(5)) << slot;
        EXPECT_TRUE(Tile(Hand(0).mj(slot).ind).visible()) << slot;
    }
    for (int16_t v : OwnTiles()) EXPECT_NE(v, Chars(5));
}

TEST_F(TurnCases, WatcherFramesGoToTheWatchersDisplay) {
    ASSERT_TRUE(StartHand());
    session::state.watchMode = -1;
    session::state.robotMode = -1;
    // The deal goes to the watcher's intake: twelve face-down tiles a seat,
    // the watched seat's codes recorded.
    ASSERT_TRUE(Send({Deal(kMask[0], kOwnDeal), WildTile(Dots(2), Dots(1))}));
    for (int r = 0; r <= 3; ++r) EXPECT_EQ(Hand(r).concealedCount, 12) << r;
    EXPECT_EQ(OwnTiles(), kOwnDeal) << "unsorted, as dealt";
    EXPECT_EQ(Tile(Hand(0).mj(4).ind).pictureId(), Picture(7));
    EXPECT_EQ(dispatch::state.wildTile, Dots(2));
    EXPECT_EQ(Played("qupai.wav"), 8) << "one sound a batch";

    // A discard: the sound, the watcher's river, no mark, no count.
    const int image = Hand(1).mj(Hand(1).firstConcealed + 11).ind;
    ASSERT_TRUE(Send(Discard(kMask[1], Dots(5), 3)));
    EXPECT_EQ(Played("dapai.wav"), 1);
    EXPECT_FALSE(Form().tsSpeak(0).visible());
    EXPECT_EQ(Seen(3, 5), 0);
    EXPECT_EQ(model::state.table.lastTile, Dots(5));
    EXPECT_EQ(session::state.lastInd, image);
    EXPECT_EQ(Tile(image).left(), Hand(1).riverX0) << "laid in the discarder's rows at once";
    EXPECT_EQ(Hand(1).concealedCount, 11);

    // An operation: the watcher's meld, and no count even in robot mode.
    ASSERT_TRUE(Send(Operation(kMask[2], OP_PUNG, Dots(5), Dots(5), Dots(5))));
    EXPECT_EQ(Seen(3, 5), 0);
    EXPECT_EQ(Hand(2).concealedCount, 10);
    EXPECT_EQ(Hand(2).mj(Hand(2).meldEnd - 3).ind, image) << "the claimed discard ends the meld";
    EXPECT_EQ(Hand(1).riverX, Hand(1).riverX0) << "and leaves the discarder's rows";

    // A flower: the tray and the bubble, then the watcher's intake.
    ASSERT_TRUE(Send(Flower(kMask[3], 2, 0)));
    EXPECT_EQ(Form().imgHua(31).pictureId(), "529");
    EXPECT_TRUE(Form().Speak(2).visible());
    EXPECT_EQ(dispatch::state.flowerCount(3), 1) << "only the player path takes it off";
    EXPECT_EQ(Hand(3).concealedCount, 12) << "the replacement takes the flower's place";

    // The turn is the watched seat's like the own one.
    ASSERT_TRUE(Send(Turn(kMask[0], OP_PASS)));
    EXPECT_EQ(input::state.opOffered(4), 2);
}

}  // namespace
}  // namespace handtest
