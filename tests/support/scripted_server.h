#pragma once
// A scripted game server on 127.0.0.1 for session and dispatcher tests: it
// accepts one client at a time, records every byte and every whole frame the
// client sends, and sends what the test gives it, whole or in chunks of any
// size. Waiting is by event (the Qt event loop runs until the condition
// holds), with a generous limit that only a failing test reaches.
#include <QTcpServer>
#include <QTcpSocket>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/socket_control.h"
#include "tests/support/frame_builder.h"

namespace testsupport {

// How long a wait for something that is bound to come may take before the
// test gives up: generous, for a busy machine (a wait that succeeds returns
// as soon as its condition holds).
inline constexpr int generousMs = 30000;

class ScriptedServer {
public:
    // Listens on a free port of 127.0.0.1 that the system picks; given a
    // lowest port, on a free one from there to 65535 (for clients that must
    // reach a port above 32767 whatever the system's range of free ports).
    explicit ScriptedServer(int lowestPort = 0);
    ~ScriptedServer();

    uint16_t port() const;

    // True once a client is connected (waits for it).
    bool waitForClient(int timeoutMs = generousMs);
    bool connected() const;

    // Every byte received from the current and earlier clients, and the
    // whole frames among them, in order.
    const Bytes& received() const { return received_; }
    std::vector<Bytes> frames() const;
    // Waits until at least n whole frames have come in.
    bool waitForFrames(std::size_t n, int timeoutMs = generousMs);
    // Forgets what was received so far.
    void clearReceived() { received_.clear(); }

    // Sends the bytes to the client, whole or in pieces of chunkSize bytes,
    // each written and flushed on its own.
    void send(const Bytes& bytes);
    void sendInChunks(const Bytes& bytes, std::size_t chunkSize);

    // Closes the client's connection (the client sees the peer close).
    void closeClient();
    // Waits until the client has closed its side.
    bool waitForClientGone(int timeoutMs = generousMs);
    // Stops accepting; a client that connects now is refused.
    void stopListening();

    // Called with each chunk as it arrives.
    std::function<void(const Bytes&)> onReceived;

private:
    QTcpServer server_;
    QPointer<QTcpSocket> client_;
    Bytes received_;
    bool clientGone_ = false;
};

// Runs the event loop until the condition holds or the time is up.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = generousMs);

// Connects the client's socket to the server and waits until both ends have
// the connection; a fatal test failure when either does not.
void ConnectToServer(platform::SocketControl& socket, ScriptedServer& server);

}  // namespace testsupport
