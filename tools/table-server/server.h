// The table server: seats four clients, runs whole games under the rules of
// rules.h and speaks the table protocol frame for frame. One table per process.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "frame.h"
#include "rules.h"

class QTcpServer;
class QTcpSocket;
class QTimer;
class QFile;

namespace table_server {

struct Options {
    int port = 0;
    int hands = 4;
    uint64_t seed = 1;
    std::string logFile;
    double turnSeconds = 15.0;   // a seat that does not answer in time passes or discards
    double readySeconds = 30.0;  // a seat not ready in time counts as ready
    std::string webAddress;      // sent with the login reply when set
    int64_t coins = 10000;       // every seat's balance at the start
    double chatSeconds = 1.0;    // a seat's chat lines are relayed at most one in this many seconds
    // --watch NAME:SEAT: a login named NAME watches seat SEAT instead of taking a seat.
    std::vector<std::pair<std::string, int>> watchers;
};

// Parses the command line; on failure returns false with a message in error.
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error);

enum class Phase { Lobby, Bets, Turn, Claims, Ready, Closing, Done };

struct Connection {
    std::string inbox;  // bytes received and not yet cut into frames
    int seat = -1;  // -1 until the login is accepted
    int watcher = -1;  // index into State::watchers once a watcher's login is accepted
};

struct Seat {
    bool taken = false;
    bool online = false;
    bool left = false;
    QTcpSocket* socket = nullptr;
    std::string name;
    // Every frame to the seat has a session token of its own: the first the
    // two bytes from the seed, each later one the one before plus 1 (two
    // bytes, high byte first, modulo 65536). The client echoes the token of
    // the last frame it took in, so a reconnect says where its stream broke.
    uint8_t token[2] = {0, 0};
    uint64_t framesSent = 0;      // frames sent to the seat (or meant for it while it was away)
    // What a reconnect is sent again from: the frames of play (every frame
    // but chat) from frame number keptFrom on, at most kKeptFrames, and the
    // last kReplayFrames chat lines among them; each with its number.
    struct Kept {
        uint64_t number = 0;
        Frame frame{};
        bool chat = false;
    };
    std::deque<Kept> sentLast;
    uint64_t keptFrom = 0;
    size_t keptPlay = 0, keptChat = 0;
    // The number of the frame that asked the seat the question the server
    // waits for (its turn or a claim offer); kNotAsked when none.
    uint64_t askedAt = ~uint64_t{0};  // kNotAsked
    // Taken back by a reconnect that sent frames again, and no answer of the
    // seat's taken since (a time-out is none): its client may still be
    // taking in what it missed when a question reaches it, so every question
    // to it has twice the usual wait.
    bool catchingUp = false;
    int64_t balance = 0;
    rules::Hand hand;
    rules::Tile lastDrawn = 0;
    bool bet = false;
    bool betAnswered = false;
    bool ready = false;
    int offer = 0;       // bits offered in the current turn or claim
    bool answered = false;
    int answer = 0;      // the claim kind answered
    rules::Tile chowA = 0, chowB = 0;
    int64_t lastChatMs = -1;  // when this seat's last chat line was relayed
    int river = 0;            // this hand's discards that nobody claimed
};

// A login that watches a seat: it sees what that seat sees and plays nothing.
struct Watcher {
    std::string name;
    int seat = 0;
    QTcpSocket* socket = nullptr;  // while connected
    // Tokens as a seat's: each frame to the watcher the one before plus 1,
    // from these two bytes, so that a reconnect says where its stream broke.
    uint8_t token[2] = {0, 0};
    uint64_t framesSent = 0;     // frames sent to the watcher (or meant for it while it was away)
    // What a reconnect is sent again from, kept as a seat's is: the frames
    // of play from frame number keptFrom on, at most kKeptFrames, and the
    // last kWatcherReplayFrames chat lines among them, so that a table's
    // chat never pushes out what the watcher needs of play.
    std::deque<Seat::Kept> sentLast;
    uint64_t keptFrom = 0;
    size_t keptPlay = 0, keptChat = 0;
    bool following = false;  // the snapshot went out: the seat's frames are passed on
};

struct State {
    Options options;
    QTcpServer* server = nullptr;
    QTimer* timer = nullptr;
    QFile* log = nullptr;
    std::map<QTcpSocket*, Connection> connections;
    std::array<Seat, 4> seats;
    Phase phase = Phase::Lobby;
    std::mt19937_64 rng;

    std::vector<Watcher> watchers;

    int handNo = 0;
    int dealer = 0;
    int handDealer = 0;                // the dealer of the hand under way (or just played)
    std::array<int, 2> handDice{1, 1};  // the first roll of its hand start
    int handDiscards = 0;
    int dealerChanges = 0;
    std::vector<rules::Tile> wall;
    size_t front = 0, back = 0;  // the live wall is [front, back)
    rules::Tile indicator = 0, wild = 0;
    int turnSeat = 0;
    bool turnPassed = false;
    rules::Tile claimTile = 0;
    int claimFrom = -1;
    bool claimIsRob = false;
    int exitCode = 0;
};

extern State state;
void reset();

// Starts listening; prints "listening PORT". False when the port is taken.
bool start(const Options& options);

// Handling of one frame from a connection, exposed for the socket layer.
void handleFrame(QTcpSocket* socket, const Frame& frame);
void handleDisconnect(QTcpSocket* socket);
void handleTimeout();

// Tiles kept back at the end of the wall: when no more than this many are
// left, nobody draws again and the hand is drawn.
constexpr size_t kWallReserve = 16;
// The frames a seat is sent again at most after a reconnect: fewer than the
// 128 a client's receive ring holds, so that the replay never floods it.
// Chat lines it missed fill what room the frames of play leave, the latest
// ones; a reconnect that would need more frames of play is refused.
constexpr size_t kReplayFrames = 100;
// The same for a watcher: every frame of play it missed while its link was
// down goes again, in order, with the latest chat lines that fit beside
// them; a reconnect that would need more frames of play is refused.
constexpr size_t kWatcherReplayFrames = 100;
// The frames of play a seat's (or a watcher's) store keeps: more than a
// whole hand sends a seat (every tile of the wall drawn, discarded, offered and claimed, the
// deal, the reveal and the settlement), so that what a reconnect within a
// hand needs is always there, chat or not, and the store stays bounded.
constexpr size_t kKeptFrames = 1024;
constexpr uint64_t kNotAsked = ~uint64_t{0};
// A seat whose balance falls below this many coins cannot play on.
constexpr int64_t kMinBalance = 10 * rules::kStake;
// A seat's chat lines are relayed at most once a second (--chat-seconds):
// every line goes to every client, whose receive ring holds 128 frames, so a
// flood from one seat must not fill the others' rings.

}  // namespace table_server
