#include "platform/p2p_socket.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "platform/clock.h"
#include "platform/relay_protocol.h"
#include "platform/widgets_internal.h"

namespace platform {

namespace {

struct SlotInfo {
    std::string name;
    int16_t state = 0;
};

// Milliseconds of a clock that runs on while the machine is suspended: a
// suspend is the longest stand-still of all, and the relay's clock ran on.
qint64 bootMilliseconds() {
    timespec t{};
#ifdef CLOCK_BOOTTIME
    if (::clock_gettime(CLOCK_BOOTTIME, &t) != 0)
#endif
        ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<qint64>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

struct P2PSocket::Impl {
    P2PSocket& owner;
    QPointer<QTcpSocket> socket;
    relay::Reader reader;
    std::string loginName;
    std::vector<SlotInfo> slotTable;  // index 0 unused
    bool delivering = false;
    // Keep-alive: once logged in the link pings the relay every
    // relay::kPingEvery ms, and the relay answers; a connection that brought
    // nothing for relay::kPeerSilence ms (from the start of the attempt on,
    // so a login left unanswered counts too) is lost. Looked at once a
    // second; time scaled like every timer.
    static constexpr int kTicksPerPing = relay::kPingEvery / 1000;
    QTimer keepAlive;
    qint64 heardAt = 0;    // when the last bytes came (bootMilliseconds)
    qint64 tickedAt = 0;   // the last tick
    // The last message to the relay before any stand-still not yet judged:
    // what the program writes as it wakes (acknowledgements of the peers'
    // frames that waited in the socket) came too late for the relay.
    qint64 wroteAt = 0;
    qint64 wroteWakingAt = 0;  // the last message written after it, before the tick
    qint64 stalledMs = 0;  // since heardAt, time the program itself stood still
    int ticks = 0;
    bool loggedIn = false;
    // The last loss came of standing still: see P2PSocket::lostStandingStill.
    bool lostStandingStill = false;
    // While connectToHost runs: a failure the system reports at once (no
    // route to the relay as the machine wakes) is reported from the event
    // loop, never inside the login, so that a handler that logs in again
    // never runs inside the attempt that failed.
    bool inConnect = false;
    bool failedInConnect = false;

    explicit Impl(P2PSocket& o) : owner(o) {
        QObject::connect(&keepAlive, &QTimer::timeout, &keepAlive, [this] { tick(); });
    }
    ~Impl() { drop(); }

    void startKeepAlive() {
        loggedIn = false;
        lostStandingStill = false;
        ticks = 0;
        stalledMs = 0;
        keepAlive.start(scaledMilliseconds(1000));
        heardAt = tickedAt = wroteAt = wroteWakingAt = bootMilliseconds();
    }

    // Whether the program stood still (a suspend, a starved or blocked
    // process) until the relay had heard nothing from it for as long as the
    // relay waits for a sign of life: the relay has dropped the name by now,
    // whatever the path did meanwhile.
    // The stand-still is the keep-alive's own: ticks that did not come. What
    // the relay heard last is the last write before it.
    bool stillUnjudged(qint64 now) const { return keepAlive.isActive() && now - tickedAt > 2 * keepAlive.interval(); }
    bool droppedWhileStill(qint64 now) const {
        return loggedIn && stillUnjudged(now) && now - wroteAt >= scaledMilliseconds(relay::kRelaySilence);
    }

    void tick() {
        if (!socket) {
            keepAlive.stop();
            return;
        }
        const qint64 now = bootMilliseconds();
        if (droppedWhileStill(now)) {
            lostStandingStill = true;
            lost();
            return;
        }
        // Time the program itself stood still (a long blocking pause, a
        // loaded machine) is not the path's silence: what comes meanwhile
        // waits, unread, in the system's buffers.
        const qint64 gap = now - tickedAt, interval = keepAlive.interval();
        tickedAt = now;
        // Judged: what was written as the program woke reached the relay.
        wroteAt = std::max(wroteAt, wroteWakingAt);
        if (gap > 2 * interval) stalledMs += gap - interval;
        if (now - heardAt - stalledMs >= scaledMilliseconds(relay::kPeerSilence)) {
            lost();
            return;
        }
        if (loggedIn && ++ticks % kTicksPerPing == 0) write(relay::kPing, {});
    }

    bool inRange(int16_t slot) const { return slot >= 1 && static_cast<std::size_t>(slot) < slotTable.size(); }

    void drop() {
        keepAlive.stop();
        loggedIn = false;
        reader.clear();
        QTcpSocket* s = socket.data();
        socket.clear();
        if (!s) return;
        QObject::disconnect(s, nullptr, nullptr, nullptr);
        s->abort();
        s->deleteLater();
    }

    void clearSlots() {
        for (SlotInfo& s : slotTable) s = SlotInfo{};
    }

    void write(uint8_t type, const relay::Bytes& body) {
        QTcpSocket* s = socket.data();
        if (!s || s->state() != QAbstractSocket::ConnectedState) return;
        const relay::Bytes m = relay::encode(type, body);
        s->write(reinterpret_cast<const char*>(m.data()), static_cast<qint64>(m.size()));
        const qint64 now = bootMilliseconds();
        (stillUnjudged(now) ? wroteWakingAt : wroteAt) = now;
    }

    void stateChanged(int16_t state) {
        if (owner.onStateChanged) guardEvent([&] { owner.onStateChanged(state); });
    }

    void connected() {
        relay::Bytes body{static_cast<uint8_t>(slotTable.size() - 1)};
        body.insert(body.end(), loginName.begin(), loginName.end());
        write(relay::kLogin, body);
    }

    void lost() {
        if (inConnect) {
            failedInConnect = true;
            return;
        }
        // A close that comes as the program wakes may be seen before the tick.
        if (droppedWhileStill(bootMilliseconds())) lostStandingStill = true;
        drop();
        clearSlots();
        stateChanged(p2pDisconnected);
    }

    void readyRead() {
        QTcpSocket* s = socket.data();
        if (!s) return;
        const QByteArray data = s->readAll();
        if (!data.isEmpty()) {
            heardAt = bootMilliseconds();
            stalledMs = 0;
        }
        reader.append(reinterpret_cast<const uint8_t*>(data.constData()), static_cast<std::size_t>(data.size()));
        // A handler that lets events in (a wait) may bring more bytes: they
        // are queued, and the loop already running takes them in order.
        if (delivering) return;
        delivering = true;
        while (socket) {
            std::optional<relay::Message> m = reader.next();
            if (!m) break;
            take(*m);
        }
        delivering = false;
        if (reader.bad()) lost();
    }

    // One message from the relay. Anything malformed is left aside: the
    // relay is trusted no further than the bounds of the slotTable.
    void take(const relay::Message& m) {
        const relay::Bytes& b = m.body;
        if (m.type == relay::kState) {
            if (b.size() != 1) return;
            loggedIn = b[0] == relay::kLoggedIn;
            stateChanged(static_cast<int16_t>(b[0]));
            return;
        }
        // A pong has done its part by arriving.
        if (m.type == relay::kPong) return;
        if (b.empty() || !inRange(b[0])) return;
        const int16_t slot = b[0];
        switch (m.type) {
        case relay::kSlot:
            if (b.size() < 2) return;
            slotTable[static_cast<std::size_t>(slot)].state = b[1];
            slotTable[static_cast<std::size_t>(slot)].name.assign(b.begin() + 2, b.end());
            break;
        case relay::kVideoRequest:
            if (b.size() != 2) return;
            if (owner.onVideoRequest) guardEvent([&] { owner.onVideoRequest(slot, b[1]); });
            break;
        case relay::kFrame: {
            const Bytes frame(b.begin() + 1, b.end());
            // The frame is taken (and acknowledged) whether it is passed on
            // or not: the relay counts what waits here, not what is drawn.
            if (frame.size() <= relay::kMaxFrame && owner.onDataArrival)
                guardEvent([&] { owner.onDataArrival(slot, frame); });
            write(relay::kAck, {static_cast<uint8_t>(slot)});
            break;
        }
        default:
            // Formats and parameters of the peers' cameras are not used here.
            break;
        }
    }
};

P2PSocket::P2PSocket(Container& container, std::string name)
    : Control(container, std::move(name)), impl_(std::make_unique<Impl>(*this)) {
    attach(new ControlWidget(this, container.area()));
    setVisible(false);
}

P2PSocket::~P2PSocket() = default;

void P2PSocket::setUserCount(int16_t count) {
    if (count < 1 || count > static_cast<int16_t>(relay::kMaxSlots))
        fail(FailureKind::InvalidCall, name() + ": invalid user count " + std::to_string(count));
    userCount_ = count;
    impl_->slotTable.assign(static_cast<std::size_t>(count) + 1, {});
}

int32_t P2PSocket::relayPort(int32_t given) {
    if (const char* env = std::getenv("DORVANA_VIDEO_PORT")) {
        char* end = nullptr;
        const long port = std::strtol(env, &end, 10);
        if (end && *end == 0 && port > 0 && port <= 65535) return static_cast<int32_t>(port);
    }
    return given;
}

void P2PSocket::login(const std::string& name) {
    if (userCount_ < 1) setUserCount(1);
    impl_->drop();
    impl_->clearSlots();
    impl_->loginName = name.substr(0, relay::kMaxName);
    const int32_t port = relayPort(serverPort);
    if (port <= 0 || port > 65535) fail(FailureKind::InvalidCall, this->name() + ": invalid server port");
    auto* s = new QTcpSocket();
    impl_->socket = s;
    Impl* impl = impl_.get();
    s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    QObject::connect(s, &QAbstractSocket::connected, s, [impl] { impl->connected(); });
    QObject::connect(s, &QIODevice::readyRead, s, [impl] { impl->readyRead(); });
    QObject::connect(s, &QAbstractSocket::disconnected, s, [impl] { impl->lost(); });
    QObject::connect(s, &QAbstractSocket::errorOccurred, s, [impl](QAbstractSocket::SocketError) {
        if (impl->socket && impl->socket->state() != QAbstractSocket::ConnectedState) impl->lost();
    });
    // A new attempt: whatever the last loss came of, this one's is its own.
    impl_->startKeepAlive();
    impl_->inConnect = true;
    impl_->failedInConnect = false;
    s->connectToHost(QString::fromStdString(serverHost), static_cast<quint16>(port));
    impl_->inConnect = false;
    impl_->stateChanged(p2pConnecting);
    // Failed at once: the loss is reported once the caller is done, as any
    // other failure of the attempt is.
    if (impl_->failedInConnect) {
        const QPointer<QTcpSocket> failed(s);
        QTimer::singleShot(0, &impl->keepAlive, [impl, failed] {
            if (impl->socket && impl->socket == failed) impl->lost();
        });
    }
}

void P2PSocket::logout() {
    if (QTcpSocket* s = impl_->socket.data()) s->flush();
    impl_->drop();
    impl_->clearSlots();
}

void P2PSocket::requestVideo(int16_t slot, const std::string& userName) {
    if (!impl_->inRange(slot)) return;
    const std::string name = userName.substr(0, relay::kMaxName);
    impl_->slotTable[static_cast<std::size_t>(slot)] = {name, 1};
    impl_->write(relay::kRequest, relay::slotBody(static_cast<uint8_t>(slot), relay::textBytes(name)));
}

void P2PSocket::closeLink(int16_t slot) {
    if (!impl_->inRange(slot)) return;
    impl_->slotTable[static_cast<std::size_t>(slot)] = {};
    impl_->write(relay::kClose, {static_cast<uint8_t>(slot)});
}

void P2PSocket::releaseLink(int16_t slot) {
    if (!impl_->inRange(slot)) return;
    const std::string name = impl_->slotTable[static_cast<std::size_t>(slot)].name;
    impl_->slotTable[static_cast<std::size_t>(slot)] = {};
    if (!name.empty()) impl_->write(relay::kRelease, relay::slotBody(static_cast<uint8_t>(slot), relay::textBytes(name)));
}

void P2PSocket::sendFormat(int16_t slot, const Bytes& format) {
    if (!impl_->inRange(slot) || format.size() > 4096) return;
    impl_->write(relay::kFormat, relay::slotBody(static_cast<uint8_t>(slot), format));
}

void P2PSocket::sendParam(int16_t slot, int32_t param) {
    if (!impl_->inRange(slot)) return;
    impl_->write(relay::kParam, relay::slotBody(static_cast<uint8_t>(slot), relay::int32Bytes(param)));
}

void P2PSocket::sendFrame(int16_t slot, const Bytes& frame) {
    // A frame no peer would take is not sent.
    if (!impl_->inRange(slot) || frame.size() > relay::kMaxFrame) return;
    impl_->write(relay::kFrame, relay::slotBody(static_cast<uint8_t>(slot), frame));
}

bool P2PSocket::lostStandingStill() const { return impl_->lostStandingStill; }

int16_t P2PSocket::userState(int16_t slot) const {
    return impl_->inRange(slot) ? impl_->slotTable[static_cast<std::size_t>(slot)].state : int16_t{0};
}

std::string P2PSocket::userName(int16_t slot) const {
    return impl_->inRange(slot) ? impl_->slotTable[static_cast<std::size_t>(slot)].name : std::string();
}

}  // namespace platform
