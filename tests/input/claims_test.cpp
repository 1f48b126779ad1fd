// The claim buttons with the requests they queue and the meld slots they
// prepare, the claim voices, and the right-button pass on the table.
#include <fstream>

#include "input_fixture.h"
#include "model/sound.h"
#include "platform/sound_device.h"
#include "tests/support/wave_file.h"

using namespace inputtest;

namespace {

enum Button { CHOW, PUNG, KONG, WIN, PASS };

class ClaimTest : public InputFixture {};

struct SlotWant {
    int slot;
    int16_t typ, value, ind;
};

struct ClaimCase {
    const char* name;
    Button button;
    int16_t offer;
    std::vector<int16_t> hand;
    int16_t claimed;
    FrameBytes frame;
    std::vector<SlotWant> meld;  // the prepared meld slots
    int16_t opSentAfter;
};

TEST_F(ClaimTest, EachButtonQueuesItsRequestAndPreparesItsMeld) {
    const int16_t I = kClaimedImage;
    const ClaimCase cases[] = {
        {"pung", PUNG, OP_PASS | OP_PUNG, {Dots(5), Dots(5), Chars(1), Chars(2)}, Dots(5),
         Claim(OP_PUNG, Dots(5), Dots(5), Dots(5)),
         {{1, model::SLOT_PUNG, Dots(5), 100}, {2, model::SLOT_PUNG, Dots(5), 101}, {3, model::SLOT_PUNG, Dots(5), I}},
         -1},
        {"chow of one way", CHOW, OP_PASS | OP_CHOW, {Dots(4), Dots(5), Chars(1), Chars(2)}, Dots(3),
         Claim(OP_CHOW, Dots(4), Dots(5), Dots(3)),
         {{1, model::SLOT_CHOW, Dots(4), 100}, {2, model::SLOT_CHOW, Dots(5), 101}, {3, model::SLOT_CHOW, Dots(3), I}},
         -1},
        {"kong of the discard", KONG, OP_PASS | OP_PUNG | OP_EXPOSED_KONG, {Dots(5), Dots(5), Dots(5), Chars(2)},
         Dots(5), Claim(OP_EXPOSED_KONG, Dots(5), Dots(5), Dots(5)),
         {{1, model::SLOT_EXPOSED_KONG, Dots(5), 100},
          {2, model::SLOT_EXPOSED_KONG, Dots(5), 101},
          {3, model::SLOT_EXPOSED_KONG, Dots(5), 102}},
         -1},
        {"win", WIN, OP_PASS | OP_WIN, {Dots(5), Dots(5), Chars(1), Chars(2)}, Dots(5),
         Request(session::MSG_OPERATION, OP_WIN), {}, 0},
        {"pass", PASS, OP_PASS | OP_PUNG, {Dots(5), Dots(5), Chars(1), Chars(2)}, Dots(5), Pass(), {}, -1},
    };
    for (const ClaimCase& c : cases) {
        SCOPED_TRACE(c.name);
        session::state.rings = {};
        for (int s = 0; s <= 3; ++s) Own().mj(s) = {};
        Deal({c.hand[0], c.hand[1], c.hand[2], c.hand[3]});
        Discarded(c.claimed);
        OfferTurn(c.offer);
        session::state.timeouts = 3;

        Click(Form().Operation(c.button));

        EXPECT_EQ(Queued(), std::vector<FrameBytes>{c.frame});
        EXPECT_EQ(Queued()[0][17], 0);
        for (const SlotWant& w : c.meld) {
            EXPECT_EQ(Own().mj(w.slot).typ, w.typ) << w.slot;
            EXPECT_EQ(Own().mj(w.slot).value, w.value) << w.slot;
            EXPECT_EQ(Own().mj(w.slot).ind, w.ind) << w.slot;
        }
        // The concealed part and the cursors wait for the server's answer.
        EXPECT_EQ(Own().concealedCount, 4);
        EXPECT_EQ(Own().firstConcealed, 4);
        EXPECT_EQ(Own().meldEnd, 3);
        EXPECT_EQ(input::state.opSent, c.opSentAfter);
        EXPECT_EQ(session::state.claimState, 1);
        EXPECT_EQ(session::state.timeouts, 0);
        const char* rest[5] = {"141", "144", "147", "153", "156"};
        for (int i = 0; i <= 4; ++i) {
            EXPECT_FALSE(Form().Operation(i).visible()) << i;
            EXPECT_FALSE(Form().Operation(i).enabled()) << i;
            EXPECT_EQ(Form().Operation(i).pictureId(), rest[i]) << i;
            EXPECT_EQ(input::state.opOffered(i), 0) << i;
        }
        if (c.button != PASS) {
            EXPECT_FALSE(session::state.turnCountOn);
            EXPECT_EQ(input::state.canDiscard, 0);
        }
    }
}

TEST_F(ClaimTest, PassWithAHandDueToDiscardLeavesTheCountdownAndTheDiscard) {
    Deal({Dots(1), Dots(2), Dots(3), Chars(7), Honour(1)});
    OfferTurn(OP_PASS);
    Click(Form().Operation(PASS));
    EXPECT_EQ(Queued(), std::vector<FrameBytes>{Pass()});
    EXPECT_TRUE(session::state.turnCountOn);
    EXPECT_EQ(input::state.canDiscard, -1);
    Press(HandImage(4));
    EXPECT_EQ(Queued(), (std::vector<FrameBytes>{Pass(), Discard(Honour(1))}));
}

TEST_F(ClaimTest, AClickIsTakenOnlyOnALiveUnansweredOffer) {
    struct Case {
        const char* name;
        void (*setup)();
    } cases[] = {
        {"answered", [] { session::state.claimState = 1; }},
        {"countdown ran out", [] { session::state.claimState = 3; }},
        {"session down", [] { session::state.turnRunning = 0; }},
        {"watching", [] { session::state.watchMode = -1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session::state.rings = {};
        session::state.turnRunning = -1;
        session::state.watchMode = 0;
        Deal({Dots(5), Dots(5), Chars(1), Chars(2)});
        Discarded(Dots(5));
        OfferTurn(OP_PASS | OP_PUNG);
        c.setup();
        Click(Form().Operation(PUNG));
        Click(Form().Operation(PASS));
        EXPECT_TRUE(Queued().empty());
        EXPECT_EQ(Own().mj(3).typ, 0);
    }
}

TEST_F(ClaimTest, AnOfferOfBitOneAloneShowsTheRowWithNothingToClick) {
    Deal({Dots(5), Dots(5), Chars(1), Chars(2)});
    OfferTurn(2);
    for (int i = 0; i <= 4; ++i) {
        EXPECT_TRUE(Form().Operation(i).visible()) << i;
        Click(Form().Operation(i));
    }
    EXPECT_TRUE(Queued().empty());
}

TEST_F(ClaimTest, APungWithoutThePairSendsNothingAndTheCountdownRunsAgain) {
    Deal({Dots(5), Dots(6), Chars(1), Chars(2)});
    Discarded(Dots(5));
    OfferTurn(OP_PASS | OP_PUNG);
    Click(Form().Operation(PUNG));
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(Own().mj(3).typ, 0);
    EXPECT_TRUE(session::state.turnCountOn);
    EXPECT_EQ(session::state.timeLeft, 4);
    EXPECT_LT(session::state.claimState, 2);  // the time-out still answers
}

TEST_F(ClaimTest, TheRightButtonOnTheTablePassesWhileTheRowIsUp) {
    // A kong offer on the own turn has no pass bit; the right button passes all the same.
    Deal({Dots(5), Dots(5), Dots(5), Dots(5), Chars(2)});
    OfferTurn(OP_CONCEALED_KONG);
    RightClickTable();
    EXPECT_EQ(Queued(), std::vector<FrameBytes>{Pass()});
    EXPECT_EQ(session::state.claimState, 1);
    EXPECT_TRUE(session::state.turnCountOn);  // the hand must still discard
    for (int i = 0; i <= 4; ++i) EXPECT_FALSE(Form().Operation(i).visible()) << i;
    // Nothing more once the row is down, nor by the second surface.
    RightClickTable();
    QTest::mouseClick(Form().Pic2.widget(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(Queued().size(), 1u);

    // The second surface passes the same way; the left button never does.
    session::state.rings = {};
    Deal({Dots(5), Dots(5), Chars(1), Chars(2)});
    OfferTurn(OP_PASS | OP_PUNG);
    QTest::mouseClick(Form().Pic1.widget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(Queued().empty());
    QTest::mouseClick(Form().Pic2.widget(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(Queued(), std::vector<FrameBytes>{Pass()});
    EXPECT_FALSE(session::state.turnCountOn);  // not due to discard: the countdown stops
    EXPECT_EQ(input::state.opOffered(PUNG), 2);  // the table's pass leaves the offer as it was
}

TEST_F(ClaimTest, AWatcherNeverPassesFromTheTable) {
    session::state.watchMode = -1;
    Deal({Dots(5), Dots(5), Chars(1), Chars(2)});
    OfferTurn(OP_PASS);
    RightClickTable();
    Press(kClaimedImage, Qt::RightButton);
    EXPECT_TRUE(Queued().empty());
}

TEST_F(ClaimTest, ClaimsSpeakWithTheOwnVoiceWhileSoundIsOn) {
    auto recorder = platform::installSoundRecorder();
    model::InitSound();
    model::state.sound.voiceDir = dir.path().toStdString() + "/";
    session::PlayerInfo& own = session::state.player(0);
    own.voiceA = "00";
    own.voiceB = "b";
    own.sex = 0;
    own.voiceDigit = 2;
    for (const char* suffix : {"01.wav", "02.wav", "09.wav"}) testsupport::WriteSilentWave(model::state.sound.voiceDir + "v00b02" + suffix);

    struct Case {
        Button button;
        int16_t offer;
        const char* voice;
    } cases[] = {{CHOW, OP_CHOW, "v00b0201.wav"}, {PUNG, OP_PUNG, "v00b0202.wav"}, {WIN, OP_WIN, "v00b0209.wav"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.voice);
        Deal({Dots(4), Dots(5), Dots(5), Chars(2)});
        Discarded(Dots(5));
        model::state.sound.soundOn = 0;
        recorder->playingFile.clear();
        OfferTurn(c.offer);
        Click(Form().Operation(c.button));
        EXPECT_EQ(recorder->playingFile, "");

        Deal({Dots(4), Dots(5), Dots(5), Chars(2)});
        Discarded(Dots(5));
        model::state.sound.soundOn = -1;
        OfferTurn(c.offer);
        Click(Form().Operation(c.button));
        EXPECT_EQ(recorder->playingFile, model::state.sound.voiceDir + c.voice);
        EXPECT_FALSE(recorder->looping);
    }
    platform::setSoundDeviceFactory({});
}

}  // namespace
