#pragma once
// The dealer-bet prompt of a hand start: 蹲庄 (Image1) for the dealer, 拉庄
// (Image2) for the others, 过 (Image3) for every seat, answered once with
// MSG_DEALER_BET (value(1) 1 a bet, 0 a pass) by a click or by the 8 s
// time-out of Timer1. The dispatcher opens it; a watcher's prompt closes
// without sending.
namespace input {

void Image1_Click();
void Image2_Click();
void Image3_Click();
void Timer1_Timer();

// The hand start's dealer-bet question asked again (the same hand start
// before its deal): an answer sent and not yet followed by the deal goes
// again as it was; a prompt still waiting stays; else the prompt opens anew.
// dealerSeat: the own seat deals this hand.
void AskDealerBetAgain(bool dealerSeat);

}  // namespace input
