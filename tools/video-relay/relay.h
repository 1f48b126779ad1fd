// The video relay: peers log in by name with a number of slotTable, ask for
// each other's streams, and send frames, formats and parameters through
// the links it makes. Each direction of a link keeps its own bounded queue
// and reports congestion to the sender as the slot's link state.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTcpServer>
#include <QTimer>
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

    // Abuse bounds. Connections at once (lowered to what the file-handle
    // limit allows) and from one address; a connection that has not logged
    // in is closed after loginTimeoutMs, and may send nothing but a login
    // (a message of at most 2 + 64 bytes). Partial messages of all peers
    // together hold at most partialBudget bytes: above it the peer holding
    // the most of them is dropped. Frames waiting for their receivers and
    // bytes not yet written to them hold at most outBudget bytes: above it
    // the peer that makes the relay hold the most is dropped, a sender for
    // its frames waiting and in flight, a receiver for what it leaves
    // unread beyond the frames its window lets in.
    int maxConnections = 1024;
    int maxPerAddress = 32;
    // New connections taken per tenth of a second at most.
    int acceptsPerTenth = 20;
    int loginTimeoutMs = 5000;
    // A logged-in peer that sent nothing (not even its keep-alive ping) for
    // this long is on a path that died in silence: it is dropped, and its
    // name is free for its next login.
    int idleTimeoutMs = relay::kRelaySilence;
    std::size_t partialBudget = 16u << 20;
    std::size_t outBudget = 32u << 20;
    // The log: per logged-in peer at most logBurst lines at once and
    // logPerSecond a second after that; lines about connections that have
    // not logged in share one such allowance, ten times as large; and all
    // connections from one address together have one of five times the
    // burst and twice the rate (a peer that comes back under a new
    // connection or a new name starts no allowance afresh). What is held
    // back is counted in a summary line.
    double logBurst = 20;
    double logPerSecond = 5;
    // All those lines together, from every address, at most logTotalBurst
    // at once and logTotalPerSecond a second after that: the relay listens
    // on every address, and a peer with many of them cannot fill the log.
    // An IPv6 address counts as its /64 network (see addressGroup).
    double logTotalBurst = 1000;
    double logTotalPerSecond = 100;
    // A direction's first frame is logged (once per pair of names) within
    // an allowance per address of the sender, apart from the other lines:
    // one address's fresh names cannot hide the lines of another's tables.
    double firstFrameBurst = 64;
    double firstFramesPerSecond = 1;
    // And first-frame lines of all addresses together.
    double firstFrameTotalBurst = 256;
    double firstFramesTotalPerSecond = 8;
    // The totals of directions whose link has closed are kept for the
    // summary at the end, the latest keptTotals of them; older ones are
    // added up in one line.
    std::size_t keptTotals = 1024;
    // Requests of one peer: at most requestBurst at once and
    // requestsPerSecond a second after that; a peer asking more often is
    // cut off (a client asks a handful of times at its table). Formats and
    // parameters count as requests, except the format and parameter a
    // video request asks for (the asker's requests paid for them).
    double requestBurst = 16;
    double requestsPerSecond = 4;
    // Slots of all peers that may wait for one user at once (by requests;
    // a slot whose link the user's own request ended waits whatever the
    // bound, since the user's requests bound those). Each freed slot of the
    // user is offered to the waiters one by one, each offer a link, a video
    // request and, from a client that will not answer it, a release: the
    // bound keeps what a crowd can make one freed slot cost the user.
    int waitersPerUser = 16;
    // Frames a sender sends to one receiver beyond the window and the
    // queue, each pushing out a waiting frame: at most overrunBurst at once
    // and overrunsPerSecond a second after that (an honest sender goes to
    // the reduced rate once told), past it the sender is cut off.
    double overrunBurst = 64;
    double overrunsPerSecond = 16;
};

// What one direction of a link carried over the relay's life.
struct LinkTotals {
    int64_t frames = 0;
    int64_t bytes = 0;
    int64_t dropped = 0;
    // Links of the pair that are up (one at most); with none, the place of
    // the last close among the kept totals.
    int links = 0;
    int64_t closedAs = 0;
};

// The address whose log allowances a connection from host uses: an IPv4
// address itself, an IPv6 address its /64 network ("2001:db8:1:2::/64"),
// which one host or one site holds whole.
std::string addressGroup(const std::string& host);

class Relay : public QObject {
public:
    explicit Relay(Options options);
    ~Relay() override;

    // Listens on 127.0.0.1 and every other address; false with the reason in
    // the log when the port cannot be had.
    bool listen();
    uint16_t port() const;

    // One line per direction that carried or dropped frames:
    // "link A -> B: N frames, B bytes, D dropped", in name order; then, when
    // older totals were added up, "links of N more directions, closed: ...".
    std::vector<std::string> linkLines() const;
    const std::map<std::pair<std::string, std::string>, LinkTotals>& totals() const { return totals_; }
    int peerCount() const { return static_cast<int>(peers_.size()); }
    // The connections it takes at once: the option, within the file handles.
    int connectionCap() const { return connectionCap_; }
    // Bytes of partial messages held for all peers together.
    std::size_t partialBytes() const { return held_; }
    // What the relay keeps about pairs of names and addresses.
    struct Kept {
        std::size_t totals = 0;        // directions' totals
        std::size_t addresses = 0;     // addresses with connections counted
        std::size_t addressGates = 0;  // addresses with a log allowance
    };
    Kept kept() const { return {totals_.size(), perHost_.size(), hostGates_.size() + firstFrameGates_.size()}; }

    void log(const std::string& line);

private:
    struct Peer;
    struct Link;
    // A log allowance: lines pass while tokens last; the ones held back are
    // counted for a summary line.
    struct LogGate {
        double tokens = -1;  // below 0: not used yet, a full burst
        qint64 last = 0;
        int64_t held = 0;
    };
    // A frame written to its receiver: its size, and where its message ends
    // in the receiver's output (Peer::sentBytes).
    struct Flight {
        std::size_t size = 0;
        uint64_t end = 0;
    };
    // A frame of a link that no longer holds the slot it went to: still in
    // the receiver's output, counted in flight to it until written.
    struct Stranded {
        Flight frame;
        uint64_t sender = 0;  // the sender's Peer::serial
    };
    struct Direction {
        std::deque<relay::Bytes> queue;
        int inFlight = 0;
        std::deque<Flight> flight;  // the frames in flight, oldest first
        uint8_t state = relay::kFull;
        LinkTotals* totals = nullptr;  // the pair's entry in totals_
        // Formats and parameters the sender owes for the video requests it got.
        int answers = 0;
        LogGate overruns;
    };
    struct Side {
        Peer* peer = nullptr;
        int slot = 0;
    };
    struct Link {
        Side side[2];
        Direction dir[2];  // dir[i]: frames from side[i] to side[1 - i]
        // Whether side i asked for the link (the request that made it, or
        // one that asked again or moved it since).
        bool asked[2] = {false, false};
    };
    struct Slot {
        Link* link = nullptr;
        std::string waitingFor;  // asked for a user not logged in yet
    };
    struct Peer {
        QTcpSocket* socket = nullptr;
        relay::Reader reader;
        std::string name;
        std::string address;  // host:port
        std::string host;     // the address the connection came from
        bool loggedIn = false;
        std::vector<Slot> slotTable;  // index 0 unused
        bool closing = false;
        qint64 connectedAt = 0;
        qint64 heardAt = 0;         // when the peer's last bytes came
        std::size_t held = 0;       // the reader's bytes counted in held_
        std::size_t queuedTo = 0;   // bytes of frames waiting for this peer
        std::size_t flightTo = 0;   // bytes of frames written to this peer and not acknowledged
        uint64_t serial = 0;        // tells the peer from those before and after it
        uint64_t sentBytes = 0;     // all that was given to its socket
        // Frames of links gone from their slots, still in its output.
        std::deque<Stranded> stranded;
        // Per slot: acknowledgements still to come for frames that went to
        // the slot on a link it no longer holds. The peer acknowledges in
        // the order frames came, so these come first and open no window.
        std::vector<int64_t> acksOwed;
        LogGate gate;
        LogGate requests;  // the request allowance, counted like the log's
    };

    void accept();
    void refuse(QTcpSocket* s, const std::string& host, const std::string& why);
    void housekeeping();
    void account(Peer* p);
    void boundPartials();
    void boundOutput();
    // A line about the peer, within its allowance.
    void note(Peer* p, const std::string& line);
    bool pass(LogGate& g, double burst, double perSecond);
    // Within the allowance of the host's address group and the total; a
    // line held back counts there, with the `more` lines it stands for.
    bool passHost(const std::string& host, int64_t more = 0);
    // Summaries of an address's held-back lines, within the total's
    // allowance; quiet addresses forgotten.
    struct Total {
        LogGate& gate;
        double burst, perSecond;
    };
    void sweepGates(std::map<std::string, LogGate>& gates, double burst, double perSecond, const std::string& what,
                    Total total);
    void pruneTotals();
    void videoRequest(Link* l, int side, uint8_t code);
    // Whether the peer may send a format or parameter in the slot now.
    bool answerAllowed(Peer* p, int slot);
    void queued(Peer* to, std::ptrdiff_t bytes);
    // The link's frames in flight in direction d went to a slot the link no
    // longer holds: they leave its window, and stay counted in flight to
    // the receiver until written.
    void strand(Link* l, int d, int slot);
    // Stranded frames the receiver's socket has written are out of its count.
    void settleStranded(Peer* p);
    void readFrom(Peer* p);
    // False: bad input, already logged and the peer dropped.
    bool handle(Peer* p, const relay::Message& m);
    void bad(Peer* p, const std::string& why);
    void drop(Peer* p, const std::string& why);

    void login(Peer* p, const relay::Bytes& body);
    void request(Peer* p, int slot, const std::string& name);
    void linkUp(Peer* a, int slotA, Peer* b, int slotB, uint8_t code);
    // displaced: a request of p's for another user ends the slot's link; a
    // link the other side asked for then leaves that side's slot waiting
    // for p, not free.
    void closeSlot(Peer* p, int slot, bool tellOwner, bool displaced = false);
    // The slot waits for the named user; false (the slot left as it is)
    // when bounded and that user has as many waiters as allowed.
    bool waitIn(Peer* p, int slot, const std::string& name, bool bounded);
    void unwait(Slot& s);
    // A slot of the named peer came free: requests waiting for one get it.
    void slotFreed(const std::string& name);
    void serveWaiting();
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
    std::map<int64_t, std::pair<std::string, std::string>> closedTotals_;  // totals_ not linked, by close
    int64_t closes_ = 0;
    LinkTotals olderTotals_;  // what the totals let go of carried
    int64_t olderDirections_ = 0;
    std::ofstream logFile_;
    int connectionCap_ = 0;
    std::map<std::string, int> perHost_;  // connections by address
    std::size_t held_ = 0;                // partial messages of all peers
    LogGate anonymous_;                   // lines about connections without a login
    std::map<std::string, LogGate> hostGates_;  // lines about each address's connections
    std::map<std::string, LogGate> firstFrameGates_;  // first-frame lines of each address's senders
    LogGate allLines_;                                // lines of every address together
    LogGate allFirstFrames_;                          // first-frame lines of every address together
    qint64 totalsHeldAt_ = 0;                         // when the totals' summary was last written
    QElapsedTimer clock_;
    QTimer housekeeping_;
    bool trimDue_ = false;
    std::vector<std::string> freedNames_;  // peers with a slot that came free, until served
    std::map<std::string, int> waiters_;   // slots waiting for each name
    qint64 trimmedAt_ = -1000;
    qint64 lastPeerFreed_ = 0;  // clock_ time a peer that went was last freed
    qint64 acceptWindow_ = -1000;
    int acceptedInWindow_ = 0;
    uint64_t serials_ = 0;
};

}  // namespace video_relay
