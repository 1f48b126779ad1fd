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
constexpr int sckError = 9;

class SocketControl {
public:
    SocketControl(Container& container, std::string name);
    ~SocketControl();
    SocketControl(const SocketControl&) = delete;
    SocketControl& operator=(const SocketControl&) = delete;

    std::string remoteHost;
    int32_t remotePort = 0;

    // Starts connecting to remoteHost:remotePort; the state becomes 6, then
    // 7 once connected or 9 when the connection fails.
    void connect();
    void close();
    int state() const;

    // Sends the bytes; a failure of kind Network when not connected.
    void sendData(const Bytes& data);
    // Takes up to maxBytes of what has arrived (everything when maxBytes < 0).
    Bytes getData(long maxBytes = -1);
    long bytesReceived() const;

    std::function<void()> onConnect;
    std::function<void(long bytesTotal)> onDataArrival;
    // The peer closed the connection (state 0 afterwards... or 9 on error).
    std::function<void()> onClose;
    std::function<void(int number, const std::string& description)> onError;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string name_;
};

}  // namespace platform
