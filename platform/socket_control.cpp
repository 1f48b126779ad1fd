#include "platform/socket_control.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "platform/clock.h"

namespace platform {

namespace {

// A peer that vanished without closing (a NAT that forgot the link, a cable
// pulled) sends nothing, and a connection that is only read from would wait
// for it for ever. The system probes an idle connection instead: after
// keepAliveIdle seconds without traffic, a probe every keepAliveInterval
// seconds, and after keepAliveProbes unanswered ones the connection fails
// (a time-out error), about 25 s after the peer's last sign of life. Data
// sent and never acknowledged fails after the same time. The time scale
// shortens all of it, as it does every other wait.
constexpr double keepAliveIdle = 10;
constexpr double keepAliveInterval = 5;
constexpr int keepAliveProbes = 3;

void probeIdleConnection(QTcpSocket& s) {
    s.setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    const int fd = static_cast<int>(s.socketDescriptor());
    if (fd < 0) return;
    const double scale = timeScale();
    const int idle = std::max(1, static_cast<int>(std::lround(keepAliveIdle / scale)));
    const int interval = std::max(1, static_cast<int>(std::lround(keepAliveInterval / scale)));
    const int probes = keepAliveProbes;
    const unsigned userTimeoutMs = static_cast<unsigned>(1000 * (idle + interval * probes));
    // Each option is best effort: a system without one keeps its default.
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
    setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeoutMs, sizeof userTimeoutMs);
}

}  // namespace

// Each connection attempt gets a socket object of its own; a dropped one is
// cut off from the control's handlers at once, so nothing it still reports
// (a late error, the end of a graceful close) reaches the session.
struct SocketControl::Impl {
    SocketControl& owner;
    QPointer<QTcpSocket> socket;
    int state = sckClosed;
    Bytes received;

    explicit Impl(SocketControl& o) : owner(o) {}
    ~Impl() { drop(false); }

    // Lets the current socket go: what is still in its write buffer goes
    // out as far as the peer takes it within a few seconds, then it is gone.
    void drop(bool graceful = true) {
        received.clear();
        state = sckClosed;
        QTcpSocket* s = socket.data();
        socket.clear();
        if (!s) return;
        QObject::disconnect(s, nullptr, nullptr, nullptr);
        if (!graceful || s->state() != QAbstractSocket::ConnectedState) {
            s->abort();
            s->deleteLater();
            return;
        }
        s->flush();
        QObject::connect(s, &QAbstractSocket::disconnected, s, &QObject::deleteLater);
        QTimer::singleShot(5000, s, [s] {
            s->abort();
            s->deleteLater();
        });
        s->disconnectFromHost();
        if (s->state() == QAbstractSocket::UnconnectedState) s->deleteLater();
    }

    void takeWaitingBytes(QTcpSocket* s) {
        QByteArray chunk = s->readAll();
        received.insert(received.end(), chunk.begin(), chunk.end());
    }

    void connected() {
        if (QTcpSocket* s = socket.data()) probeIdleConnection(*s);
        state = sckConnected;
        if (owner.onConnect) guardEvent(owner.onConnect);
    }

    void readyRead() {
        QTcpSocket* s = socket.data();
        if (!s) return;
        size_t before = received.size();
        takeWaitingBytes(s);
        if (received.size() == before) return;
        long total = static_cast<long>(received.size());
        if (owner.onDataArrival) guardEvent([&] { owner.onDataArrival(total); });
    }

    // The peer ended the connection: what it sent last stays to be taken.
    void disconnected() {
        QTcpSocket* s = socket.data();
        if (!s || state != sckConnected) return;
        size_t before = received.size();
        takeWaitingBytes(s);
        state = sckClosing;
        if (received.size() != before && owner.onDataArrival) {
            long total = static_cast<long>(received.size());
            guardEvent([&] { owner.onDataArrival(total); });
        }
        if (state == sckClosing && owner.onClose) guardEvent(owner.onClose);
    }

    void failed(QAbstractSocket::SocketError error) {
        QTcpSocket* s = socket.data();
        if (!s) return;
        // A peer that closes is no error; disconnected() reports it.
        if (error == QAbstractSocket::RemoteHostClosedError && state == sckConnected) return;
        if (state == sckClosing || state == sckError) return;
        int number = sckNetworkError;
        switch (error) {
        case QAbstractSocket::ConnectionRefusedError: number = sckConnectionRefused; break;
        case QAbstractSocket::HostNotFoundError: number = sckHostNotFound; break;
        case QAbstractSocket::SocketTimeoutError: number = sckTimedOut; break;
        case QAbstractSocket::RemoteHostClosedError: number = sckConnectionReset; break;
        case QAbstractSocket::NetworkError: number = state == sckConnected ? sckConnectionReset : sckHostUnreachable; break;
        default: break;
        }
        std::string description = s->errorString().toStdString();
        state = sckError;
        if (owner.onError) guardEvent([&] { owner.onError(number, description); });
    }
};

SocketControl::SocketControl(Container&, std::string name) : impl_(std::make_unique<Impl>(*this)), name_(std::move(name)) {}

SocketControl::~SocketControl() = default;

void SocketControl::connect() {
    if (remotePort <= 0 || remotePort > 65535) fail(FailureKind::InvalidCall, name_ + ": invalid remote port " + std::to_string(remotePort));
    impl_->drop();
    auto* s = new QTcpSocket();
    impl_->socket = s;
    impl_->state = sckConnecting;
    Impl* impl = impl_.get();
    QObject::connect(s, &QAbstractSocket::connected, s, [impl] { impl->connected(); });
    QObject::connect(s, &QIODevice::readyRead, s, [impl] { impl->readyRead(); });
    QObject::connect(s, &QAbstractSocket::disconnected, s, [impl] { impl->disconnected(); });
    QObject::connect(s, &QAbstractSocket::errorOccurred, s, [impl](QAbstractSocket::SocketError e) { impl->failed(e); });
    s->connectToHost(QString::fromStdString(remoteHost), static_cast<quint16>(remotePort));
}

void SocketControl::close() { impl_->drop(); }

int SocketControl::state() const { return impl_->state; }

void SocketControl::sendData(const Bytes& data) {
    QTcpSocket* s = impl_->socket.data();
    if (impl_->state != sckConnected || !s) fail(FailureKind::Network, name_ + ": not connected");
    if (data.empty()) return;
    qint64 written = s->write(reinterpret_cast<const char*>(data.data()), static_cast<qint64>(data.size()));
    if (written != static_cast<qint64>(data.size())) fail(FailureKind::Network, name_ + ": send failed");
    // Hand the bytes to the system now: the caller may block before the
    // event loop runs again (a leave frame right before a sleep).
    s->flush();
}

Bytes SocketControl::getData(long maxBytes) {
    Bytes& r = impl_->received;
    if (maxBytes < 0 || static_cast<size_t>(maxBytes) >= r.size()) {
        Bytes all;
        all.swap(r);
        return all;
    }
    Bytes part(r.begin(), r.begin() + maxBytes);
    r.erase(r.begin(), r.begin() + maxBytes);
    return part;
}

long SocketControl::bytesReceived() const { return static_cast<long>(impl_->received.size()); }

}  // namespace platform
