#include "session/proxy.h"

#include <algorithm>
#include <string>
#include <vector>

#include "model/hall_window.h"
#include "platform/clock.h"
#include "platform/failure.h"
#include "platform/gbk.h"
#include "platform/message_box.h"
#include "resources/forms/main_form.h"
#include "session/hall_link.h"
#include "session/scheduler.h"
#include "session/socket_events.h"
#include "session/state.h"

namespace session {

namespace {

using platform::skipFailure;

constexpr int proxyBufSize = 1024;

void ResetProxyBuffer() { state.proxyWrite = 0; }

// Drops the judged reply of n bytes; whatever followed it moves to the
// buffer's start, where the next reply is read.
void DropReply(int32_t n) {
    auto& buf = state.proxyBuf;
    for (int32_t i = n; i < state.proxyWrite; ++i) buf(i - n) = buf(i);
    state.proxyWrite -= n;
}

// A character of the user name or password as the one byte it takes in
// GBK; a character that takes two bytes is sent as 0.
uint8_t SingleByte(const std::string& character) {
    if (!platform::isSingleByteCharacter(character)) return 0;
    const std::string code = platform::toGbk(character);
    return code.size() == 1 ? static_cast<uint8_t>(code[0]) : 0;
}

void AppendText(platform::Bytes& request, const std::string& text, uint8_t length) {
    const auto characters = platform::utf8Characters(text);
    for (std::size_t i = 0; i < length; ++i)
        request.push_back(i < characters.size() ? SingleByte(characters[i]) : 0);
}

// The four numbers of a dotted IPv4 address; a part that is no number from
// 0 to 255 stays 0, and so does a missing one.
void AppendAddress(platform::Bytes& request, const std::string& host) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t dot = host.find('.', from);
        parts.push_back(host.substr(from, dot == std::string::npos ? std::string::npos : dot - from));
        if (dot == std::string::npos) break;
        from = dot + 1;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        uint8_t value = 0;
        if (i < parts.size()) {
            const std::string& p = parts[i];
            if (!p.empty() && p.size() <= 3 && std::all_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                const int n = std::stoi(p);
                if (n <= 255) value = static_cast<uint8_t>(n);
            }
        }
        request.push_back(value);
    }
}

// The end of a handshake that failed: its message, then the socket closed.
// Nothing keeps telling the hall that a connection is being opened.
void Fail(platform::SocketControl& socket, const char* text) {
    // No reply is awaited any more: bytes that come while the box is open
    // are not judged again.
    state.proxyState = 0;
    state.linkActive = 0;
    platform::messageBox(text, "", platform::MB_OK);
    skipFailure([&] { socket.close(); });
}

void TunnelUp(platform::SocketControl& socket) {
    forms::MainForm& f = *forms::mainForm;
    state.tunnelUp = -1;
    skipFailure([] { NotifyHall(HM_SEATED); });
    skipFailure([&] { f.Sysmsg(0).clear(); });
    skipFailure([&] { f.Sysmsg(0).addItem(proxyTunnelUp); });
    skipFailure([&] { socket.sendData(platform::Bytes(state.loginFrame.begin(), state.loginFrame.end())); });
    state.loginPending = false;
    LinkHeard();
    skipFailure([&] { f.TimerBong.setEnabled(true); });
}

// The length of the CONNECT reply in the buffer, once it can be told
// (0 while too few bytes are in; -1 for an address type SOCKS5 does not have).
int32_t ConnectReplyLength() {
    if (state.proxyWrite < 5) return 0;
    switch (state.proxyBuf(3)) {
    case 1: return 4 + 4 + 2;
    case 4: return 4 + 16 + 2;
    case 3: return 4 + 1 + state.proxyBuf(4) + 2;
    default: return -1;
    }
}

// Judges the reply at the buffer's start. Returns true when it was whole
// and the handshake moved on, so the next reply may already wait.
bool JudgeReply(platform::SocketControl& socket) {
    const auto& buf = state.proxyBuf;
    if (state.proxyWrite < 2) return false;
    const uint8_t b0 = buf(0), b1 = buf(1);
    switch (state.proxyState) {
    case 2:
        if (b0 != 5 || (b1 != 0 && b1 != 2)) {
            Fail(socket, proxyMethodFailed);
            return false;
        }
        DropReply(2);
        state.proxyState = b1 == 2 ? 3 : 5;
        SendProxyRequest(socket);
        return true;
    case 4:
        if (b0 != 1 || b1 != 0) {
            Fail(socket, proxyAuthFailed);
            return false;
        }
        DropReply(2);
        state.proxyState = 5;
        SendProxyRequest(socket);
        return true;
    case 6: {
        // A refusal is known from its first two bytes; success only once
        // the whole reply (with the proxy's bound address) is in, so none
        // of it reaches the game stream.
        const int32_t length = ConnectReplyLength();
        if (b0 != 5 || b1 != 0 || length < 0) {
            Fail(socket, proxyConnectFailed);
            return false;
        }
        if (length == 0 || state.proxyWrite < length) return false;
        DropReply(length);
        state.proxyState = 7;
        TunnelUp(socket);
        if (state.proxyWrite > 0) {
            const platform::Bytes rest(buf.begin(), buf.begin() + state.proxyWrite);
            ResetProxyBuffer();
            AppendToReceiveRing(rest);
        }
        return false;
    }
    default:
        return false;
    }
}

}  // namespace

void ConnectProxy(platform::SocketControl& socket) {
    // A connect that starts while another is under way (from a timer or a
    // hall message handled inside its wait or its message box) is skipped.
    if (state.proxyConnecting) return;
    struct Busy {
        Busy() { state.proxyConnecting = true; }
        ~Busy() { state.proxyConnecting = false; }
    } busy;

    state.tunnelUp = 0;
    skipFailure([&] {
        socket.remoteHost = state.proxyServer.host;
        socket.remotePort = state.proxyServer.port;
    });
    // Until the tunnel is up the link carries the handshake, and then the
    // login or reconnect request goes first.
    state.loginPending = true;
    skipFailure([&] { socket.connect(); });

    // The proxy has a while to accept; a refusal or an error ends the wait
    // at once.
    const double until = platform::clockSeconds() + proxyAcceptSeconds;
    while (socket.state() == platform::sckConnecting && platform::clockSeconds() < until) platform::processEvents();
    if (socket.state() != platform::sckConnected) {
        Fail(socket, proxyMethodFailed);
        return;
    }

    state.linkActive = -1;
    state.proxyState = 0;
    ResetProxyBuffer();
    state.proxyState = 1;
    skipFailure([&] { SendProxyRequest(socket); });
    LinkHeard();
    state.linkWatchOn = true;
    state.linkWatchTick = 0;
}

void SendProxyRequest(platform::SocketControl& socket) {
    platform::Bytes request;
    switch (state.proxyState) {
    case 1:
        request = {5, 2, 0, 2};
        state.proxyState = 2;
        break;
    case 3:
        request.push_back(1);
        request.push_back(state.proxyUserLength);
        AppendText(request, state.proxyUser, state.proxyUserLength);
        request.push_back(state.proxyPasswordLength);
        AppendText(request, state.proxyPassword, state.proxyPasswordLength);
        state.proxyState = 4;
        break;
    case 5: {
        request = {5, 1, 0, 1};
        AppendAddress(request, state.gameServer.host);
        const auto port = static_cast<uint16_t>(state.gameServer.port);
        request.push_back(static_cast<uint8_t>(port / 256));
        request.push_back(static_cast<uint8_t>(port % 256));
        state.proxyState = 6;
        break;
    }
    default:
        break;
    }
    if (!request.empty()) skipFailure([&] { socket.sendData(request); });
}

void HandleProxyReply(platform::SocketControl& socket) {
    while (JudgeReply(socket)) {
    }
}

void ProxyDataArrival(const platform::Bytes& chunk) {
    for (uint8_t b : chunk) {
        if (state.proxyWrite + 1 >= proxyBufSize) {
            model::RestoreHallWindow();
            platform::endProgram();
        }
        state.proxyBuf(state.proxyWrite) = b;
        state.proxyWrite += 1;
    }
    HandleProxyReply(forms::mainForm->Winsock1);
}

}  // namespace session
