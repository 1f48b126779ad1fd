#pragma once
// TEMPORARY: names of other folders that the automatic player calls and
// that are not built yet. Each moves to its owner's header when it lands,
// and this file and pending_calls.cpp go.
#include <cstdint>

namespace session {

// Operation kinds: value(0) of MSG_OPERATION, and the offer bits of MSG_TURN.
constexpr int16_t OP_PASS = 1;
constexpr int16_t OP_CHOW = 4;
constexpr int16_t OP_PUNG = 8;
constexpr int16_t OP_EXPOSED_KONG = 16;
constexpr int16_t OP_CONCEALED_KONG = 32;
constexpr int16_t OP_SINGLE_KONG = 64;
constexpr int16_t OP_WIN = 128;

}  // namespace session

namespace input {

// The own claim requests. Each prepares the new meld in the own hand
// record's free meld slots, queues its MSG_OPERATION and sets opSent.
// SendPung takes the claimed tile code, SendChow the hand slots of the two
// partner tiles, lower rank first.
void SendPung(int16_t tile);
void SendChow(int16_t first, int16_t second);
// Lists the kong options under allowedOps; while claimState is 3 (automatic
// play) it sends the first one by its kind and shows nothing. With no option
// it sends nothing (opSent stays as it was).
void ChooseKong();

}  // namespace input
