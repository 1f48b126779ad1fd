#pragma once
// The module state of the table input folder: one struct, one global
// instance, reset by tests.
#include <cstdint>

#include "platform/array.h"

namespace input {

struct State {
    // -1 while the own seat may discard: set when the server gives the own
    // seat the turn with a hand of 3n + 2 tiles; cleared by a discard, the
    // claim buttons and the hand resets.
    int16_t canDiscard = 0;
    // -1 once a pass or a claim was queued for the current claim offer of
    // the own seat (the win request excepted); cleared by each own MSG_TURN.
    // The state of the answer itself (claimState) is the session's, beside
    // the turn countdown that sets it.
    int16_t opSent = 0;
    // The answer sent to the own seat's last question, kept until the server
    // announces what became of it, so that the same question asked again
    // (after the link was lost with the answer on it) gets the same answer:
    // discardSent the tile of the own discard request, 0 when none waits for
    // its announcement; claimSent the operation record of the last claim or
    // pass (kind in element 0, 0 when none; the tiles in 1 to 3).
    int16_t discardSent = 0;
    platform::Array<int16_t, 0, 3> claimSent;
    // The send pump's count of frames handed to the socket (session
    // framesPumped) once the last of those answers is handed over, 0 before
    // any: only an answer that went out on a link lost since is sent again;
    // one still waiting in the send ring, or on the link of today, reaches
    // the server as it is.
    uint64_t answerPumped = 0;
    // The bits (value(0)) of the last own MSG_TURN taken as a new offer, and
    // how many reconnects the server had taken back (linksTakenBack) when it
    // was taken, or when it was last asked again: only the first own turn
    // after a later reconnect can be the same question asked again.
    int16_t offerBits = 0;
    uint32_t offerLink = 0;
    uint32_t linksTakenBack = 0;
    // The dealer bet sent for the hand start under way (1 a bet, 0 a pass),
    // -1 none: kept until the deal; and the pump count of its frame, as
    // answerPumped, apart from it (a late bet must not pass for a turn's answer).
    int16_t betSent = -1;
    uint64_t betPumped = 0;
    // The offer per claim button (0 chow, 1 pung, 2 kong, 3 win, 4 pass):
    // 2 offered by the current own MSG_TURN, 0 not.
    platform::Array<int16_t, 0, 4> opOffered;
    // value(0) of the last own MSG_TURN that offered a kong kind, kept whole.
    int16_t allowedOps = 0;
    // -1 once the own seat has laid a chow in this hand; from the discard
    // after it the automatic player plays every turn (session autoFollow).
    // autoHold is tested with autoFollow and only ever 0. Both are cleared
    // when the walls of a hand are built.
    int16_t chowLaid = 0;
    int16_t autoHold = 0;
    // Hand slots of the chow options, two per option, the lower rank first;
    // entries 0 and 1 hold the chow that was sent, which the display reads
    // when the server confirms it.
    platform::Array<int16_t, 0, 5> chowChoice;
    // Hand slots of the kong options in the order found; entry 0 holds the
    // kong that was sent. Entries beyond the last one written keep older
    // values.
    platform::Array<int16_t, 0, 9> kongChoice;
    // The player pressed the ready button.
    int16_t readyClicked = 0;

    // The wall place whose image shows the indicator face up in a watcher's
    // table snapshot, written by the snapshot handling; -1 while no snapshot
    // has set it, and the end-of-hand reveal then leaves it out.
    int16_t wallMark = -1;

    // The Alt then C shortcut: element 0 once Alt was pressed, element 1
    // once C was; any other key clears both. One pair for the table's keys
    // (which open the chat window with it) and the chat window's list (which
    // closes it), so Alt on one and C on the other still count as the pair.
    platform::Array<int16_t, 0, 1> altKey;
    // The turn length in force when the boss key hid the table; the restore
    // of the window gives it back.
    int16_t turnTimeBeforeBoss = 8;
    // The sound settings rows (music, system sounds, effects, dialect)
    // switched an odd number of times since the dialog was last closed with
    // OK or Cancel: Cancel switches them back.
    platform::Array<int16_t, 0, 3> pendingRow;

    void reset() { *this = State{}; }
};

extern State state;

}  // namespace input
