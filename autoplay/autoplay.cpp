#include "autoplay/autoplay.h"

#include <exception>
#include <string>

#include "autoplay/evaluator.h"
#include "autoplay/kong_options.h"
#include "input/kong.h"
#include "input/requests.h"
#include "autoplay/state.h"
#include "input/state.h"
#include "model/hall_window.h"
#include "model/image_resource.h"
#include "model/sound.h"
#include "model/state.h"
#include "model/table.h"
#include "platform/controls.h"
#include "platform/failure.h"
#include "platform/vb_math.h"
#include "resources/forms/main_form.h"
#include "session/frame_codec.h"
#include "session/state.h"

namespace autoplay {

namespace {

using session::OP_CONCEALED_KONG;

// The claim buttons in the order of their pictures: 0 chow, 1 pung, 2 kong,
// 3 win, 4 pass.
constexpr int CHOW = 0, PUNG = 1, KONG = 2, WIN = 3;
constexpr int16_t OFFERED = 2;

// Any failure restores the hall and ends the program: a half-made answer
// would leave the table waiting for the own seat.
template <class F>
void endOnFailure(F&& work) {
    try {
        work();
    } catch (const std::exception&) {
        model::RestoreHallWindow();
        platform::endProgram();
    }
}

model::SeatHand& ownHand() { return model::state.table.custom(0); }

// With 2, 5, 8, 11 or 14 concealed tiles the own seat must discard.
bool dueToDiscard() { return (ownHand().concealedCount - 2) % 3 == 0; }

// The flat face (picture bank 0) of a tile code.
int16_t flatFace(int16_t tile) {
    const int suit = model::BitToIndex(static_cast<uint8_t>((tile / 16) % 16));
    return static_cast<int16_t>(9 * suit + tile % 16 - 1);
}

// The claim buttons back to their rest pictures (resources 141, 144, 147,
// 153, 156) and hidden, and the kong and chow choice rows put away. The
// smart player disables each claim button before its picture, the simple
// one only hides it after.
void resetClaimControls(bool disable) {
    forms::MainForm& f = *forms::mainForm;
    for (int i = 0; i <= 4; ++i) {
        platform::Image& button = f.Operation(i);
        if (disable) {
            button.setEnabled(false);
            button.setVisible(false);
        }
        model::LoadResPicture(button, 141L + 3L * (i <= 2 ? i : i + 1));
        if (!disable) button.setVisible(false);
    }
    for (int i = 0; i <= 4; ++i) {
        f.Gang(i).setEnabled(false);
        f.Gang(i).setVisible(false);
    }
    for (int i = 0; i <= 5; ++i) {
        f.Chi(i).setEnabled(false);
        f.Chi(i).setVisible(false);
    }
}

// The own seat's spoken claim ("01.wav" chow, "02.wav" pung, "09.wav" win).
void playClaimVoice(const std::string& suffix) {
    if (model::state.sound.soundOn == 0) return;
    const session::PlayerInfo& own = session::state.player(0);
    model::PlayWave(model::state.sound.voiceDir + "v" + own.voiceA + own.voiceB + std::to_string(own.sex) +
                        std::to_string(own.voiceDigit) + suffix,
                    0);
    model::SetWaveVolume(3000);
}

void setOwnTileSize(int width, int height) {
    model::Table& table = model::state.table;
    table.tileW(0) = platform::cint(table.scaleX * width);
    table.tileH(0) = platform::cint(table.scaleY * height);
}

// The discarded tile's image goes to the middle of the table at the own flat
// size, behind every other image, as the manual discard puts it.
void showDiscardAtCentre(int16_t image, int16_t tile) {
    setOwnTileSize(36, 50);
    model::ShowTilePicture(image, flatFace(tile));
    forms::MainForm& f = *forms::mainForm;
    platform::Image& moved = f.MJ_Image(image);
    const model::Table& table = model::state.table;
    moved.move((f.Pic1.width() / 15 - moved.width()) / 2, (f.Pic1.height() / 15 - moved.height()) / 2,
               table.tileW(0), table.tileH(0));
    moved.zOrder(1);
}

// A win on a discard: the claimed tile joins the own hand row, right of the
// last concealed tile. Without a discard image (none since the table was
// cleared) there is nothing to move, and the win still goes out.
void takeWinningDiscardIntoHand() {
    const model::SeatHand& hand = ownHand();
    const model::Table& table = model::state.table;
    forms::MainForm& f = *forms::mainForm;
    const int16_t image = session::state.lastInd;
    if (image < 0 || image >= 144) return;
    platform::Image& won = f.MJ_Image(image);
    const float lastLeft = f.MJ_Image(hand.mj(hand.firstConcealed + hand.concealedCount - 1).ind).left();
    won.setHeight(table.tileH(0));
    won.setWidth(table.tileW(0));
    won.setTop(hand.handY);
    won.setLeft(lastLeft + table.tileW(0));
    model::ShowTilePicture(image, flatFace(table.lastTile));
}

// Discards the tile the evaluator picks, closes the gap in the hand row and
// sorts the rest.
void discardChosenTile() {
    model::SeatHand& hand = ownHand();
    const int last = hand.firstConcealed + hand.concealedCount - 1;
    int16_t tile = ChooseDiscard();
    int slot = -1;
    for (int i = hand.firstConcealed; i <= last; ++i) {
        if ((hand.mj(i).value & 0xFF) == tile) {
            slot = i;
            break;
        }
    }
    if (slot == -1) {
        slot = last;
        tile = static_cast<int16_t>(hand.mj(slot).value & 0xFF);
    }
    session::state.lastInd = hand.mj(slot).ind;

    // The turn's one discard: nothing can discard again until the server
    // gives the own seat the turn anew.
    input::state.canDiscard = 0;
    input::SendDiscard(tile);
    model::state.table.lastSeat = 0;
    showDiscardAtCentre(session::state.lastInd, tile);

    setOwnTileSize(48, 78);
    const model::Table& table = model::state.table;
    forms::MainForm& f = *forms::mainForm;
    for (int k = slot; k <= last - 1; ++k) {
        hand.mj(k) = hand.mj(k + 1);
        f.MJ_Image(hand.mj(k).ind).move(static_cast<float>(table.tileW(0) * k + hand.handX), hand.handY);
    }
    model::SortHand(0, static_cast<int16_t>(hand.concealedCount - 1));
    hand.concealedCount = static_cast<int16_t>(hand.concealedCount - 1);
}

void followAfterChow() {
    if (input::state.chowLaid != 0) session::state.autoFollow = -1;
}

}  // namespace

void AutoPlaySimple() {
    endOnFailure([] {
        input::State& in = input::state;
        resetClaimControls(false);
        if (in.opSent == 0) {
            input::SendPass();
            in.opSent = -1;
        }
        if (dueToDiscard()) {
            model::SeatHand& hand = ownHand();
            in.canDiscard = 0;
            const model::TileSlot& drawn = hand.mj(hand.firstConcealed + hand.concealedCount - 1);
            input::SendDiscard(drawn.value);
            session::state.lastInd = drawn.ind;
            model::state.table.lastSeat = 0;
            showDiscardAtCentre(drawn.ind, drawn.value);
            hand.concealedCount = static_cast<int16_t>(hand.concealedCount - 1);
        }
        followAfterChow();
    });
}

void AutoPlaySmart() {
    endOnFailure([] {
        input::State& in = input::state;
        resetClaimControls(true);
        bool answered = false;
        auto mayAnswer = [&](int button) {
            return in.opOffered(button) == OFFERED && in.opSent == 0 && !answered;
        };

        if (mayAnswer(WIN)) {
            in.opSent = -1;
            answered = true;
            playClaimVoice("09.wav");
            setOwnTileSize(48, 78);
            if (!dueToDiscard()) takeWinningDiscardIntoHand();
            input::SendWin();
        }

        if (mayAnswer(KONG) && ListKongOptions() == 0 && HandIsPromising() != 0) {
            if (in.allowedOps & OP_CONCEALED_KONG) model::SortHand(0, ownHand().concealedCount);
            input::ChooseKong();
            // Only a kong that went out answers the offer; when none of the
            // hand's kongs can be sent, the pung, chow, pass and discard
            // below still get their turn.
            answered = in.opSent != 0;
        }

        if (mayAnswer(PUNG) && DecideClaim(2, model::state.table.lastTile) != 0) {
            in.opSent = -1;
            answered = true;
            playClaimVoice("02.wav");
            input::SendPung(state.claimFirst);
        }

        if (mayAnswer(CHOW) && DecideClaim(1, model::state.table.lastTile) != 0) {
            in.opSent = -1;
            answered = true;
            playClaimVoice("01.wav");
            in.chowChoice(0) = state.claimFirst;
            in.chowChoice(1) = state.claimSecond;
            input::SendChow(state.claimFirst, state.claimSecond);
        }

        if (in.opSent == 0) {
            input::SendPass();
            in.opSent = -1;
        }

        if (dueToDiscard() && !answered) discardChosenTile();
        followAfterChow();
    });
}

}  // namespace autoplay
