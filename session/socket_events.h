#pragma once
// The game socket's events and the keep-alive timer. The events only move
// bytes: received bytes go to the receive ring (or, while the proxy
// handshake runs, to the proxy buffer); framing is the receive pump's.
#include "platform/controls.h"

namespace session {

// Appends the bytes to the receive ring and arms the receive pump. A byte
// that would fill the ring completely is an overflow: the hall window is
// restored and the program ends.
void AppendToReceiveRing(const platform::Bytes& bytes);

// New bytes arrived: all of them go to the receive ring, or to the proxy
// while its handshake runs.
void Winsock1_DataArrival(long bytesTotal);
// The peer closed the connection: the socket is closed; the connection
// watch notices.
void Winsock1_Close();
// Every 5 s while on: queues an empty keep-alive with the own seat mask.
void TimerKeepAlive_Timer();

}  // namespace session
