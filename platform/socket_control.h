#pragma once
// The TCP socket control of the main window: one connection, events on the
// UI thread, as the client's session code expects of it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/controls.h"

namespace platform {

constexpr int sckClosed = 0;
constexpr int sckConnecting = 6;
constexpr int sckConnected = 7;
constexpr int sckClosing = 8;  // the peer closed; close() brings it to 0
constexpr int sckError = 9;

// Error numbers handed to onError, as the session's messages know them.
constexpr int sckConnectionRefused = 10061;
constexpr int sckTimedOut = 10060;
constexpr int sckHostUnreachable = 10065;
constexpr int sckConnectionReset = 10054;
constexpr int sckHostNotFound = 11001;
constexpr int sckNetworkError = 10050;

class SocketControl {
public:
    SocketControl(Container& container, std::string name);
    ~SocketControl();
    SocketControl(const SocketControl&) = delete;
    SocketControl& operator=(const SocketControl&) = delete;

    const std::string& name() const { return name_; }

    std::string remoteHost;
    int32_t remotePort = 0;

    // Starts connecting to remoteHost:remotePort; the state becomes 6, then
    // 7 (onConnect) once connected, or 9 (onError) when the connection fails.
    // A connection still open, or one in the error state, is dropped first
    // without events. Once connected, the system probes the connection when
    // it is idle: a peer that vanished without closing fails it (onError)
    // about 25 s after its last sign of life (shortened by the time scale).
    void connect();
    // Closes at once: state 0, whatever was received and not taken is
    // dropped, no event follows. What sendData handed over before is written
    // out first as far as the system takes it without waiting.
    void close();
    int state() const;

    // Sends the bytes; a failure of kind Network when not connected.
    void sendData(const Bytes& data);
    // Takes up to maxBytes of what has arrived (everything when maxBytes < 0).
    Bytes getData(long maxBytes = -1);
    // Bytes arrived and not yet taken.
    long bytesReceived() const;

    std::function<void()> onConnect;
    // New bytes arrived; bytesTotal is everything waiting to be taken.
    std::function<void(long bytesTotal)> onDataArrival;
    // The peer closed the connection: the state is 8 until close() is called.
    std::function<void()> onClose;
    // The connection failed or broke: the state is 9 until close() or connect().
    std::function<void(int number, const std::string& description)> onError;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string name_;
};

}  // namespace platform
