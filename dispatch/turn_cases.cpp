// The cases of a turn: the seat that acts with the own claim offer and the
// turn countdown, the discards, and the operations the server accepted.
#include <string>

#include "autoplay/autoplay.h"
#include "dispatch/encodings.h"
#include "dispatch/hand_cases.h"
#include "dispatch/state.h"
#include "display/operate.h"
#include "display/side.h"
#include "input/requests.h"
#include "input/state.h"
#include "model/image_resource.h"
#include "model/sound.h"
#include "model/state.h"
#include "model/table.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "resources/forms/main_form.h"
#include "session/state.h"

namespace dispatch {

namespace {

constexpr int16_t discardSound = 2;

model::SeatHand& seatHand(int relative) { return model::state.table.custom(relative); }

// The claim button an offer bit lights and the lit picture's entry of
// picAction; -1 for the bit that names no operation.
struct OfferButton {
    int button;
    int litPicture;
};
OfferButton OfferOf(int bit) {
    switch (bit) {
    case display::OP_PASS:
        return {4, 16};
    case display::OP_CHOW:
        return {0, 1};
    case display::OP_PUNG:
        return {1, 4};
    case display::OP_EXPOSED_KONG:
    case display::OP_CONCEALED_KONG:
    case display::OP_SINGLE_KONG:
        return {2, 7};
    case display::OP_WIN:
        return {3, 13};
    default:
        return {-1, -1};
    }
}

bool IsKongBit(int bit) {
    return bit == display::OP_EXPOSED_KONG || bit == display::OP_CONCEALED_KONG || bit == display::OP_SINGLE_KONG;
}

// The suit index (0 honours to 3 dots) and rank of a tile code.
int SuitIndex(int16_t tile) { return model::BitToIndex(static_cast<uint8_t>((tile / 16) % 16)); }
int Rank(int16_t tile) { return tile % 16; }

// Counts copies of a tile as seen at the table. The table has cells for the
// ranks 1 to 9 only: a code with another rank (a malformed frame) is not
// counted.
void CountSeen(int16_t tile, int16_t copies) {
    const int suit = SuitIndex(tile), rank = Rank(tile);
    if (rank < 1 || rank > 9) return;
    int16_t& cell = state.seenTiles(suit)(rank);
    cell = static_cast<int16_t>(cell + copies);
}

void TakeOffer(forms::MainForm& f, const session::MessageInfo& info) {
    input::State& in = input::state;
    int ops = info.value(0) & 0xFF;
    in.opSent = 0;
    session::state.claimState = 0;
    for (int i = 0; i <= 4; ++i) in.opOffered(i) = 0;
    for (int k = 0; k <= 7; ++k) {
        const int bit = 1 << k;
        const bool set = (ops & 1) != 0;
        ops >>= 1;
        if (!set) continue;
        const OfferButton offer = OfferOf(bit);
        if (offer.button < 0) continue;
        platform::Image& button = f.Operation(offer.button);
        button.setEnabled(true);
        model::LoadResPicture(button, model::state.pictures.picAction(offer.litPicture));
        if (IsKongBit(bit)) in.allowedOps = info.value(0);
        in.opOffered(offer.button) = 2;
    }
}

void StartTurnCountdown(forms::MainForm& f) {
    session::State& s = session::state;
    s.timeLeft = s.turnTime;
    f.Number.setCaption(std::to_string(s.timeLeft));
    f.Number.setForeColor(platform::vbGreen);
    f.Number.setVisible(true);
    f.Time_Img.setVisible(true);
    f.Time_Img.zOrder(0);
    f.Number.zOrder(0);
    s.turnCountOn = true;
    s.turnCountTick = 0;
    // The countdown steps once a second of clock from now.
    s.turnMark = platform::clockSeconds();
}

}  // namespace

void OnTurn(session::MessageInfo& info) {
    forms::MainForm& f = *forms::mainForm;
    const model::SeatHand& own = seatHand(0);
    const bool ownTurn = (info.seat & 0xF) == (own.seatMask & 0xF);
    // The question answered already, asked again by the server after a
    // reconnect: the answer goes again if it was lost with the link, and
    // the table stays as the answer left it. Every other own turn is a new
    // offer, answered like any (by the player, the countdown or automatic
    // play), whatever became of the answer before: the server took neither
    // it nor its announcement, so what it showed on the table goes back.
    if (ownTurn && input::AnswerQuestionAskedAgain(info.value(0))) return;
    if (ownTurn) {
        if (session::state.watchMode == 0) {
            display::TakeBackOwnAnswer();
            input::ForgetAnswers();
        }
        input::NoteOfferTaken(info.value(0));
        TakeOffer(f, info);
        if (own.concealedCount > 0) {
            // The chow button stands with the others: the hand start hid all
            // five, and a chow offer must be there to be taken.
            for (int i = 0; i <= 4; ++i) {
                f.Operation(i).setVisible(true);
                f.Operation(i).zOrder(0);
            }
        }
        // A hand of 3n + 2 tiles discards (the remainder keeps the sign of
        // the count, so 0 and 1 never qualify).
        if ((own.concealedCount - 2) % 3 == 0) input::state.canDiscard = -1;
        if (own.concealedCount > 0) StartTurnCountdown(f);
    }
    if (session::state.autoFollow != 0 && input::state.autoHold == 0 && session::state.watchMode == 0) {
        autoplay::AutoPlaySimple();
        input::state.canDiscard = 0;
        session::state.turnCountOn = false;
        f.Time_Img.setVisible(false);
        f.Number.setVisible(false);
    }
}

void OnDiscard(session::MessageInfo& info) {
    if (model::state.sound.soundOn == -1) model::PlayWave(model::state.sound.soundFile(discardSound), 0);
    info.seat = static_cast<uint8_t>(info.seat & 0xF);
    const int16_t tile = info.value(3);
    if (session::state.watchMode != 0) {
        display::ShowDiscardWatch(info.seat, tile);
        return;
    }
    display::ShowDiscard(info.seat, tile);
    if (RelativeSeat(seatHand(0).seatMask, info.seat) == 0) display::SettleOwnDiscard(tile);

    if (info.value(0) == 3) {
        const int16_t r = RelativeSeat(seatHand(0).seatMask, info.seat);
        if (r >= 1) {
            forms::MainForm& f = *forms::mainForm;
            const float sx = model::state.table.scaleX, sy = model::state.table.scaleY;
            platform::Image& mark = f.tsSpeak(r - 1);
            switch (r) {
            case 1:
                mark.setTop(280 * sy);
                mark.setLeft(8 * sx);
                break;
            case 2:
                mark.setTop(f.Tou(2).top() + f.Tou(2).height() + 35 * sy);
                mark.setLeft(f.Tou(2).left() + f.Tou(2).width() * 0.8f);
                break;
            default:
                mark.setTop(280 * sy);
                mark.setLeft(936 * sx);
                break;
            }
            // The mark's picture names no resource: it keeps the empty one.
            model::LoadResPicture(mark, model::state.pictures.picMissing(r - 1));
            f.Speak(r - 1).setVisible(false);
            mark.zOrder(0);
            mark.setVisible(true);
            session::state.bubbleOn = -1;
            session::state.bubbleTick = 0;
            session::state.bubbleSeat = static_cast<int16_t>(r - 1);
        }
    }
    // Every number tile discarded, the own ones included, is seen.
    if (SuitIndex(tile) > 0) CountSeen(tile, 1);
}

void OnOperation(session::MessageInfo& info) {
    const int16_t kind = info.value(0);
    platform::Array<int16_t, 0, 2> tiles;
    for (int i = 0; i <= 2; ++i) tiles(i) = info.value(i + 1);
    if (session::state.watchMode != 0) {
        display::ApplyOperationWatch(kind, info.seat, tiles);
        return;
    }
    if (session::state.robotMode != 0) {
        // The automatic player weighs what the melds expose, honours too.
        switch (kind) {
        case display::OP_CHOW:
        case display::OP_PUNG:
            CountSeen(tiles(0), 1);
            CountSeen(tiles(1), 1);
            break;
        case display::OP_EXPOSED_KONG:
            CountSeen(tiles(2), 3);
            break;
        case display::OP_SINGLE_KONG:
            CountSeen(tiles(2), 1);
            break;
        default:
            break;
        }
    }
    display::ApplyOperation(kind, info.seat, tiles);
}

}  // namespace dispatch
