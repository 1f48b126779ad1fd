// The socket control against a real peer on 127.0.0.1: connecting, sending,
// receiving in chunks, the peer's close and a refused connection, all seen
// through the state and the events on the UI thread.
#include <gtest/gtest.h>

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms.h"
#include "platform/socket_control.h"

using namespace platform;

namespace {

class SocketForm : public Form {
public:
    SocketForm() : Form("SocketForm"), Winsock1(*this, "Winsock1") {}
    SocketControl Winsock1;
};

class SocketControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        QObject::connect(&server, &QTcpServer::newConnection, [this] { peer = server.nextPendingConnection(); });
        socket().remoteHost = "127.0.0.1";
        socket().remotePort = server.serverPort();
        socket().onConnect = [this] { events.push_back("connect " + std::to_string(socket().state())); };
        socket().onDataArrival = [this](long total) {
            events.push_back("data " + std::to_string(total));
            Bytes chunk = socket().getData();
            received.insert(received.end(), chunk.begin(), chunk.end());
        };
        socket().onClose = [this] { events.push_back("close " + std::to_string(socket().state())); };
        socket().onError = [this](int number, const std::string&) { events.push_back("error " + std::to_string(number)); };
    }

    SocketControl& socket() { return form.Winsock1; }

    void connectToPeer() {
        socket().connect();
        ASSERT_EQ(socket().state(), sckConnecting);
        ASSERT_TRUE(QTest::qWaitFor([&] { return socket().state() == sckConnected && peer; }, 5000));
    }

    QTcpServer server;
    QPointer<QTcpSocket> peer;
    SocketForm form;
    std::vector<std::string> events;
    Bytes received;
};

TEST_F(SocketControlTest, ConnectsSendsAndReceivesInChunks) {
    connectToPeer();
    EXPECT_EQ(events, (std::vector<std::string>{"connect 7"}));

    // A frame sent whole arrives whole at the peer.
    Bytes frame(272);
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i);
    socket().sendData(frame);
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer->bytesAvailable() >= 272; }, 5000));
    QByteArray atPeer = peer->readAll();
    EXPECT_EQ(Bytes(atPeer.begin(), atPeer.end()), frame);

    // What the peer sends in pieces comes in as it arrives, byte for byte.
    peer->write(QByteArray(10, 'a'));
    peer->flush();
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 10; }, 5000));
    peer->write(QByteArray(262, 'b'));
    peer->flush();
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 272; }, 5000));
    EXPECT_EQ(Bytes(received.begin(), received.begin() + 10), Bytes(10, 'a'));
    EXPECT_EQ(received.back(), 'b');
    EXPECT_EQ(socket().bytesReceived(), 0);
}

TEST_F(SocketControlTest, GetDataTakesWhatWasAskedForAndLeavesTheRest) {
    socket().onDataArrival = [this](long total) { events.push_back("data " + std::to_string(total)); };
    connectToPeer();
    peer->write("0123456789");
    peer->flush();
    ASSERT_TRUE(QTest::qWaitFor([&] { return socket().bytesReceived() == 10; }, 5000));
    EXPECT_EQ(socket().getData(4), (Bytes{'0', '1', '2', '3'}));
    EXPECT_EQ(socket().bytesReceived(), 6);
    EXPECT_EQ(socket().getData(), (Bytes{'4', '5', '6', '7', '8', '9'}));
    EXPECT_TRUE(socket().getData().empty());
}

TEST_F(SocketControlTest, PeerCloseIsSeenAsStateAndCloseEventAfterItsLastBytes) {
    connectToPeer();
    peer->write("last");
    peer->flush();
    peer->disconnectFromHost();
    ASSERT_TRUE(QTest::qWaitFor([&] { return socket().state() != sckConnected; }, 5000));
    EXPECT_EQ(socket().state(), sckClosing);
    EXPECT_EQ(std::string(received.begin(), received.end()), "last");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "close 8");
    // The close event's handler closes the control, which ends at state 0.
    socket().close();
    EXPECT_EQ(socket().state(), sckClosed);
    EXPECT_THROW(socket().sendData({1}), Failure);
}

TEST_F(SocketControlTest, RefusedConnectionEndsInTheErrorState) {
    const quint16 port = server.serverPort();
    server.close();  // nothing listens on the port any more
    socket().remotePort = port;
    socket().connect();
    ASSERT_TRUE(QTest::qWaitFor([&] { return socket().state() != sckConnecting; }, 5000));
    EXPECT_EQ(socket().state(), sckError);
    EXPECT_EQ(events, (std::vector<std::string>{"error " + std::to_string(sckConnectionRefused)}));
    EXPECT_THROW(socket().sendData({1}), Failure);

    // Connecting again from the error state works once a peer listens.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, port));
    events.clear();
    connectToPeer();
    EXPECT_EQ(events, (std::vector<std::string>{"connect 7"}));
}

TEST_F(SocketControlTest, OurCloseRaisesNoEventAndDropsWhatWasNotTaken) {
    socket().onDataArrival = [](long) {};
    connectToPeer();
    peer->write("unread");
    peer->flush();
    ASSERT_TRUE(QTest::qWaitFor([&] { return socket().bytesReceived() == 6; }, 5000));
    socket().close();
    EXPECT_EQ(socket().state(), sckClosed);
    EXPECT_EQ(socket().bytesReceived(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer->state() == QAbstractSocket::UnconnectedState; }, 5000));
    EXPECT_EQ(events, (std::vector<std::string>{"connect 7"}));
}

}  // namespace
