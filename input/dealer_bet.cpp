#include "input/dealer_bet.h"

#include "input/requests.h"
#include "input/state.h"

#include "model/state.h"
#include "resources/forms/main_form.h"
#include "session/frame_codec.h"
#include "session/state.h"

namespace input {

namespace {

void SendDealerBet(int16_t bet) {
    if (session::state.watchMode != 0) return;
    if (!CanQueue(1)) return;
    session::MessageInfo info;
    info.itype = session::MSG_DEALER_BET;
    info.seat = model::state.table.custom(0).seatMask;
    info.value(1) = bet;
    session::QueueFrame(info);
    state.betSent = bet;
    state.betPumped = PumpCountOfLastQueued();
}

void HidePrompt() {
    forms::MainForm& f = *forms::mainForm;
    f.Image1.setVisible(false);
    f.Image2.setVisible(false);
    f.Image3.setVisible(false);
}

void Answer(int16_t bet) {
    forms::MainForm& f = *forms::mainForm;
    HidePrompt();
    f.Image1.setEnabled(false);
    f.Image2.setEnabled(false);
    f.Image3.setEnabled(false);
    SendDealerBet(bet);
    f.Timer1.setEnabled(false);
}

}  // namespace

void Image1_Click() { Answer(1); }
void Image2_Click() { Answer(1); }
void Image3_Click() { Answer(0); }

void Timer1_Timer() {
    HidePrompt();
    SendDealerBet(0);
    forms::mainForm->Timer1.setEnabled(false);
}

void AskDealerBetAgain(bool dealerSeat) {
    if (session::state.watchMode != 0) return;
    forms::MainForm& f = *forms::mainForm;
    if (state.betSent >= 0) {
        if (LostWithALink(state.betPumped)) SendDealerBet(state.betSent);
        return;
    }
    if (f.Timer1.enabled()) return;
    platform::Image& bet = dealerSeat ? f.Image1 : f.Image2;
    bet.setVisible(true);
    bet.setEnabled(true);
    f.Image3.setVisible(true);
    f.Image3.setEnabled(true);
    f.Timer1.setEnabled(true);
}

}  // namespace input
