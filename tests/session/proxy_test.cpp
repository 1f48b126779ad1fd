// The SOCKS5 handshake: against a scripted proxy that answers byte by byte
// as the test says (requests, split replies, trailing game data, each
// refusal), and through a real microsocks with user and password to the
// scripted game server.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <cstring>
#include <string>
#include <vector>

#include "dispatch/state.h"
#include "platform/gbk.h"
#include "resources/forms/main_form.h"
#include "session/hall_link.h"
#include "session/proxy.h"
#include "session/reconnect.h"
#include "session/socket_events.h"
#include "session/state.h"
#include "tests/support/frame_builder.h"
#include "tests/support/recording_hall.h"
#include "tests/support/scripted_server.h"
#include "tests/support/session_fixture.h"
#include "tests/session/silent_listener.h"

namespace {

using namespace session;
using testsupport::Bytes;
using testsupport::FrameBuilder;
using testsupport::WaitFor;

class Proxy : public testsupport::SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        model::state.hall.hallTitle = testsupport::TestHallTitle();
        auto& socket = forms::mainForm->Winsock1;
        socket.onDataArrival = Winsock1_DataArrival;
        socket.onClose = Winsock1_Close;
        state.proxyType = 5;
        state.proxyServer = {"127.0.0.1", proxy.port()};
        state.gameServer = {"10.1.2.3", 6000};
        SetUser("alice", "s3cret");
        const Bytes login = FrameBuilder(MSG_LOGIN).text(16, "player1").text(32, "key");
        std::memcpy(state.loginFrame.data(), login.data(), login.size());
    }
    static void SetUser(const std::string& user, const std::string& password) {
        state.proxyUser = user;
        state.proxyPassword = password;
        state.proxyUserLength = static_cast<uint8_t>(platform::characterCount(user));
        state.proxyPasswordLength = static_cast<uint8_t>(platform::characterCount(password));
    }
    static platform::SocketControl& Socket() { return forms::mainForm->Winsock1; }

    // What the proxy has received since the last call.
    Bytes Next(std::size_t count) {
        EXPECT_TRUE(WaitFor([&] { return proxy.received().size() >= seen + count; })) << "waiting for " << count;
        const Bytes& all = proxy.received();
        const std::size_t end = std::min(all.size(), seen + count);
        Bytes out(all.begin() + static_cast<long>(seen), all.begin() + static_cast<long>(end));
        seen = end;
        return out;
    }
    // Runs the handshake up to the CONNECT request (no authentication).
    void UpToConnect() {
        ConnectProxy(Socket());
        ASSERT_EQ(Next(4), (Bytes{5, 2, 0, 2}));
        proxy.send({5, 0});
        ASSERT_EQ(Next(10).size(), 10u);
    }
    static bool TunnelIsUp() { return state.tunnelUp == -1; }
    static Bytes LoginFrame() { return Bytes(state.loginFrame.begin(), state.loginFrame.end()); }
    static Bytes ReceiveRing(int from, int count) {
        Bytes out;
        for (int i = from; i < from + count; ++i) out.push_back(state.rings.recvRing(i));
        return out;
    }

    testsupport::RecordingHall hall;
    testsupport::ScriptedServer proxy{32768};  // the proxy's port above 32767 too
    std::size_t seen = 0;
};

TEST_F(Proxy, WithoutAuthenticationTheConnectRequestFollowsAndTheTunnelSendsTheLogin) {
    ConnectProxy(Socket());
    EXPECT_EQ(state.tunnelUp, 0) << "received bytes belong to the proxy now";
    EXPECT_EQ(state.linkActive, -1);
    EXPECT_TRUE(state.linkWatchOn);
    EXPECT_EQ(Next(4), (Bytes{0x05, 0x02, 0x00, 0x02}));

    proxy.send({0x05, 0x00});
    EXPECT_EQ(Next(10), (Bytes{0x05, 0x01, 0x00, 0x01, 0x0A, 0x01, 0x02, 0x03, 0x17, 0x70}));
    EXPECT_FALSE(forms::mainForm->TimerBong.enabled());

    proxy.send({0x05, 0x00, 0x00, 0x01, 127, 0, 0, 1, 0x1F, 0x90});
    ASSERT_TRUE(WaitFor(TunnelIsUp));
    EXPECT_EQ(Next(272), LoginFrame()) << "the login frame, raw";
    EXPECT_EQ(SysLine(0), "连接代理服务器成功！");
    EXPECT_TRUE(forms::mainForm->TimerBong.enabled());
    ASSERT_TRUE(hall.WaitForEntries(1));
    EXPECT_EQ(hall.log, (std::vector<std::string>{"0x303"}));
    EXPECT_EQ(state.rings.recvWrite, 0) << "the reply's address is not game data";
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Proxy, TheConnectRequestCarriesAPortAbove32767Whole) {
    state.gameServer = {"10.1.2.3", 40000};
    ConnectProxy(Socket());
    ASSERT_EQ(Next(4), (Bytes{0x05, 0x02, 0x00, 0x02}));
    proxy.send({0x05, 0x00});
    EXPECT_EQ(Next(10), (Bytes{0x05, 0x01, 0x00, 0x01, 0x0A, 0x01, 0x02, 0x03, 0x9C, 0x40}));
}

TEST_F(Proxy, UserAndPasswordGoOneByteACharacterWithTheirLengths) {
    struct Case {
        std::string user, password;
        Bytes request;
    };
    const std::vector<Case> cases = {
        {"alice", "s3cret", {1, 5, 'a', 'l', 'i', 'c', 'e', 6, 's', '3', 'c', 'r', 'e', 't'}},
        {"", "pw", {1, 0, 2, 'p', 'w'}},
        // A character that takes two bytes goes as 0; the length counts characters.
        {"名a", "", {1, 2, 0, 'a', 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        SetUser(c.user, c.password);
        ConnectProxy(Socket());
        ASSERT_TRUE(proxy.waitForClient());
        ASSERT_EQ(Next(4), (Bytes{5, 2, 0, 2}));
        proxy.send({5, 2});
        EXPECT_EQ(Next(c.request.size()), c.request);
        proxy.send({1, 0});
        EXPECT_EQ(Next(10)[0], 5) << "the CONNECT request follows an accepted password";
        EXPECT_EQ(state.proxyState, 6);
        proxy.closeClient();
        Socket().close();
    }
}

TEST_F(Proxy, RepliesAreJudgedOnlyOnceTheyAreWhole) {
    // Every reply byte by byte, the CONNECT reply with a domain name of the
    // proxy's own in place of an IPv4 address.
    ConnectProxy(Socket());
    ASSERT_EQ(Next(4).size(), 4u);
    proxy.sendInChunks({5, 2}, 1);
    ASSERT_EQ(Next(14).size(), 14u);
    proxy.sendInChunks({1, 0}, 1);
    ASSERT_EQ(Next(10).size(), 10u);
    Bytes reply = {5, 0, 0, 3, 9};
    for (char c : std::string("proxy.lan")) reply.push_back(static_cast<uint8_t>(c));
    reply.push_back(0x04);
    reply.push_back(0x38);
    proxy.sendInChunks(reply, 1);
    ASSERT_TRUE(WaitFor(TunnelIsUp));
    EXPECT_EQ(Next(272), LoginFrame());
    EXPECT_EQ(state.rings.recvWrite, 0);
    EXPECT_TRUE(boxes.empty());

    // A frame the server sends through the tunnel now reaches the ring whole.
    const Bytes frame = FrameBuilder(MSG_CHAT).text(16, "hi");
    proxy.sendInChunks(frame, 100);
    ASSERT_TRUE(WaitFor([] { return state.rings.recvWrite == 272; }));
    EXPECT_EQ(ReceiveRing(0, 272), frame);
}

TEST_F(Proxy, GameDataAfterTheLastReplyInTheSameChunkGoesToTheReceiveRing) {
    UpToConnect();
    const Bytes frame = FrameBuilder(MSG_LOGIN).values(3, 8, 0, 1).token(7, 9);
    Bytes chunk = {5, 0, 0, 1, 10, 0, 0, 1, 0x1F, 0x90};
    chunk.insert(chunk.end(), frame.begin(), frame.end());
    proxy.send(chunk);
    ASSERT_TRUE(WaitFor([] { return state.rings.recvWrite == 272; }));
    EXPECT_TRUE(TunnelIsUp());
    EXPECT_EQ(ReceiveRing(0, 272), frame);
    EXPECT_TRUE(state.recvOn) << "the receive pump is armed";
    EXPECT_EQ(state.proxyWrite, 0);
}

TEST_F(Proxy, EachRefusalShowsItsTextClosesTheSocketAndLeavesNoConnectingState) {
    struct Case {
        const char* name;
        Bytes methodReply;  // 5 2 leads to the password, 5 0 to the CONNECT
        Bytes secondReply;  // the password's or the CONNECT's answer
        Bytes thirdReply;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"no acceptable method", {5, 0xFF}, {}, {}, "请求代理失败！"},
        {"not SOCKS5", {4, 0}, {}, {}, "请求代理失败！"},
        {"password rejected", {5, 2}, {1, 1}, {}, "代理服务器用户验证失败！"},
        {"CONNECT refused", {5, 0}, {5, 5, 0, 1, 0, 0, 0, 0, 0, 0}, {}, "通过代理连接主站失败！"},
        {"unknown address type", {5, 0}, {5, 0, 0, 7, 0, 0}, {}, "通过代理连接主站失败！"},
        {"refused after the password", {5, 2}, {1, 0}, {5, 1}, "通过代理连接主站失败！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        seen = proxy.received().size();
        state.linkActive = -1;  // as the hall's connect request sets it
        ConnectProxy(Socket());
        ASSERT_TRUE(proxy.waitForClient());
        ASSERT_EQ(Next(4).size(), 4u);
        for (const Bytes* reply : {&c.methodReply, &c.secondReply, &c.thirdReply}) {
            if (reply->empty() || !boxes.empty()) break;
            const std::size_t before = proxy.received().size();
            proxy.send(*reply);
            // Either the next request comes or the box.
            ASSERT_TRUE(WaitFor([&] { return !boxes.empty() || proxy.received().size() > before; }));
            seen = proxy.received().size();
        }
        ASSERT_TRUE(WaitFor([&] { return !boxes.empty(); }));
        EXPECT_EQ(boxes, (std::vector<std::string>{": " + c.text}));
        EXPECT_EQ(Socket().state(), platform::sckClosed);
        EXPECT_EQ(state.tunnelUp, 0);
        EXPECT_EQ(state.linkActive, 0) << "the hall is not told 'reconnecting' for ever";
        EXPECT_FALSE(forms::mainForm->TimerBong.enabled());
        ASSERT_TRUE(proxy.waitForClientGone());
    }
    // The hall's leave-unless-busy request is answered as for an idle client.
    hall.log.clear();
    HallWindowProc(0, HM_SEATED, 0, 0);
    ASSERT_TRUE(hall.WaitForEntries(1));
    EXPECT_EQ(hall.log.back(), "0x400");
}

TEST_F(Proxy, AProxyThatNeverAcceptsTakesTheFailurePathAndASecondConnectWaitsForNone) {
    testsupport::SilentListener silent;
    state.proxyServer.port = silent.port();
    platform::setTimeScale(50);  // the 10 s bound passes in 0.2 s
    // A hall connect request handled inside the wait starts no second connect.
    int nested = 0;
    QTimer::singleShot(20, [&] {
        ++nested;
        ConnectProxy(Socket());
    });
    ConnectProxy(Socket());
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(boxes, (std::vector<std::string>{": 请求代理失败！"}));
    EXPECT_EQ(Socket().state(), platform::sckClosed);
    EXPECT_FALSE(state.proxyConnecting);
}

// A real SOCKS5 proxy, microsocks, with a user and a password, on a free
// port of 127.0.0.1, in front of the scripted game server.
class RealProxy : public Proxy {
protected:
    void SetUp() override {
        Proxy::SetUp();
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        socksPort = probe.serverPort();
        probe.close();
        microsocks.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        microsocks.start("microsocks", {"-i", "127.0.0.1", "-p", QString::number(socksPort), "-u", "dorvana", "-P",
                                        "pa55word"});
        ASSERT_TRUE(microsocks.waitForStarted(5000)) << "microsocks is installed by scripts/setup";
        ASSERT_TRUE(WaitFor([&] {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, socksPort);
            return s.waitForConnected(100);
        })) << "microsocks listens";
        state.proxyServer = {"127.0.0.1", socksPort};
        state.gameServer = {"127.0.0.1", game.port()};
        SetUser("dorvana", "pa55word");
    }
    void TearDown() override {
        microsocks.kill();
        microsocks.waitForFinished(5000);
        Proxy::TearDown();
    }
    bool BoxShown() const { return !boxes.empty(); }

    uint16_t socksPort = 0;
    QProcess microsocks;
    testsupport::ScriptedServer game;
};

TEST_F(RealProxy, TheLoginReachesTheServerAndItsFramesComeBack) {
    ConnectProxy(Socket());
    ASSERT_TRUE(game.waitForFrames(1)) << (boxes.empty() ? "" : boxes[0]);
    EXPECT_EQ(game.frames()[0], LoginFrame());
    EXPECT_TRUE(TunnelIsUp());
    EXPECT_EQ(SysLine(0), "连接代理服务器成功！");
    ASSERT_TRUE(hall.WaitForEntries(1));
    EXPECT_EQ(hall.log[0], "0x303");

    const Bytes reply = FrameBuilder(MSG_LOGIN).values(3, 8, 0, 1).token(1, 2);
    game.send(reply);
    ASSERT_TRUE(WaitFor([] { return state.rings.recvWrite == 272; }));
    EXPECT_EQ(ReceiveRing(0, 272), reply);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(RealProxy, AWrongPasswordIsRefused) {
    SetUser("dorvana", "wrong");
    ConnectProxy(Socket());
    ASSERT_TRUE(WaitFor([&] { return BoxShown(); }));
    EXPECT_EQ(boxes, (std::vector<std::string>{": 代理服务器用户验证失败！"}));
    EXPECT_EQ(Socket().state(), platform::sckClosed);
    EXPECT_FALSE(game.connected());
}

TEST_F(RealProxy, AProxyThatIsDownIsRefusedAtOnce) {
    microsocks.kill();
    microsocks.waitForFinished(5000);
    ConnectProxy(Socket());
    EXPECT_EQ(boxes, (std::vector<std::string>{": 请求代理失败！"}));
    EXPECT_EQ(Socket().state(), platform::sckClosed);
    EXPECT_EQ(state.linkActive, 0);
}

TEST_F(RealProxy, AServerThatRefusesBehindTheProxy) {
    game.stopListening();
    ConnectProxy(Socket());
    ASSERT_TRUE(WaitFor([&] { return BoxShown(); }));
    EXPECT_EQ(boxes, (std::vector<std::string>{": 通过代理连接主站失败！"}));
    EXPECT_EQ(Socket().state(), platform::sckClosed);
    EXPECT_EQ(state.tunnelUp, 0);
}

TEST_F(RealProxy, AReconnectAttemptSendsTheReconnectRequestThroughTheTunnel) {
    dispatch::state.sessionToken(0) = 0x5A;
    dispatch::state.sessionToken(1) = 0xA5;
    ReconnectToServer(state.loginFrame);
    EXPECT_FALSE(state.loginOn) << "through the proxy the handshake sends the frame";
    ASSERT_TRUE(game.waitForFrames(1)) << (boxes.empty() ? "" : boxes[0]);
    Bytes expected = LoginFrame();
    EXPECT_EQ(expected[3], MSG_RECONNECT);
    EXPECT_EQ(expected[260], 0x5A);
    EXPECT_EQ(expected[261], 0xA5);
    EXPECT_EQ(game.frames()[0], expected);
    EXPECT_TRUE(TunnelIsUp());
}

}  // namespace
