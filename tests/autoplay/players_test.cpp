// The automatic players on a fake table: the own hand on real tile images,
// the claim buttons as the layout leaves them, and the frames each player
// queues read back from the send ring.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <vector>

#include "autoplay/autoplay.h"
#include "input/kong.h"
#include "input/requests.h"
#include "session/frame_codec.h"
#include "hand_notation.h"
#include "model/image_resource.h"
#include "platform/application.h"
#include "platform/sound_device.h"
#include "model/sound.h"
#include "resources/forms/main_form.h"
#include "session/frame_codec.h"
#include "session/state.h"
#include "tests/support/wave_file.h"

using namespace autoplay_test;
using session::FrameBytes;

namespace {

constexpr uint8_t OWN_SEAT = 4;
constexpr int HAND_X = 100, HAND_Y = 600;
constexpr int16_t CLAIMED_IMAGE = 50;  // the image of the last discard of another seat

// Offer bits as the dispatcher leaves them in opOffered.
enum Offer { CHOW = 1, PUNG = 2, KONG = 4, WIN = 8 };

std::vector<FrameBytes> queued() {
    const session::Rings& rings = session::state.rings;
    std::vector<FrameBytes> frames;
    for (int32_t at = rings.sendRead; at < rings.sendWrite; at += session::frameSize) {
        FrameBytes frame{};
        for (int i = 0; i < session::frameSize; ++i) frame[static_cast<std::size_t>(i)] = rings.sendRing(at + i);
        frames.push_back(frame);
    }
    return frames;
}

// A request frame as the server must see it.
FrameBytes request(int16_t itype, int16_t v0, int16_t v1 = 0, int16_t v2 = 0, int16_t v3 = 0) {
    FrameBytes frame{};
    frame[3] = static_cast<uint8_t>(itype);
    frame[6] = OWN_SEAT;
    const int16_t values[4] = {v0, v1, v2, v3};
    for (int i = 0; i < 4; ++i) {
        frame[static_cast<std::size_t>(8 + 2 * i)] = static_cast<uint8_t>(static_cast<uint16_t>(values[i]) >> 8);
        frame[static_cast<std::size_t>(9 + 2 * i)] = static_cast<uint8_t>(values[i] & 0xFF);
    }
    return frame;
}
FrameBytes pass() { return request(session::MSG_OPERATION, session::OP_PASS); }
FrameBytes win() { return request(session::MSG_OPERATION, session::OP_WIN); }
FrameBytes discard(const char* tile) {
    return request(session::MSG_DISCARD, 0, 0, 0, static_cast<int16_t>(Tiles(tile).at(0) | 0x4000));
}
FrameBytes claim(int16_t kind, const char* a, const char* b, const char* c) {
    auto marked = [](const char* t) { return static_cast<int16_t>(Tiles(t).at(0) | 0x2000); };
    return request(session::MSG_OPERATION, kind, marked(a), marked(b), marked(c));
}

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        platform::setAppPath(dir.path().toStdString());
        ResetAll();
        session::state.reset();
        forms::mainForm.reset();
        model::InitPicIds();
        forms::MainForm& f = *forms::mainForm;
        for (int i = 1; i <= 4; ++i) f.Operation.load(i);
        f.Pic1.move(0, 0, 1000 * 15, 700 * 15);
        model::SeatHand& own = model::state.table.custom(0);
        own.seatMask = OWN_SEAT;
        own.handX = HAND_X;
        own.handY = HAND_Y;
        own.meldEnd = 3;
        session::state.claimState = 3;  // the countdown ran out
        image(CLAIMED_IMAGE).move(400, 300, 36, 50);
    }
    void TearDown() override { forms::mainForm.reset(); }

    platform::Image& image(int element) {
        auto& images = forms::mainForm->MJ_Image;
        if (!images.exists(element)) images.load(element);
        return images(element);
    }

    // The own concealed hand from slot 4, each tile on image 100 + slot in
    // its place in the hand row.
    void hand(const std::string& text) {
        SetOwnHand(text);
        const model::SeatHand& own = model::state.table.custom(0);
        for (int k = own.firstConcealed; k < own.firstConcealed + own.concealedCount; ++k)
            image(own.mj(k).ind).move(static_cast<float>(HAND_X + 48 * k), HAND_Y, 48, 78);
    }

    void offer(int offers, int16_t claimable = 0, int16_t allowedOps = 0) {
        input::state.opOffered(0) = offers & CHOW ? 2 : 0;
        input::state.opOffered(1) = offers & PUNG ? 2 : 0;
        input::state.opOffered(2) = offers & KONG ? 2 : 0;
        input::state.opOffered(3) = offers & WIN ? 2 : 0;
        input::state.opOffered(4) = 2;
        input::state.allowedOps = allowedOps;
        model::state.table.lastTile = claimable;
        session::state.lastInd = CLAIMED_IMAGE;
    }

    QTemporaryDir dir;
};

using Frames = std::vector<FrameBytes>;

// --- AutoPlaySmart ---

TEST_F(PlayerTest, ASelfDrawnWinIsTheOnlyAnswerAndNothingIsDiscarded) {
    hand("b12344 c568 d227 h115");
    offer(WIN | PUNG | CHOW, 0x82);
    autoplay::AutoPlaySmart();
    EXPECT_EQ(queued(), Frames{win()});
    EXPECT_EQ(input::state.opSent, -1);
    EXPECT_EQ(model::state.table.custom(0).concealedCount, 14);
}

TEST_F(PlayerTest, AWinOnADiscardTakesTheTileIntoTheHandRowFirst) {
    hand("b12344 c568 d227 h11");  // 13 tiles: the win is on the discard
    offer(WIN, 0x47);
    autoplay::AutoPlaySmart();
    EXPECT_EQ(queued(), Frames{win()});
    const platform::Image& won = image(CLAIMED_IMAGE);
    EXPECT_EQ(won.left(), HAND_X + 48 * 16 + 48);  // right of the last concealed tile (slot 16)
    EXPECT_EQ(won.top(), HAND_Y);
    EXPECT_EQ(won.width(), 48);
    EXPECT_EQ(won.height(), 78);
}

TEST_F(PlayerTest, AWinWithNoDiscardImageStillGoesOut) {
    hand("b12344 c568 d227 h11");
    offer(WIN, 0x47);
    session::state.lastInd = -1;  // the table was cleared and nothing discarded since
    autoplay::AutoPlaySmart();
    EXPECT_EQ(queued(), Frames{win()});
}

TEST_F(PlayerTest, AnAcceptedKongGoesOutAloneOnTheSortedHand) {
    hand("b1111 b23 c567 d789 d99");  // promising, four 1 bamboo, the 9 dots just drawn
    offer(KONG, 0, session::OP_CONCEALED_KONG);
    autoplay::AutoPlaySmart();
    EXPECT_EQ(queued(), Frames{claim(session::OP_CONCEALED_KONG, "b1", "b1", "b1")});
    EXPECT_EQ(OwnConcealed(), Tiles("d78999 c567 b1111 b23"));
    EXPECT_EQ(input::state.kongChoice(0), 12);
    EXPECT_EQ(model::state.table.custom(0).concealedCount, 14);
}

struct FallThroughCase {
    const char* what;
    const char* hand;
    int offers;
    int16_t claimable;
    int16_t allowedOps;
    int16_t wildTile;
    std::vector<FrameBytes> (*frames)();
};

const FallThroughCase fallThroughCases[] = {
    {"the wild tile is the only kong and is held once", "b123 c456 d789 c55 d11 b9", KONG, 0,
     session::OP_SINGLE_KONG, 0x29, [] { return Frames{pass(), discard("b9")}; }},
    {"the hand is not promising", "b1111 c159 d159 h1357", KONG, 0, session::OP_CONCEALED_KONG, -1,
     [] { return Frames{pass(), discard("h1")}; }},
    {"a lone Red Dragon passes the test but no kong request can be made", "b123 c456 d789 c55 h5 d11", KONG, 0,
     session::OP_SINGLE_KONG, -1, [] { return Frames{pass(), discard("h5")}; }},
    {"a refused kong leaves the pung its turn", "b12344 c568 d227 h11", KONG | PUNG, 0x82,
     session::OP_EXPOSED_KONG, -1, [] { return Frames{claim(session::OP_PUNG, "d2", "d2", "d2")}; }},
};

class FallThrough : public PlayerTest, public ::testing::WithParamInterface<FallThroughCase> {};

TEST_P(FallThrough, AKongNotMadeIsNoAnswer) {
    const FallThroughCase& c = GetParam();
    hand(c.hand);
    offer(c.offers, c.claimable, c.allowedOps);
    dispatch::state.wildTile = c.wildTile;
    autoplay::AutoPlaySmart();
    EXPECT_EQ(queued(), c.frames()) << c.what;
    EXPECT_EQ(input::state.opSent, -1) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, FallThrough, ::testing::ValuesIn(fallThroughCases));

TEST_F(PlayerTest, APungWorthClaimingIsClaimedWithoutPassOrDiscard) {
    hand("b12344 c568 d227 h11");
    offer(PUNG | CHOW, 0x82);
    autoplay::AutoPlaySmart();
    EXPECT_EQ(queued(), Frames{claim(session::OP_PUNG, "d2", "d2", "d2")});
    EXPECT_EQ(input::state.opSent, -1);
}

TEST_F(PlayerTest, AChowIsClaimedWithTheEvaluatorsPartnersAndLeavesThemForTheDisplay) {
    hand("b12344 c568 d227 h11");
    offer(CHOW, 0x47);
    autoplay::AutoPlaySmart();
    EXPECT_EQ(queued(), Frames{claim(session::OP_CHOW, "c6", "c8", "c7")});
    EXPECT_EQ(input::state.chowChoice(0), 10);
    EXPECT_EQ(input::state.chowChoice(1), 11);
}

TEST_F(PlayerTest, ClaimsSpeakWithTheOwnVoiceWhileSoundIsOn) {
    auto recorder = platform::installSoundRecorder();
    model::InitSound();
    model::state.sound.voiceDir = dir.path().toStdString() + "/";
    session::PlayerInfo& own = session::state.player(0);
    own.voiceA = "00";
    own.voiceB = "b";
    own.sex = 1;
    own.voiceDigit = 3;
    const std::string pungVoice = model::state.sound.voiceDir + "v00b1302.wav";
    testsupport::WriteSilentWave(pungVoice);

    hand("b12344 c568 d227 h11");
    offer(PUNG, 0x82);
    model::state.sound.soundOn = 0;
    autoplay::AutoPlaySmart();
    EXPECT_EQ(recorder->playingFile, "");

    input::state.opSent = 0;
    model::state.sound.soundOn = -1;
    autoplay::AutoPlaySmart();
    EXPECT_EQ(recorder->playingFile, pungVoice);
    EXPECT_FALSE(recorder->looping);
    EXPECT_EQ(recorder->volume, 0);  // full volume
    platform::setSoundDeviceFactory({});
}

TEST_F(PlayerTest, AChowNotWorthClaimingIsPassed) {
    hand("b12344 c568 d227 h11");
    offer(CHOW, 0x29);  // no partners for the 9 bamboo
    autoplay::AutoPlaySmart();
    EXPECT_EQ(queued(), Frames{pass()});
}

TEST_F(PlayerTest, ADueHandPassesThenDiscardsTheEvaluatorsTileAndClosesTheRow) {
    hand("h5 b12344 c568 d227 h11");  // the Red first, in slot 4 on image 104
    input::state.canDiscard = -1;
    offer(0);
    autoplay::AutoPlaySmart();

    EXPECT_EQ(queued(), (Frames{pass(), discard("h5")}));
    // The Red lies at the table centre at the flat size, behind the others.
    EXPECT_EQ(session::state.lastInd, 104);
    EXPECT_EQ(model::state.table.lastSeat, 0);
    const platform::Image& red = image(104);
    EXPECT_EQ(red.left(), (1000 - 48) / 2.0f);
    EXPECT_EQ(red.top(), (700 - 78) / 2.0f);
    EXPECT_EQ(red.width(), 36);
    EXPECT_EQ(red.height(), 50);
    // Every tile right of it moved one slot to the left, and the codes were
    // sorted over the images.
    const model::SeatHand& own = model::state.table.custom(0);
    EXPECT_EQ(own.concealedCount, 13);
    for (int k = 4; k <= 16; ++k) {
        EXPECT_EQ(own.mj(k).ind, 100 + k + 1) << k;
        EXPECT_EQ(image(100 + k + 1).left(), HAND_X + 48 * k) << k;
        EXPECT_EQ(image(100 + k + 1).top(), HAND_Y) << k;
    }
    EXPECT_EQ(OwnConcealed(), Tiles("d227 c568 b12344 h11"));
    // Another discard needs the next own turn.
    EXPECT_EQ(input::state.canDiscard, 0);
}

TEST_F(PlayerTest, AHandNotDueOnlyPasses) {
    hand("b12344 c568 d227 h11");
    offer(0);
    autoplay::AutoPlaySmart();
    EXPECT_EQ(queued(), Frames{pass()});
    EXPECT_EQ(model::state.table.custom(0).concealedCount, 13);
}

TEST_F(PlayerTest, AnAnswerAlreadyQueuedLeavesOnlyTheDiscard) {
    hand("b12344 c568 d227 h115");
    offer(PUNG | WIN, 0x82);
    input::state.opSent = -1;
    autoplay::AutoPlaySmart();
    EXPECT_EQ(queued(), Frames{discard("h5")});

    session::state.rings.sendWrite = session::state.rings.sendRead = 0;
    autoplay::AutoPlaySmart();  // 13 tiles now: nothing at all
    EXPECT_TRUE(queued().empty());
}

TEST_F(PlayerTest, SmartPlayAfterAnOwnChowHandsOverToFollowUpPlay) {
    hand("b12344 c568 d227 h115");
    offer(0);
    autoplay::AutoPlaySmart();
    EXPECT_EQ(session::state.autoFollow, 0);
    input::state.chowLaid = -1;
    autoplay::AutoPlaySmart();
    EXPECT_EQ(session::state.autoFollow, -1);
}

TEST_F(PlayerTest, BothPlayersPutTheClaimControlsAway) {
    forms::MainForm& f = *forms::mainForm;
    for (bool smart : {false, true}) {
        hand("b12344 c568 d227 h11");
        input::state.opSent = -1;
        for (int i = 0; i <= 4; ++i) {
            f.Operation(i).setVisible(true);
            f.Operation(i).setEnabled(true);
            f.Gang(i).setVisible(true);
            f.Gang(i).setEnabled(true);
        }
        for (int i = 0; i <= 5; ++i) {
            f.Chi(i).setVisible(true);
            f.Chi(i).setEnabled(true);
        }
        smart ? autoplay::AutoPlaySmart() : autoplay::AutoPlaySimple();
        const char* rest[] = {"141", "144", "147", "153", "156"};
        for (int i = 0; i <= 4; ++i) {
            EXPECT_FALSE(f.Operation(i).visible()) << smart << i;
            EXPECT_EQ(f.Operation(i).enabled(), !smart) << smart << i;  // only the smart player disables them
            EXPECT_EQ(f.Operation(i).pictureId(), rest[i]) << smart << i;
            EXPECT_FALSE(f.Gang(i).visible() || f.Gang(i).enabled()) << smart << i;
        }
        for (int i = 0; i <= 5; ++i) EXPECT_FALSE(f.Chi(i).visible() || f.Chi(i).enabled()) << smart << i;
        EXPECT_TRUE(queued().empty());
    }
}

// --- AutoPlaySimple ---

TEST_F(PlayerTest, SimplePlayPassesAndDiscardsTheDrawnTileEvenTheWildTile) {
    hand("b12344 c568 d227 h115");
    dispatch::state.wildTile = 0x15;
    input::state.canDiscard = -1;
    offer(WIN | PUNG, 0x82);  // never claims
    autoplay::AutoPlaySimple();
    EXPECT_EQ(queued(), (Frames{pass(), discard("h5")}));
    EXPECT_EQ(session::state.lastInd, 117);
    EXPECT_EQ(image(117).width(), 36);
    EXPECT_EQ(image(117).left(), (1000 - 48) / 2.0f);
    EXPECT_EQ(model::state.table.custom(0).concealedCount, 13);
    EXPECT_EQ(OwnConcealed(), Tiles("b12344 c568 d227 h11"));  // not re-sorted
    EXPECT_EQ(input::state.canDiscard, 0);
}

TEST_F(PlayerTest, SimplePlayOnAHandNotDueOnlyPasses) {
    hand("b12344 c568 d227 h11");
    offer(CHOW, 0x47);
    autoplay::AutoPlaySimple();
    EXPECT_EQ(queued(), Frames{pass()});
}

TEST_F(PlayerTest, SimplePlayWithTheOfferAnsweredDiscardsAlone) {
    hand("b12344 c568 d227 h115");
    input::state.opSent = -1;
    autoplay::AutoPlaySimple();
    EXPECT_EQ(queued(), Frames{discard("h5")});
}

TEST_F(PlayerTest, SimplePlayAfterAnOwnChowHandsOverToFollowUpPlay) {
    hand("b12344 c568 d227 h11");
    input::state.chowLaid = -1;
    autoplay::AutoPlaySimple();
    EXPECT_EQ(session::state.autoFollow, -1);
}

// A watcher's turn countdown may run out too: neither player puts a pass, a
// claim or a discard on the wire for the watched seat.
TEST_F(PlayerTest, AWatchersTimeOutSendsNothing) {
    for (auto play : {autoplay::AutoPlaySimple, autoplay::AutoPlaySmart}) {
        session::state.rings.sendWrite = session::state.rings.sendRead = 0;
        input::state.opSent = 0;
        hand("b12344 c568 d227 h115");
        offer(WIN | PUNG | CHOW, 0x82);
        session::state.watchMode = -1;
        play();
        EXPECT_TRUE(queued().empty());
    }
}

TEST_F(PlayerTest, AFailureInsideEndsTheProgram) {
    hand("b12344 c568 d227 h115");
    model::state.table.custom(0).mj(17).ind = 144;  // no such tile image
    EXPECT_THROW(autoplay::AutoPlaySimple(), platform::ProgramEnd);
}

}  // namespace
