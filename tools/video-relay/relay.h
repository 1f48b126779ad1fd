// The video relay: peers log in by name with a number of slotTable, ask for
// each other's streams, and send frames, formats and parameters through
// the links it makes. Each direction of a link keeps its own bounded queue
// and reports congestion to the sender as the slot's link state.
#pragma once

#include <QObject>
#include <QTcpServer>
#include <cstdint>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/relay_protocol.h"

class QTcpSocket;

namespace video_relay {

struct Options {
    int port = 8888;
    std::string logFile;  // empty: the log goes to standard error
    // Per direction of a link: frames written to the receiver and not yet
    // acknowledged at most, frames waiting behind them at most (the oldest
    // goes first), and the backlog (in flight plus waiting) at which the
    // sender is told to slow down and at which it may go full rate again.
    int window = 4;
    int queueLimit = 4;
    int slowAt = 3;
    int fullAt = 1;
};

// What one direction of a link carried over the relay's life.
struct LinkTotals {
    int64_t frames = 0;
    int64_t bytes = 0;
    int64_t dropped = 0;
};

class Relay : public QObject {
public:
    explicit Relay(Options options);
    ~Relay() override;

    // Listens on 127.0.0.1 and every other address; false with the reason in
    // the log when the port cannot be had.
    bool listen();
    uint16_t port() const;

    // One line per direction that carried or dropped frames:
    // "link A -> B: N frames, B bytes, D dropped", in name order.
    std::vector<std::string> linkLines() const;
    const std::map<std::pair<std::string, std::string>, LinkTotals>& totals() const { return totals_; }
    int peerCount() const { return static_cast<int>(peers_.size()); }

    void log(const std::string& line);

private:
    struct Peer;
    struct Link;
    struct Direction {
        std::deque<relay::Bytes> queue;
        int inFlight = 0;
        uint8_t state = relay::kFull;
    };
    struct Side {
        Peer* peer = nullptr;
        int slot = 0;
    };
    struct Link {
        Side side[2];
        Direction dir[2];  // dir[i]: frames from side[i] to side[1 - i]
    };
    struct Slot {
        Link* link = nullptr;
        std::string waitingFor;  // asked for a user not logged in yet
    };
    struct Peer {
        QTcpSocket* socket = nullptr;
        relay::Reader reader;
        std::string name;
        std::string address;
        bool loggedIn = false;
        std::vector<Slot> slotTable;  // index 0 unused
        bool closing = false;
    };

    void accept();
    void readFrom(Peer* p);
    // False: bad input, already logged and the peer dropped.
    bool handle(Peer* p, const relay::Message& m);
    void bad(Peer* p, const std::string& why);
    void drop(Peer* p, const std::string& why);

    void login(Peer* p, const relay::Bytes& body);
    void request(Peer* p, int slot, const std::string& name);
    void linkUp(Peer* a, int slotA, Peer* b, int slotB, uint8_t code);
    void closeSlot(Peer* p, int slot, bool tellOwner);
    void forward(Peer* p, int slot, uint8_t type, const relay::Bytes& rest);
    void frame(Peer* p, int slot, relay::Bytes&& frame);
    void ack(Peer* p, int slot);
    void pump(Link* l, int d);
    void checkState(Link* l, int d);

    void send(Peer* p, uint8_t type, const relay::Bytes& body);
    void sendSlot(Peer* p, int slot);
    uint8_t slotState(const Peer* p, int slot) const;
    std::string slotName(const Peer* p, int slot) const;
    Peer* named(const std::string& name) const;
    static int sideOf(const Link* l, const Peer* p);
    std::string who(const Peer* p) const;
    void freeRetiredLater();

    Options options_;
    QTcpServer server_;
    std::vector<std::unique_ptr<Peer>> peers_;
    std::vector<std::unique_ptr<Link>> links_;
    // Peers and links that went while a handler further up may still hold them.
    std::vector<std::unique_ptr<Peer>> retiredPeers_;
    std::vector<std::unique_ptr<Link>> retiredLinks_;
    std::map<std::pair<std::string, std::string>, LinkTotals> totals_;
    std::ofstream logFile_;
};

}  // namespace video_relay
