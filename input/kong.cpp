#include "input/kong.h"

#include "input/kong.h"
#include "input/requests.h"
#include "session/frame_codec.h"
#include "input/requests.h"
#include "input/state.h"
#include "input/turn_controls.h"
#include "model/image_resource.h"
#include "model/state.h"
#include "model/voice_names.h"
#include "platform/failure.h"
#include "resources/forms/main_form.h"
#include "session/state.h"

namespace input {

namespace {

enum class KongKind { None, Single, Discard, Concealed };

// The option rows have five buttons; further options are listed but not shown.
constexpr int kShownOptions = 5;

void SendKong(KongKind kind, int16_t slot) {
    switch (kind) {
    case KongKind::Single: SendSingleKong(slot); break;
    case KongKind::Discard: SendExposedKong(slot); break;
    case KongKind::Concealed: SendConcealedKong(slot); break;
    case KongKind::None: break;
    }
}

void ShowOptionFace(platform::Image& img, int16_t tile) {
    const int16_t code =
        static_cast<int16_t>(144 + 9 * model::BitToIndex(static_cast<uint8_t>((tile / 16) & 0xF)) + (tile & 0xF) - 1);
    if (code < 0 || code > 224) return;
    model::LoadResPicture(img, model::state.pictures.picTile(code));
}

void ListAndOffer() {
    forms::MainForm& f = *forms::mainForm;
    const model::Table& table = model::state.table;
    const model::SeatHand& me = table.custom(0);
    const int fc = me.firstConcealed, end = fc + me.concealedCount;
    int n = 0;
    KongKind firstKind = KongKind::None;
    const auto add = [&](int slot, KongKind kind) {
        state.kongChoice(n) = static_cast<int16_t>(slot);
        if (n < kShownOptions) ShowOptionFace(f.Gang(n), me.mj(slot).value);
        if (n == 0) firstKind = kind;
        ++n;
    };

    if ((state.allowedOps & session::OP_SINGLE_KONG) != 0) {
        for (int i = 1; i <= me.meldEnd - 5; i += 3) {
            if (me.mj(i).typ != model::SLOT_PUNG) continue;
            for (int j = fc; j < end; ++j) {
                if (me.mj(j).value == me.mj(i).value) {
                    add(j, KongKind::Single);
                    break;
                }
            }
        }
    }
    if ((state.allowedOps & session::OP_EXPOSED_KONG) != 0) {
        for (int i = fc; i <= end - 3; ++i) {
            if (me.mj(i).value == me.mj(i + 2).value && me.mj(i).value == table.lastTile) {
                add(i, KongKind::Discard);
                break;
            }
        }
    }
    if ((state.allowedOps & session::OP_CONCEALED_KONG) != 0) {
        for (int i = fc; i <= end - 4; ++i)
            if (me.mj(i).value == me.mj(i + 3).value) add(i, KongKind::Concealed);
    }

    if (session::state.claimState == 3) {
        if (n > 0) SendKong(firstKind, state.kongChoice(0));
        return;
    }
    if (n == 1) {
        f.Operation(2).setVisible(false);
        SendKong(firstKind, state.kongChoice(0));
        return;
    }
    for (int i : {0, 1, 3, 4}) f.Operation(i).setVisible(false);
    for (int i = 0; i < n && i < kShownOptions; ++i) {
        platform::Image& gang = f.Gang(i);
        gang.setHeight(0.8f * table.tileH(0));
        gang.setWidth(0.8f * table.tileW(0));
        gang.setTop(f.Operation(0).top() - i * 0.8f * gang.height());
        gang.setLeft(f.Operation(3).left());
        gang.setVisible(true);
        gang.zOrder(0);
        gang.setEnabled(true);
    }
    StartHalfCountdown();
}

// Sends the kong of option k by the kind its tile makes under the offer;
// false when it fits none of them.
bool SendChosenKong(int16_t k) {
    const model::SeatHand& me = model::state.table.custom(0);
    const int end = me.firstConcealed + me.concealedCount;
    // An option that no longer names a concealed tile sends nothing.
    if (k < me.firstConcealed || k >= end) return false;
    const auto tileAt = [&](int slot) { return me.mj(slot).value; };
    const int16_t allowed = state.allowedOps;

    if ((allowed & session::OP_SINGLE_KONG) != 0) {
        PlayClaimVoice(model::kongVoiceSuffix);
        const int neighbour = k + 1 < end ? k + 1 : k - 1;
        if (neighbour < me.firstConcealed || tileAt(k) != tileAt(neighbour)) {
            state.kongChoice(0) = k;
            SendSingleKong(k);
            return true;
        }
    }
    if (k + 3 < end && (allowed & session::OP_CONCEALED_KONG) != 0 && tileAt(k + 3) == tileAt(k)) {
        PlayClaimVoice(model::kongVoiceSuffix);
        state.kongChoice(0) = k;
        SendConcealedKong(k);
        return true;
    }
    if (k + 2 < end && (allowed & session::OP_EXPOSED_KONG) != 0 && tileAt(k + 2) == tileAt(k)) {
        PlayClaimVoice(model::kongVoiceSuffix);
        state.kongChoice(0) = k;
        SendExposedKong(k);
        return true;
    }
    return false;
}

}  // namespace

void ChooseKong() {
    try {
        ListAndOffer();
    } catch (const platform::Failure&) {
        platform::endProgram();
    }
}

void Gang_Click(int16_t index) {
    if (index < 0 || index >= kShownOptions) return;
    if (session::state.claimState == 3 || session::state.turnRunning == 0) return;
    forms::MainForm& f = *forms::mainForm;
    session::state.turnCountOn = false;
    session::state.turnCountTick = 0;
    for (int i = 0; i < kShownOptions; ++i) {
        f.Gang(i).setEnabled(false);
        f.Gang(i).setVisible(false);
    }
    HideClaimButtons();

    // A tile that fits none of the offered kinds sends nothing; the countdown
    // then runs again so that the time-out answers the offer.
    if (!SendChosenKong(state.kongChoice(index))) StartHalfCountdown();
}

}  // namespace input
