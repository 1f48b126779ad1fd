#pragma once
// The two ends of the video relay protocol for tests: a raw peer that talks
// to a relay message by message, and a scripted relay that accepts the
// client's link and lets the test play the relay's part.
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/relay_protocol.h"

namespace testsupport {

// Both ends keep what they received, message by message.
class RelayStream {
public:
    const std::vector<relay::Message>& received() const { return received_; }
    std::vector<relay::Message> of(uint8_t type) const {
        std::vector<relay::Message> found;
        for (const auto& m : received_)
            if (m.type == type) found.push_back(m);
        return found;
    }
    void forget() { received_.clear(); }
    bool closed() const { return !socket_ || socket_->state() == QAbstractSocket::UnconnectedState; }

    void send(uint8_t type, const relay::Bytes& body) { sendRaw(relay::encode(type, body)); }
    void sendRaw(const relay::Bytes& bytes) {
        socket_->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        socket_->flush();
    }
    // Waits (events running) until the condition holds; false after 5 s.
    static bool waitFor(const std::function<bool()>& condition, int ms = 5000) {
        return QTest::qWaitFor(condition, ms);
    }
    // Waits until n messages of the type have come.
    bool waitFor(uint8_t type, std::size_t n = 1) {
        return waitFor([&] { return of(type).size() >= n; });
    }
    // The last slot message for the slot: {state, name}; {-1, ""} for none.
    std::pair<int, std::string> slot(int s) const {
        std::pair<int, std::string> last{-1, ""};
        for (const auto& m : received_)
            if (m.type == relay::kSlot && m.body.size() >= 2 && m.body[0] == s)
                last = {m.body[1], std::string(m.body.begin() + 2, m.body.end())};
        return last;
    }
    QTcpSocket* socket() const { return socket_; }
    // While held nothing is read: the system's buffers fill up and the
    // other end's writes wait, as with a receiver that cannot keep up.
    void holdReading(bool hold) {
        held_ = hold;
        socket_->setReadBufferSize(hold ? 1 : 0);
        if (!hold) readAvailable();
    }

protected:
    void attach(QTcpSocket* s) {
        socket_ = s;
        reader_.clear();
        QObject::connect(s, &QIODevice::readyRead, s, [this] { readAvailable(); });
        // What came before the socket was taken is there already.
        if (s->bytesAvailable() > 0) readAvailable();
    }
    void readAvailable() {
        if (held_) return;
        const QByteArray data = socket_->readAll();
        reader_.append(reinterpret_cast<const uint8_t*>(data.constData()), static_cast<std::size_t>(data.size()));
        while (auto m = reader_.next()) {
            received_.push_back(*m);
            if (answersPings && m->type == relay::kPing) send(relay::kPong, {});
            if (onMessage) onMessage(received_.back());
        }
    }

public:
    std::function<void(const relay::Message&)> onMessage;
    // The relay's end answers the link's keep-alive pings, as the relay does.
    bool answersPings = false;

private:
    QTcpSocket* socket_ = nullptr;
    relay::Reader reader_;
    bool held_ = false;
    std::vector<relay::Message> received_;
};

// A peer talking to a relay on 127.0.0.1.
class RelayPeer : public RelayStream {
public:
    // from: the loopback address the connection comes from (any of 127.0.0.0/8).
    explicit RelayPeer(uint16_t port, const char* from = nullptr) {
        if (from) socket_.bind(QHostAddress(QString::fromLatin1(from)));
        socket_.connectToHost(QStringLiteral("127.0.0.1"), port);
        attach(&socket_);
        socket_.waitForConnected(5000);
    }
    // Logs in and waits for the answer; the login state.
    int login(const std::string& name, uint8_t slotCount = 3) {
        relay::Bytes body{slotCount};
        body.insert(body.end(), name.begin(), name.end());
        send(relay::kLogin, body);
        if (!waitFor(relay::kState)) return -1;
        return of(relay::kState).back().body.at(0);
    }
    void request(uint8_t slot, const std::string& name) {
        send(relay::kRequest, relay::slotBody(slot, relay::textBytes(name)));
    }
    void frame(uint8_t slot, const relay::Bytes& f) { send(relay::kFrame, relay::slotBody(slot, f)); }
    void ack(uint8_t slot) { send(relay::kAck, {slot}); }
    // Acknowledges every frame as it comes.
    void ackEveryFrame() {
        onMessage = [this](const relay::Message& m) {
            if (m.type == relay::kFrame) ack(m.body.at(0));
        };
    }
    // Frames received in the slot, in order.
    std::vector<relay::Bytes> frames(int slot) const {
        std::vector<relay::Bytes> found;
        for (const auto& m : of(relay::kFrame))
            if (m.body.at(0) == slot) found.emplace_back(m.body.begin() + 1, m.body.end());
        return found;
    }

private:
    QTcpSocket socket_;
};

// The relay's part, scripted: listens on a free port and takes the first
// connection, and a later one once that one has closed (a relay that came
// back).
class ScriptedRelay : public RelayStream {
public:
    ScriptedRelay() {
        answersPings = true;
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) waiting_.push_back(s);
            takeNext();
        });
    }
    // The relay goes away: the connection is cut.
    void cut() { socket()->abort(); }
    uint16_t port() const { return server_.serverPort(); }
    bool waitForClient() { return waitFor([&] { return socket() != nullptr; }); }
    // What the client sent of the type, per slot.
    std::vector<relay::Bytes> sent(uint8_t type, int slot) const {
        std::vector<relay::Bytes> found;
        for (const auto& m : of(type))
            if (!m.body.empty() && m.body[0] == slot) found.emplace_back(m.body.begin() + 1, m.body.end());
        return found;
    }
    void loginState(uint8_t state) { send(relay::kState, {state}); }
    void slot(uint8_t s, uint8_t state, const std::string& name) {
        relay::Bytes body{s, state};
        body.insert(body.end(), name.begin(), name.end());
        send(relay::kSlot, body);
    }
    void videoRequest(uint8_t s, uint8_t code) { send(relay::kVideoRequest, {s, code}); }
    void frame(uint8_t s, const relay::Bytes& f) { send(relay::kFrame, relay::slotBody(s, f)); }

private:
    // The next connection, once there is none or the one taken has closed.
    void takeNext() {
        if ((socket() && !closed()) || waiting_.empty()) return;
        QTcpSocket* s = waiting_.front();
        waiting_.erase(waiting_.begin());
        attach(s);
        QObject::connect(s, &QAbstractSocket::disconnected, &server_, [this] { takeNext(); });
    }

    QTcpServer server_;
    std::vector<QTcpSocket*> waiting_;
};

}  // namespace testsupport
