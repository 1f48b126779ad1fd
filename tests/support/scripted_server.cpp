#include "tests/support/scripted_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTest>
#include <gtest/gtest.h>
#include <random>

namespace testsupport {

bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
    return QTest::qWaitFor(condition, timeoutMs);
}

void ConnectToServer(platform::SocketControl& socket, ScriptedServer& server) {
    socket.remoteHost = "127.0.0.1";
    socket.remotePort = server.port();
    socket.connect();
    ASSERT_TRUE(WaitFor([&] { return socket.state() == platform::sckConnected; }));
    ASSERT_TRUE(server.waitForClient());
}

ScriptedServer::ScriptedServer(int lowestPort) {
    server_.listen(QHostAddress::LocalHost, 0);
    if (server_.serverPort() < lowestPort) {
        server_.close();
        std::random_device seed;
        std::mt19937 pick(seed());
        std::uniform_int_distribution<int> port(lowestPort, 65535);
        for (int tries = 0; tries < 200 && !server_.isListening(); ++tries)
            server_.listen(QHostAddress::LocalHost, static_cast<quint16>(port(pick)));
    }
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
        while (QTcpSocket* s = server_.nextPendingConnection()) {
            if (client_) client_->deleteLater();
            client_ = s;
            clientGone_ = false;
            QObject::connect(s, &QTcpSocket::readyRead, [this, s] {
                const QByteArray data = s->readAll();
                Bytes chunk(data.begin(), data.end());
                received_.insert(received_.end(), chunk.begin(), chunk.end());
                if (onReceived) onReceived(chunk);
            });
            QObject::connect(s, &QTcpSocket::disconnected, [this, s] {
                if (s == client_) clientGone_ = true;
            });
        }
    });
}

ScriptedServer::~ScriptedServer() {
    if (client_) {
        client_->disconnect();
        client_->abort();
    }
}

uint16_t ScriptedServer::port() const { return server_.serverPort(); }

bool ScriptedServer::waitForClient(int timeoutMs) {
    return WaitFor([this] { return connected(); }, timeoutMs);
}

bool ScriptedServer::connected() const {
    return client_ && client_->state() == QAbstractSocket::ConnectedState && !clientGone_;
}

std::vector<Bytes> ScriptedServer::frames() const {
    std::vector<Bytes> out;
    for (std::size_t at = 0; at + frameBytes <= received_.size(); at += frameBytes)
        out.emplace_back(received_.begin() + static_cast<long>(at), received_.begin() + static_cast<long>(at + frameBytes));
    return out;
}

bool ScriptedServer::waitForFrames(std::size_t n, int timeoutMs) {
    return WaitFor([&] { return received_.size() >= n * frameBytes; }, timeoutMs);
}

void ScriptedServer::send(const Bytes& bytes) {
    sendInChunks(bytes, bytes.size());
}

void ScriptedServer::sendInChunks(const Bytes& bytes, std::size_t chunkSize) {
    if (!client_ || chunkSize == 0) return;
    for (std::size_t at = 0; at < bytes.size(); at += chunkSize) {
        const std::size_t n = std::min(chunkSize, bytes.size() - at);
        client_->write(reinterpret_cast<const char*>(bytes.data() + at), static_cast<qint64>(n));
        client_->flush();
        client_->waitForBytesWritten(1000);
    }
}

void ScriptedServer::closeClient() {
    if (client_) client_->disconnectFromHost();
}

bool ScriptedServer::waitForClientGone(int timeoutMs) {
    return WaitFor([this] { return !client_ || clientGone_; }, timeoutMs);
}

void ScriptedServer::stopListening() { server_.close(); }

}  // namespace testsupport
