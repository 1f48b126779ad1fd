// A path that dies without closing, beyond a forwarder or a SOCKS5 proxy:
// the client's own connection stays up (the forwarder's system answers its
// keep-alive probes) and only the silence tells. In a hand the client takes
// a link that has brought nothing for longer than any wait of the game as
// lost, closes it and reconnects; between hands, where the server may say
// nothing for as long as it likes, nothing is taken for silence; and time
// the client itself stood still is no silence of the path.
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/wiring.h"
#include "dispatch/state.h"
#include "platform/clock.h"
#include "resources/forms/frm_reconnect.h"
#include "resources/forms/main_form.h"
#include "session/proxy.h"
#include "session/rings.h"
#include "session/scheduler.h"
#include "session/state.h"
#include "tests/session/game_link.h"
#include "tests/support/frame_builder.h"
#include "tests/support/recording_hall.h"
#include "tests/support/scripted_server.h"
#include "tests/support/session_fixture.h"

namespace {

using namespace session;
using testsupport::Bytes;
using testsupport::FrameBuilder;
using testsupport::WaitFor;

// Carries each connection to the server, after a SOCKS5 handshake of its
// own when it plays a proxy (no authentication; the CONNECT request's
// address is not looked at). mute() leaves every connection there is open
// and goes on reading both of its ends, but carries nothing: what comes is
// thrown away, as by a proxy whose path beyond it died, whose system still
// answers the client's keep-alive probes. Connections made later are
// carried. It notes, in order, each connection it accepted ("open N") and
// each one whose client closed it ("closed N"); a close the system already
// holds when the next connection comes is noted before that one.
class MutingForwarder {
public:
    MutingForwarder(uint16_t to, bool socks) : to_(to), socks_(socks) {
        listener_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&listener_, &QTcpServer::newConnection, &listener_, [this] {
            while (QTcpSocket* in = listener_.nextPendingConnection()) open(in);
        });
    }
    ~MutingForwarder() {
        for (auto& p : pairs_) {
            p->in->disconnect();
            p->out.disconnect();
            p->in->abort();
            p->out.abort();
        }
    }
    uint16_t port() const { return listener_.serverPort(); }
    void mute() {
        for (auto& p : pairs_) p->muted = true;
    }
    // Bytes the forwarder's end of connection n writes to the client now,
    // straight into the system's buffers (no event is handled).
    void writeToClient(std::size_t n, const Bytes& bytes) {
        QTcpSocket* in = pairs_.at(n)->in;
        in->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        in->flush();
    }
    std::vector<std::string> events;

private:
    struct Pair {
        QTcpSocket* in = nullptr;
        QTcpSocket out;
        bool muted = false;
        bool tunnel = false;  // the handshake is over (at once without SOCKS)
        int step = 0;         // 0: the greeting comes, 1: the CONNECT request
        QByteArray handshake;
        bool closed = false;  // noted as closed by the client
    };

    // Whether the client has closed the connection, as the system has it
    // now (its end of stream or its reset), handled by the forwarder or not.
    static bool ClosedByClient(Pair* p) {
        const int fd = static_cast<int>(p->in->socketDescriptor());
        if (fd < 0) return true;
        char byte;
        const ssize_t got = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    }
    void NoteClosed(std::size_t n) {
        if (pairs_[n]->closed) return;
        pairs_[n]->closed = true;
        events.push_back("closed " + std::to_string(n));
    }

    // The length of the SOCKS5 request at the start of the buffer, 0 while
    // it cannot be told yet.
    static int RequestLength(const QByteArray& b, bool greeting) {
        if (greeting) return b.size() >= 2 ? 2 + static_cast<uint8_t>(b[1]) : 0;
        if (b.size() < 5) return 0;
        switch (b[3]) {
        case 1: return 10;
        case 3: return 7 + static_cast<uint8_t>(b[4]);
        default: return 22;
        }
    }

    void fromClient(Pair* p) {
        const QByteArray data = p->in->readAll();
        if (p->muted) return;
        if (p->tunnel) {
            p->out.write(data);
            return;
        }
        p->handshake += data;
        for (bool again = true; again && !p->tunnel;) {
            again = false;
            const bool greeting = p->step == 0;
            const int length = RequestLength(p->handshake, greeting);
            if (length == 0 || p->handshake.size() < length) return;
            p->handshake.remove(0, length);
            if (greeting) {
                p->in->write(QByteArray("\x05\x00", 2));
                p->step = 1;
                again = true;
            } else {
                p->in->write(QByteArray("\x05\x00\x00\x01\x7f\x00\x00\x01\x00\x01", 10));
                p->tunnel = true;
                p->out.write(p->handshake);
                p->handshake.clear();
            }
        }
    }

    void open(QTcpSocket* in) {
        auto pair = std::make_unique<Pair>();
        Pair* p = pair.get();
        p->in = in;
        p->tunnel = !socks_;
        const std::size_t n = pairs_.size();
        for (std::size_t k = 0; k < n; ++k)
            if (ClosedByClient(pairs_[k].get())) NoteClosed(k);
        events.push_back("open " + std::to_string(n));
        QObject::connect(in, &QIODevice::readyRead, in, [this, p] { fromClient(p); });
        QObject::connect(&p->out, &QIODevice::readyRead, &p->out, [p] {
            const QByteArray data = p->out.readAll();
            if (!p->muted) p->in->write(data);
        });
        QObject::connect(in, &QAbstractSocket::disconnected, in, [this, n] { NoteClosed(n); });
        p->out.connectToHost(QStringLiteral("127.0.0.1"), to_);
        pairs_.push_back(std::move(pair));
    }

    uint16_t to_;
    bool socks_;
    QTcpServer listener_;
    std::vector<std::unique_ptr<Pair>> pairs_;
};

// A frame the dispatcher takes in without acting on it: only its token counts.
Bytes Quiet(uint8_t a, uint8_t b) { return FrameBuilder(MSG_KEEPALIVE).seat(2).token(a, b); }

bool TokenIs(uint8_t a, uint8_t b) {
    return dispatch::state.sessionToken(0) == a && dispatch::state.sessionToken(1) == b;
}

class SilentPath : public testsupport::SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        server = std::make_unique<testsupport::ScriptedServer>();
        gamelink::WireGameLink(*server);
    }
    void TearDown() override {
        forms::mainForm->TimerBong.setEnabled(false);
        if (forms::frmReconnect.loaded()) {
            forms::frmReconnect->TimerReconnect.setEnabled(false);
            forms::frmReconnect->TimerCount.setEnabled(false);
        }
        SessionFixture::TearDown();
    }

    // Logged in through the forwarder (directly to it, or through it as a
    // proxy) and in a hand, with the scheduler running; the login frame has
    // reached the server.
    void LoggedInThrough(MutingForwarder& forwarder, bool proxy) {
        forms::MainForm& f = *forms::mainForm;
        if (proxy) {
            state.proxyType = 5;
            state.proxyServer = {"127.0.0.1", forwarder.port()};
            ConnectProxy(f.Winsock1);
        } else {
            state.gameServer = {"127.0.0.1", forwarder.port()};
            f.Winsock1.remoteHost = "127.0.0.1";
            f.Winsock1.remotePort = forwarder.port();
            f.Winsock1.connect();
            state.loginOn = true;
            state.loginTick = 0;
        }
        f.TimerBong.setEnabled(true);
        ASSERT_TRUE(server->waitForFrames(1));
        dispatch::state.inGame = -1;
        state.turnRunning = -1;
        ASSERT_TRUE(WaitFor([] { return state.linkWatchOn; }));
    }

    testsupport::RecordingHall hall;
    std::unique_ptr<testsupport::ScriptedServer> server;  // a fresh one for each case
};

// In the middle of a hand the path beyond the forwarder dies: both of its
// sockets stay open and it reads and throws away whatever comes. A frame
// the server sends meanwhile is lost; one the forwarder's end writes just as
// the client gives the link up comes too late to be taken. The client closes
// the old link, then reconnects naming the last frame it took in, and the
// frame lost with the path comes back.
TEST_F(SilentPath, AHandWhoseLinkCarriesNothingIsReconnectedAndLosesNothing) {
    for (const bool proxy : {false, true}) {
        SCOPED_TRACE(proxy ? "through a SOCKS5 proxy" : "through a forwarder");
        TearDown();
        SetUp();
        MutingForwarder forwarder(server->port(), proxy);
        ASSERT_NO_FATAL_FAILURE(LoggedInThrough(forwarder, proxy));
        const Bytes login = server->frames().at(0);
        platform::setTimeScale(25);

        // The last bytes the link brings came after this.
        const double lastSent = platform::clockSeconds();
        server->send(Quiet(0x30, 0x01));
        ASSERT_TRUE(WaitFor([] { return TokenIs(0x30, 0x01); }));
        forwarder.mute();
        server->send(Quiet(0x30, 0x02));  // lost with the path

        // Just before the client gives the link up, a frame of the old link
        // reaches its system, and then no event is handled until the
        // scheduler has closed the link.
        ASSERT_TRUE(WaitFor([] { return state.silentSeconds >= silenceLimit - 5; }, 120000));
        EXPECT_TRUE(forms::mainForm->Winsock1.state() == platform::sckConnected) << "not given up early";
        forwarder.writeToClient(0, Quiet(0x66, 0x66));
        for (int run = 0; run < 2000 && forms::mainForm->Winsock1.state() == platform::sckConnected; ++run) {
            TimerBong_Timer();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_NE(forms::mainForm->Winsock1.state(), platform::sckConnected) << "the silent link was not given up";
        EXPECT_GE(platform::clockSeconds() - lastSent, silenceLimit) << "given up only after the whole limit";

        // The reconnect request names the last frame taken in.
        ASSERT_TRUE(server->waitForFrames(2, 60000)) << "no reconnect";
        Bytes request = login;
        request[3] = MSG_RECONNECT;
        request[260] = 0x30;
        request[261] = 0x01;
        EXPECT_EQ(server->frames().at(1), request) << testsupport::Hex(server->frames().at(1), 0, 40);
        EXPECT_EQ(forwarder.events, (std::vector<std::string>{"open 0", "closed 0", "open 1"}))
            << "the old link is closed before the new one is opened";
        EXPECT_TRUE(boxes.empty());

        // The server answers and sends again what the path lost; then play goes on.
        server->send(FrameBuilder(MSG_RECONNECT_RESULT).value(3, 1).token(0x30, 0x01));
        server->send(Quiet(0x30, 0x02));
        ASSERT_TRUE(WaitFor([] { return TokenIs(0x30, 0x02); }));
        EXPECT_NE(state.turnRunning, 0) << "the session is live again";
        server->send(Quiet(0x30, 0x03));
        ASSERT_TRUE(WaitFor([] { return TokenIs(0x30, 0x03) && RecvWaiting(state.rings) == 0; }));
        EXPECT_EQ(forms::mainForm->Winsock1.state(), platform::sckConnected);
        EXPECT_NE(dispatch::state.inGame, 0) << "still in the hand";
        EXPECT_EQ(server->frames().size(), 2u) << "one reconnect";
    }
}

// Where the server may rightly say nothing (a score board, a table waiting
// for the ready messages, before the first hand), a silence twice the limit
// is no lost link; and time the client itself stood still (a blocking pause
// longer than the limit, while the server said nothing) is no silence of the
// path: the frame that follows it is taken on the same link.
TEST_F(SilentPath, NothingIsTakenForSilenceBetweenHandsOrWhileTheClientStoodStill) {
    struct Case {
        const char* name;
        bool inHand;
        double blockSeconds;  // game seconds the client blocks, silent meanwhile
        double quietSeconds;  // game seconds it then runs, silent
    };
    const Case cases[] = {
        {"between hands", false, 0, 2 * silenceLimit},
        {"in a hand, after a blocking pause", true, 2 * silenceLimit, silenceLimit / 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        MutingForwarder forwarder(server->port(), false);
        ASSERT_NO_FATAL_FAILURE(LoggedInThrough(forwarder, false));
        dispatch::state.inGame = c.inHand ? -1 : 0;
        platform::setTimeScale(40);
        server->send(Quiet(0x30, 0x01));
        ASSERT_TRUE(WaitFor([] { return TokenIs(0x30, 0x01); }));

        platform::blockMilliseconds(c.blockSeconds * 1000);
        const double from = platform::clockSeconds();
        ASSERT_TRUE(WaitFor([&] { return platform::clockSeconds() >= from + c.quietSeconds; }, 120000));
        server->send(Quiet(0x30, 0x02));
        ASSERT_TRUE(WaitFor([] { return TokenIs(0x30, 0x02) || forms::mainForm->Winsock1.state() != platform::sckConnected; },
                            60000));
        EXPECT_TRUE(TokenIs(0x30, 0x02)) << "the frame after the quiet came on the same link";
        EXPECT_EQ(forms::mainForm->Winsock1.state(), platform::sckConnected);
        EXPECT_FALSE(forms::frmReconnect.loaded());
        EXPECT_EQ(forwarder.events, (std::vector<std::string>{"open 0"}));
        EXPECT_EQ(server->frames().size(), 1u) << "nothing but the login";
    }
}

}  // namespace
