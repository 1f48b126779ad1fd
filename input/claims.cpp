#include "input/claims.h"

#include "input/kong.h"
#include "input/requests.h"
#include "session/frame_codec.h"
#include "input/chow.h"
#include "input/kong.h"
#include "input/requests.h"
#include "input/state.h"
#include "input/turn_controls.h"
#include "model/sound.h"
#include "model/state.h"
#include "model/voice_names.h"
#include "model/table.h"
#include "resources/forms/main_form.h"
#include "session/state.h"

namespace input {

namespace {

constexpr int kChow = 0, kPung = 1, kKong = 2, kWin = 3, kPass = 4;

void HideClaimButtonsBut(int keep) {
    forms::MainForm& f = *forms::mainForm;
    for (int i = 0; i <= 4; ++i)
        if (i != keep) f.Operation(i).setVisible(false);
}

void TablePass(int button) {
    if (session::state.turnRunning == 0 || button != 2) return;
    if (!forms::mainForm->Operation(kPass).visible() || session::state.claimState > 0) return;
    if (session::state.watchMode != 0) return;
    session::state.claimState = 2;
    HideClaimButtons();
    if (!HandMustDiscard()) StopTurnCountdown();
    if (state.opSent == 0 && SendPass()) state.opSent = -1;
    RestClaimButtons(true);
    session::state.claimState = 1;
}

}  // namespace

void Operation_Click(int16_t index) {
    if (index < 0 || index > 4) return;
    if (state.opOffered(index) < 2 || session::state.turnRunning == 0 || session::state.claimState > 0) return;
    if (session::state.watchMode != 0) return;
    forms::MainForm& f = *forms::mainForm;
    session::state.claimState = 2;
    state.opOffered.fill(0);
    f.Operation(index).setEnabled(false);
    if (index < kPass) StopTurnCountdown();
    SetOwnTileSize(48, 78);
    session::state.timeouts = 0;

    const int16_t claimed = model::state.table.lastTile;
    switch (index) {
    case kChow:
        state.canDiscard = 0;
        HideClaimButtonsBut(kChow);
        PlayClaimVoice(model::chowVoiceSuffix);
        if (model::state.sound.soundOn == -1) model::SetWaveVolume(3000);
        ChooseChow(claimed);
        break;
    case kPung:
        state.canDiscard = 0;
        HideClaimButtons();
        PlayClaimVoice(model::pungVoiceSuffix);
        // A hand without the pair sends nothing; the countdown runs again so
        // that the time-out still answers the offer.
        if (FindPair(claimed) < 0) StartHalfCountdown();
        else SendPung(claimed);
        break;
    case kKong:
        state.canDiscard = 0;
        HideClaimButtonsBut(kKong);
        if ((state.allowedOps & session::OP_CONCEALED_KONG) != 0)
            model::SortHand(0, model::state.table.custom(0).concealedCount);
        ChooseKong();
        break;
    case kWin:
        state.canDiscard = 0;
        SendWin();
        PlayClaimVoice(model::winVoiceSuffix);
        HideClaimButtons();
        break;
    case kPass:
        HideClaimButtons();
        if (!HandMustDiscard()) StopTurnCountdown();
        if (state.opSent == 0 && SendPass()) state.opSent = -1;
        break;
    }
    RestClaimButtons(true);
    session::state.claimState = 1;
}

void Pic1_MouseUp(int button) { TablePass(button); }
void Pic2_MouseUp(int button) { TablePass(button); }

}  // namespace input
