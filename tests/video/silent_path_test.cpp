// A relay path that dies in silence. The client's link reaches the real
// relay through a proxy which, at the cut, stops forwarding and stops reading
// both ways without closing anything (a Wi-Fi drop, a NAT that forgot the
// connection); connections made after the cut are carried again. Both ends
// must find the dead path by themselves: the relay frees the name, the link
// logs in again by its own back-off and asks for the seats again, and frames
// flow between the pair again, both ways. Real time, default time-outs.
#include <signal.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "tests/video/video_fixture.h"

namespace {

using relay::Bytes;
using testsupport::RelayPeer;
using testsupport::RelayStream;

// Forwards each connection to the relay. freeze() leaves every connection
// there is open, but carries and reads nothing of it any more (what comes
// stays in the system's buffers, unacknowledged once they are full);
// connections made later are carried.
class FreezingProxy {
public:
    explicit FreezingProxy(uint16_t to) : to_(to) {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* in = server_.nextPendingConnection()) open(in);
        });
    }
    ~FreezingProxy() {
        for (auto& p : pairs_) {
            p->context.reset();
            p->in->abort();
            p->out.abort();
        }
    }
    uint16_t port() const { return server_.serverPort(); }
    void freeze() {
        for (auto& p : pairs_) {
            p->context.reset();  // no handler runs for it any more
            p->in->setReadBufferSize(1);
            p->out.setReadBufferSize(1);
        }
    }

private:
    struct Pair {
        QTcpSocket* in = nullptr;
        QTcpSocket out;
        std::unique_ptr<QObject> context = std::make_unique<QObject>();
    };
    void open(QTcpSocket* in) {
        auto pair = std::make_unique<Pair>();
        Pair* p = pair.get();
        p->in = in;
        QObject* c = p->context.get();
        QObject::connect(in, &QIODevice::readyRead, c, [p] { p->out.write(p->in->readAll()); });
        QObject::connect(&p->out, &QIODevice::readyRead, c, [p] { p->in->write(p->out.readAll()); });
        QObject::connect(in, &QAbstractSocket::disconnected, c, [p] { p->out.disconnectFromHost(); });
        QObject::connect(&p->out, &QAbstractSocket::disconnected, c, [p] { p->in->disconnectFromHost(); });
        p->out.connectToHost(QStringLiteral("127.0.0.1"), to_);
        pairs_.push_back(std::move(pair));
    }

    uint16_t to_;
    QTcpServer server_;
    std::vector<std::unique_ptr<Pair>> pairs_;
};

class SilentPath : public testsupport::VideoFixture {
protected:
    void SetUp() override {
        VideoFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        relayProcess.setProgram(QStringLiteral(DORVANA_BINARY_DIR "/bin/video-relay"));
        relayProcess.setArguments({"--port", "0", "--log", QString::fromStdString(LogPath())});
        relayProcess.start();
        ASSERT_TRUE(relayProcess.waitForStarted(10000)) << relayProcess.program().toStdString();
        ASSERT_TRUE(relayProcess.waitForReadyRead(10000));
        const QString first = QString::fromUtf8(relayProcess.readLine()).trimmed();
        ASSERT_TRUE(first.startsWith(QLatin1String("listening "))) << first.toStdString();
        relayPort = static_cast<uint16_t>(first.mid(10).toInt());
    }
    void TearDown() override {
        VideoFixture::TearDown();
        if (relayProcess.state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(relayProcess.processId()), SIGTERM);
            if (!relayProcess.waitForFinished(10000)) relayProcess.kill();
        }
    }
    std::string LogPath() const { return dir.path().toStdString() + "/relay.log"; }
    std::string LogText() const {
        std::ifstream in(LogPath());
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    QTemporaryDir dir;
    QProcess relayProcess;
    uint16_t relayPort = 0;
};

TEST_F(SilentPath, BothEndsFindItTheNameIsFreedAndFramesFlowAgainBothWays) {
    forms::MainForm& w = f();
    FreezingProxy proxy(relayPort);

    // "left", seat 1's player, reaches the relay directly: it takes every
    // frame, pings, and sends a frame a fifth of a second in the slot that
    // links it with "me".
    RelayPeer left(relayPort);
    ASSERT_EQ(left.login("left"), relay::kLoggedIn);
    const Bytes fromLeft = Picture(Qt::darkRed, "left"), fromMe = Picture(Qt::darkBlue, "me");
    auto slotOfMe = [&] {
        for (uint8_t s = 1; s <= 3; ++s) {
            const auto [state, name] = left.slot(s);
            if (name == "me" && state >= 10) return s;
        }
        return uint8_t{0};
    };
    std::size_t leftGot = 0;
    left.onMessage = [&](const relay::Message& m) {
        if (m.type != relay::kFrame) return;
        left.ack(m.body.at(0));
        ++leftGot;
    };
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] {
        left.send(relay::kPing, {});
        if (const uint8_t s = slotOfMe()) left.frame(s, fromLeft);
        w.vcap1.onFrameCaptured(fromMe);  // the own camera
    });
    beat.start(200);

    auto meGot = [&] { return w.vshow1(1).shownCount(); };
    QElapsedTimer sinceCut;
    double clientNoticed = -1;
    int meAtNotice = 0;
    link().onStateChanged = [&](int16_t s) {
        if (s == platform::p2pDisconnected && sinceCut.isValid() && clientNoticed < 0) {
            clientNoticed = sinceCut.elapsed() / 1000.0;
            meAtNotice = meGot();
        }
        video::P2PSocket1_StateChanged(s);
    };
    video::RelayLogin("127.0.0.1", proxy.port(), 3, "me");
    ASSERT_TRUE(RelayStream::waitFor([&] { return leftGot > 0 && meGot() > 0; }, 30000))
        << leftGot << " frames to left, " << meGot() << " drawn for me\n" << LogText();

    proxy.freeze();
    sinceCut.start();
    double relayNoticed = -1, toLeft = -1, toMe = -1;
    std::size_t leftAtNotice = 0;
    // Frames counted once each end has let go of the dead path: none of
    // them can have come through it.
    const bool flowing = RelayStream::waitFor(
        [&] {
            const double t = sinceCut.elapsed() / 1000.0;
            if (relayNoticed < 0 && slotOfMe() == 0) {
                relayNoticed = t;
                leftAtNotice = leftGot;
            }
            if (toLeft < 0 && relayNoticed >= 0 && leftGot > leftAtNotice) toLeft = t;
            if (toMe < 0 && clientNoticed >= 0 && meGot() > meAtNotice) toMe = t;
            return toLeft >= 0 && toMe >= 0;
        },
        45000);
    beat.stop();
    link().onStateChanged = video::P2PSocket1_StateChanged;
    std::printf("[ silent path ] the relay noticed after %.1f s, the client after %.1f s; frames again me -> left "
                "after %.1f s, left -> me after %.1f s\n",
                relayNoticed, clientNoticed, toLeft, toMe);
    EXPECT_TRUE(flowing) << "within 45 s of the cut: frames to left " << toLeft << " s, to me " << toMe << " s\n"
                         << LogText();
    EXPECT_GE(relayNoticed, 0);
    EXPECT_GE(clientNoticed, 0);
    const QString log = QString::fromStdString(LogText());
    EXPECT_TRUE(log.contains(QRegularExpression(
        "me \\(127\\.0\\.0\\.1:\\d+\\) sent nothing for 15000 ms; connection closed\n")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QRegularExpression("link me slot \\d <-> left slot \\d closed\n"))) << log.toStdString();
    EXPECT_EQ(log.count(QRegularExpression("login me \\(")), 2) << log.toStdString();
}

}  // namespace
