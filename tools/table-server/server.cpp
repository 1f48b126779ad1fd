#include "server.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <iomanip>
#include <sstream>

#include "watch.h"

namespace table_server {

State state;

void reset() {
    state = State{};
}

namespace {

using rules::Tile;

uint8_t maskOf(int seat) { return static_cast<uint8_t>(1u << seat); }

int seatOfMask(uint8_t mask) {
    switch (mask & 0x0F) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    default: return -1;
    }
}

void out(const std::string& line) {
    std::cout << line << std::endl;
}

void logLine(const std::string& line) {
    if (state.log && state.log->isOpen()) {
        // Milliseconds since the start, so that the log also shows the pace of a game.
        static QElapsedTimer clock;
        if (!clock.isValid()) clock.start();
        char stamp[24];
        std::snprintf(stamp, sizeof stamp, "%9lld ", static_cast<long long>(clock.elapsed()));
        state.log->write(stamp);
        state.log->write(line.data(), static_cast<qint64>(line.size()));
        state.log->write("\n");
        state.log->flush();
    }
}

std::string seatLabel(int seat) { return seat < 0 ? std::string("-") : std::to_string(seat); }

void logFrame(const char* dir, const std::string& label, const Frame& f) {
    std::ostringstream s;
    s << dir << " seat " << label << " " << typeName(frameType(f)) << "(" << frameType(f) << ") " << hexDump(f);
    logLine(s.str());
}

void logFrame(const char* dir, int seat, const Frame& f) { logFrame(dir, seatLabel(seat), f); }

// Watchers appear in the log as seats w0, w1, ... in the order of --watch.
std::string watcherLabel(int index) { return "w" + std::to_string(index); }

void refuse(int seat, const Frame& f, const std::string& why) {
    std::ostringstream s;
    s << "refused: seat " << seatLabel(seat) << " " << typeName(frameType(f)) << "(" << frameType(f) << "): " << why;
    out(s.str());
    logLine(s.str());
}

void writeRaw(QTcpSocket* socket, const Frame& f) {
    if (socket && socket->state() == QAbstractSocket::ConnectedState)
        socket->write(reinterpret_cast<const char*>(f.data()), kFrameSize);
}

// The token of the watcher's n-th frame (from 0).
uint16_t watcherToken(const Watcher& w, uint64_t n) {
    return static_cast<uint16_t>(((w.token[0] << 8) | w.token[1]) + n);
}

template <class Owner>
void keep(Owner& s, uint64_t n, const Frame& f);

// Every frame to a watcher is kept (as a seat's, below) and written while
// its link is up; one meant for it while it was away waits there for its
// reconnect.
void sendToWatcher(int index, Frame f) {
    Watcher& w = state.watchers[static_cast<size_t>(index)];
    const uint16_t token = watcherToken(w, w.framesSent++);
    setToken(f, static_cast<uint8_t>(token >> 8), static_cast<uint8_t>(token & 0xFF));
    keep(w, w.framesSent - 1, f);
    logFrame("out", watcherLabel(index), f);
    writeRaw(w.socket, f);
}

// What a seat is told about the table reaches its watchers too, each with
// its own session tokens, also while a watcher's link is down; what belongs
// to the seat's own session (its login, its reconnect, the seating before
// the first hand) does not.
void passOnToWatchers(int seat, const Frame& f) {
    const int type = frameType(f);
    if (type == MSG_LOGIN || type == MSG_RECONNECT_RESULT || type == MSG_PLAYER_INFO || type == MSG_GAME_START) return;
    for (size_t i = 0; i < state.watchers.size(); ++i) {
        const Watcher& w = state.watchers[i];
        if (w.seat == seat && w.following) sendToWatcher(static_cast<int>(i), f);
    }
}

// The token of the seat's n-th frame (from 0).
uint16_t tokenOf(const Seat& s, uint64_t n) {
    return static_cast<uint16_t>(((s.token[0] << 8) | s.token[1]) + n);
}
uint16_t tokenOf(const Watcher& w, uint64_t n) { return watcherToken(w, n); }

// The frames one reconnect may send again.
size_t replayRoom(const Seat&) { return kReplayFrames; }
size_t replayRoom(const Watcher&) { return kWatcherReplayFrames; }

// Keeps frame n of the seat (or watcher) for a reconnect. Chat lines beyond
// what a replay has room for go first, the oldest; frames of play only
// beyond the store's bound, and then a reconnect from before the one
// dropped can no longer be taken back.
template <class Owner>
void keep(Owner& s, uint64_t n, const Frame& f) {
    const bool chat = frameType(f) == MSG_CHAT;
    s.sentLast.push_back({n, f, chat});
    ++(chat ? s.keptChat : s.keptPlay);
    if (s.keptChat > replayRoom(s)) {
        const auto oldest = std::find_if(s.sentLast.begin(), s.sentLast.end(), [](const Seat::Kept& k) { return k.chat; });
        s.sentLast.erase(oldest);
        --s.keptChat;
    }
    while (s.keptPlay > kKeptFrames) {
        const Seat::Kept front = s.sentLast.front();
        s.sentLast.pop_front();
        if (front.chat) {
            --s.keptChat;
            continue;
        }
        --s.keptPlay;
        s.keptFrom = front.number + 1;
    }
}

template <class Owner>
void forgetKept(Owner& s) {
    s.sentLast.clear();
    s.keptPlay = s.keptChat = 0;
    s.keptFrom = s.framesSent;
}

// A frame of the seat's stream. It goes to the seat's watchers too, unless
// it belongs to the seat's own session alone (a question asked again after
// its reconnect, which its watchers took in the first time).
void sendTo(int seat, Frame f, bool toWatchers = true) {
    Seat& s = state.seats[seat];
    const uint16_t token = tokenOf(s, s.framesSent++);
    setToken(f, static_cast<uint8_t>(token >> 8), static_cast<uint8_t>(token & 0xFF));
    keep(s, s.framesSent - 1, f);
    logFrame("out", seat, f);
    if (s.online) writeRaw(s.socket, f);
    if (toWatchers) passOnToWatchers(seat, f);
}

// The frames to send the seat (or watcher) again after the one whose token
// a reconnect echoes, in order: every frame of play after it and the latest
// chat lines that fit beside them. False when that token names no frame
// that can be gone on from (never sent, too long ago, or more frames of
// play after it than a replay may carry).
template <class Owner>
bool framesAfter(const Owner& s, uint8_t a, uint8_t b, std::vector<Frame>& replay, uint64_t& from) {
    if (s.framesSent == 0) return false;
    const uint16_t last = tokenOf(s, s.framesSent - 1);
    const uint16_t after = static_cast<uint16_t>(last - ((a << 8) | b));
    if (after >= s.framesSent) return false;
    from = s.framesSent - after;
    if (from < s.keptFrom) return false;
    size_t play = 0, chat = 0;
    for (const Seat::Kept& k : s.sentLast)
        if (k.number >= from) ++(k.chat ? chat : play);
    const size_t room = replayRoom(s);
    if (play > room) return false;
    size_t skipChat = chat > room - play ? chat - (room - play) : 0;
    replay.clear();
    for (const Seat::Kept& k : s.sentLast) {
        if (k.number < from) continue;
        if (k.chat && skipChat > 0) {
            --skipChat;
            continue;
        }
        replay.push_back(k.frame);
    }
    return true;
}

void sendAll(const Frame& f) {
    for (int i = 0; i < 4; ++i)
        if (state.seats[i].taken) sendTo(i, f);
}

void arm(double seconds) {
    state.timer->start(static_cast<int>(std::max(0.0, seconds) * 1000.0 + 0.5));
}

void disarm() { state.timer->stop(); }

// The wait for a question (or the ready) to the seats `asked` picks: the
// usual one, and twice that when one of them, online, is catching up after
// a reconnect that sent frames again (Seat::catchingUp). Its client takes
// those frames in at its own pace, as it would have in play (a hand's end
// with its revealed hands and board, the next hand's dice), and starts its
// countdown on a question only once it gets there, also on one asked after
// the reconnect: a silence over the end of a hand brought the board and the
// next hand start in one replay, and the client's dealer bet came 18.7 s
// after the reconnect, 10.7 s of it taking in the replay; a player who lets
// its 8 s countdown answer was asked a new turn 1 s after a reconnect that
// sent 22 frames again, and its countdown still showed 3 when the usual
// 15 s wait ran out. The wait is one timer for the table, so a claim offer
// or the dealer bet waits twice as long for every seat asked when one of
// them is catching up. A seat whose link is down is not counted: it gets a
// fresh wait when it comes back.
template <class Asked>
double waitFor(double usual, const std::string& what, Asked asked) {
    std::string seats;
    for (int i = 0; i < 4; ++i) {
        const Seat& s = state.seats[i];
        if (asked(i) && s.catchingUp && s.online) seats += " " + std::to_string(i);
    }
    if (seats.empty()) return usual;
    logLine("waits twice as long for" + seats + ": " + what + ", catching up after a reconnect");
    return 2 * usual;
}

// The seat answered a question (or sent its ready), which was taken: its
// client has caught up with what a reconnect sent it again.
void answeredBy(int seat) {
    Seat& s = state.seats[seat];
    if (!s.catchingUp) return;
    s.catchingUp = false;
    logLine("caught up " + std::to_string(seat) + ": answered after its reconnect");
}

std::string handText(const rules::Hand& h) {
    std::vector<Tile> sorted = h.concealed;
    std::sort(sorted.begin(), sorted.end(), [](Tile a, Tile b) {
        return rules::kindIndex(a) < rules::kindIndex(b);
    });
    std::string s;
    for (Tile t : sorted) s += (s.empty() ? "" : " ") + rules::tileName(t);
    return s;
}

std::string meldText(const rules::Hand& h) {
    std::string s;
    for (const rules::Meld& m : h.melds) {
        const char* kind = "pung";
        switch (m.kind) {
        case rules::MeldKind::Chow: kind = "chow"; break;
        case rules::MeldKind::Pung: kind = "pung"; break;
        case rules::MeldKind::ExposedKong: kind = "kong"; break;
        case rules::MeldKind::ConcealedKong: kind = "concealed-kong"; break;
        case rules::MeldKind::AddedKong: kind = "added-kong"; break;
        }
        s += (s.empty() ? "" : " ") + std::string(kind) + ":" + rules::tileName(m.tile);
    }
    return s.empty() ? "-" : s;
}

void removeOne(std::vector<Tile>& tiles, Tile t) {
    auto it = std::find(tiles.begin(), tiles.end(), t);
    if (it != tiles.end()) tiles.erase(it);
}

// ---- player information and seating ----

Frame playerInfo(int seat, uint8_t seatField) {
    const Seat& s = state.seats[seat];
    Frame f = makeFrame(MSG_PLAYER_INFO, seatField);
    putText(f, 16, 32, s.name);                          // nickname
    putText(f, 48, 16, std::string(seat % 2 ? "w" : "m") + std::to_string(seat + 1));  // avatar
    f[64] = static_cast<uint8_t>(seat % 2 ? 0 : 1);      // sex
    putLE(f, 96, 8, static_cast<uint64_t>(std::max<int64_t>(s.balance, 0)));  // coins
    putText(f, 168, 16, s.name);                         // account
    // The name tag the client shows in brackets before the nickname:
    // "新手" (newcomer) in GBK, for every player of this stand-in table.
    putText(f, 184, 24, "\xD0\xC2\xCA\xD6");
    f[208] = s.ready ? 1 : 0;
    putLE(f, 226, 8, static_cast<uint64_t>(seat + 1));   // user id
    return f;
}

void closeSeatSocket(int seat) {
    Seat& s = state.seats[seat];
    if (s.socket) {
        QTcpSocket* socket = s.socket;
        auto it = state.connections.find(socket);
        if (it != state.connections.end()) it->second.seat = -1;
        socket->disconnectFromHost();
    }
    s.online = false;
    s.socket = nullptr;
}

void finish(int code) {
    if (state.phase == Phase::Done) return;
    state.phase = Phase::Done;
    state.exitCode = code;
    disarm();
    logLine("game over");
    for (auto& [socket, conn] : state.connections) socket->flush();
    QTimer::singleShot(50, [code] { QCoreApplication::exit(code); });
}

// ---- the hand ----

void startHand();
void sendSnapshot(int index);
void beginTurn(int seat, bool justDrew);
void endHand(int winner, int discarder, bool robbed, Tile winningTile);
void nextDraw(int seat);

size_t liveCount() { return state.back > state.front ? state.back - state.front : 0; }
bool wallHasTile() { return liveCount() > kWallReserve; }

Tile takeFront() { return state.wall[state.front++]; }
Tile takeBack() { return state.wall[--state.back]; }

void sendDraw(int seat, Tile tile) {
    Seat& s = state.seats[seat];
    s.hand.concealed.push_back(tile);
    s.lastDrawn = tile;
    for (int i = 0; i < 4; ++i) {
        Frame f = makeFrame(MSG_DRAW, maskOf(seat));
        setValue(f, 3, i == seat ? tile : 0);
        sendTo(i, f);
    }
}

// Lays every flower of the seat aside with a replacement from the back of the
// wall. False when the wall ran out.
bool replaceFlowers(int seat) {
    Seat& s = state.seats[seat];
    for (;;) {
        auto it = std::find_if(s.hand.concealed.begin(), s.hand.concealed.end(), rules::isFlower);
        if (it == s.hand.concealed.end()) return true;
        if (liveCount() == 0) return false;
        const Tile flower = *it;
        s.hand.concealed.erase(it);
        ++s.hand.flowers;
        const Tile tile = takeBack();
        s.hand.concealed.push_back(tile);
        s.lastDrawn = tile;
        for (int i = 0; i < 4; ++i) {
            Frame f = makeFrame(MSG_FLOWER, maskOf(seat));
            setValue(f, 1, flower);
            setValue(f, 3, i == seat ? tile : 0);
            sendTo(i, f);
        }
    }
}

void deal() {
    state.phase = Phase::Turn;
    std::array<std::vector<Tile>, 4> dealt;
    for (int round = 0; round < 2; ++round)
        for (int k = 0; k < 4; ++k) {
            const int seat = (state.dealer + k) % 4;
            for (int n = 0; n < 6; ++n) dealt[seat].push_back(takeFront());
        }
    for (int seat = 0; seat < 4; ++seat) {
        state.seats[seat].hand.concealed = dealt[seat];
        Frame f = makeFrame(MSG_DEAL, maskOf(seat));
        f[8] = 12;
        for (int n = 0; n < 12; ++n) f[16 + n] = dealt[seat][n];
        sendTo(seat, f);
    }
    for (int k = 0; k < 4; ++k) sendDraw((state.dealer + k) % 4, takeFront());
    sendDraw(state.dealer, takeFront());
    for (int k = 0; k < 4; ++k) replaceFlowers((state.dealer + k) % 4);
    // The indicator is turned up at the back of the wall and set aside; a
    // flower there is set aside too and the next tile turned up.
    do {
        state.indicator = takeBack();
    } while (rules::isFlower(state.indicator) && liveCount() > 0);
    state.wild = rules::wildFromIndicator(state.indicator);
    Frame w = makeFrame(MSG_WILD_TILE, 0);
    setValue(w, 2, state.wild);
    setValue(w, 3, state.indicator);
    sendAll(w);
    std::ostringstream s;
    s << "hand " << state.handNo << " indicator " << rules::tileName(state.indicator) << " wild "
      << rules::tileName(state.wild);
    logLine(s.str());
    // Watchers who came before the hand was dealt see it from here on.
    for (size_t i = 0; i < state.watchers.size(); ++i)
        if (state.watchers[i].socket && !state.watchers[i].following) sendSnapshot(static_cast<int>(i));
    beginTurn(state.dealer, true);
}

void startHand() {
    ++state.handNo;
    state.phase = Phase::Bets;
    std::mt19937_64 gen(state.options.seed * 1000003ULL + static_cast<uint64_t>(state.handNo));
    state.wall = rules::shuffledWall(gen());
    state.front = 0;
    state.back = state.wall.size();
    state.indicator = state.wild = 0;
    state.claimFrom = -1;
    for (Seat& s : state.seats) {
        s.hand = rules::Hand{};
        s.lastDrawn = 0;
        s.bet = s.betAnswered = s.ready = false;
        s.offer = 0;
        s.answered = false;
        s.river = 0;
        s.askedAt = kNotAsked;
    }
    state.handDealer = state.dealer;
    state.handDiscards = 0;
    Frame f = makeFrame(MSG_HAND_START, maskOf(state.dealer));
    for (int i = 0; i < 4; ++i) {
        const int die = static_cast<int>(gen() % 6) + 1;
        setValue(f, i, die);
        if (i < 2) state.handDice[static_cast<size_t>(i)] = die;
    }
    f[16] = static_cast<uint8_t>(1 + (state.dealerChanges / 4) % 4);  // the round's wind
    sendAll(f);
    for (Seat& s : state.seats)
        if (s.taken) s.askedAt = s.framesSent - 1;  // the hand start asks the dealer bet
    arm(waitFor(state.options.turnSeconds, "the dealer bet", [](int i) { return state.seats[i].taken; }));
}

void drawnHand() { endHand(-1, -1, false, 0); }

void beginTurn(int seat, bool justDrew) {
    state.phase = Phase::Turn;
    state.turnSeat = seat;
    state.turnPassed = false;
    for (Seat& s : state.seats) {
        s.offer = 0;
        s.answered = false;
    }
    Seat& s = state.seats[seat];
    s.offer = justDrew ? rules::drawOffers(s.hand, state.wild, wallHasTile()) : 0;
    Frame f = makeFrame(MSG_TURN, maskOf(seat));
    setValue(f, 0, s.offer);
    sendTo(seat, f);
    s.askedAt = s.framesSent - 1;
    arm(waitFor(state.options.turnSeconds, "its turn", [seat](int i) { return i == seat; }));
}

void announce(int kind, int seat, Tile a, Tile b, Tile c) {
    Frame f = makeFrame(MSG_OPERATION, maskOf(seat));
    setValue(f, 0, kind);
    setValue(f, 1, a);
    setValue(f, 2, b);
    setValue(f, 3, c);
    sendAll(f);
}

void replacementDraw(int seat) {
    if (liveCount() == 0) return drawnHand();
    sendDraw(seat, takeBack());
    if (!replaceFlowers(seat)) return drawnHand();
    beginTurn(seat, true);
}

void nextDraw(int seat) {
    if (!wallHasTile()) return drawnHand();
    sendDraw(seat, takeFront());
    if (!replaceFlowers(seat)) return drawnHand();
    beginTurn(seat, true);
}

void openClaims(int from, Tile tile, bool rob) {
    state.claimFrom = from;
    state.claimTile = tile;
    state.claimIsRob = rob;
    bool any = false;
    for (int k = 1; k <= 3; ++k) {
        const int seat = (from + k) % 4;
        Seat& s = state.seats[seat];
        s.offer = rob ? rules::robOffers(s.hand, tile, state.wild)
                      : rules::discardOffers(s.hand, tile, k == 1, state.wild, wallHasTile());
        s.answered = false;
        s.answer = 0;
        if (s.offer) any = true;
    }
    state.seats[from].offer = 0;
    if (!any) {
        if (rob) return replacementDraw(from);
        return nextDraw((from + 1) % 4);
    }
    state.phase = Phase::Claims;
    for (int seat = 0; seat < 4; ++seat) {
        if (!state.seats[seat].offer) continue;
        Frame f = makeFrame(MSG_TURN, maskOf(seat));
        setValue(f, 0, state.seats[seat].offer);
        sendTo(seat, f);
        state.seats[seat].askedAt = state.seats[seat].framesSent - 1;
    }
    arm(waitFor(state.options.turnSeconds, "a claim offer", [](int i) { return state.seats[i].offer != 0; }));
}

void discard(int seat, Tile tile) {
    Seat& s = state.seats[seat];
    removeOne(s.hand.concealed, tile);
    ++s.river;
    ++state.handDiscards;
    Frame f = makeFrame(MSG_DISCARD, maskOf(seat));
    setValue(f, 3, tile);
    sendAll(f);
    openClaims(seat, tile, false);
}

void resolveClaims() {
    disarm();
    std::array<int, 4> answers{};
    for (int seat = 0; seat < 4; ++seat) answers[seat] = state.seats[seat].answered ? state.seats[seat].answer : 0;
    const rules::Resolution r = rules::resolveClaims(state.claimFrom, answers);
    const Tile tile = state.claimTile;
    const int from = state.claimFrom;
    for (Seat& s : state.seats) s.offer = 0;
    if (r.seat < 0) {
        if (state.claimIsRob) return replacementDraw(from);
        return nextDraw((from + 1) % 4);
    }
    Seat& w = state.seats[r.seat];
    if (!state.claimIsRob) --state.seats[from].river;  // the discard leaves the discarder's rows
    if (r.kind & OP_WIN) {
        if (state.claimIsRob) {
            // The added tile is taken back from the kong, which stays a pung.
            for (rules::Meld& m : state.seats[from].hand.melds)
                if (m.kind == rules::MeldKind::AddedKong && m.tile == tile) m.kind = rules::MeldKind::Pung;
        }
        announce(OP_WIN, r.seat, 0, 0, tile);
        w.hand.concealed.push_back(tile);
        return endHand(r.seat, from, state.claimIsRob, tile);
    }
    if (r.kind & OP_EXPOSED_KONG) {
        for (int n = 0; n < 3; ++n) removeOne(w.hand.concealed, tile);
        w.hand.melds.push_back({rules::MeldKind::ExposedKong, tile});
        announce(OP_EXPOSED_KONG, r.seat, tile, tile, tile);
        return replacementDraw(r.seat);
    }
    if (r.kind & OP_PUNG) {
        for (int n = 0; n < 2; ++n) removeOne(w.hand.concealed, tile);
        w.hand.melds.push_back({rules::MeldKind::Pung, tile});
        announce(OP_PUNG, r.seat, tile, tile, tile);
        return beginTurn(r.seat, false);
    }
    // chow
    removeOne(w.hand.concealed, w.chowA);
    removeOne(w.hand.concealed, w.chowB);
    const Tile low = std::min({w.chowA, w.chowB, tile});
    w.hand.melds.push_back({rules::MeldKind::Chow, low});
    announce(OP_CHOW, r.seat, w.chowA, w.chowB, tile);
    beginTurn(r.seat, false);
}

void maybeResolve() {
    for (const Seat& s : state.seats)
        if (s.offer && !s.answered) return;
    resolveClaims();
}

// The concealed tiles as they are revealed: a self-drawn winning tile last, a
// discard won on left out (the client moves the discard itself).
std::vector<Tile> revealOrder(int seat, int winner, int discarder, Tile winningTile) {
    std::vector<Tile> tiles = state.seats[seat].hand.concealed;
    std::sort(tiles.begin(), tiles.end(), [](Tile a, Tile b) { return rules::kindIndex(a) < rules::kindIndex(b); });
    if (seat == winner) {
        removeOne(tiles, winningTile);
        if (discarder < 0) tiles.push_back(winningTile);
    }
    return tiles;
}

void closeTable() {
    state.phase = Phase::Closing;
    Frame f = makeFrame(MSG_TABLE_CLOSED, 0);
    // "游戏结束" in GBK.
    const std::string text = "\xD3\xCE\xCF\xB7\xBD\xE1\xCA\xF8";
    putText(f, 16, 200, text);
    sendAll(f);
    bool anyone = false;
    for (const Seat& s : state.seats) anyone = anyone || (s.online && !s.left);
    if (!anyone) return finish(0);
    arm(std::min(state.options.turnSeconds, 5.0));
}

void endHand(int winner, int discarder, bool robbed, Tile winningTile) {
    disarm();
    rules::HandOutcome o;
    o.winner = winner;
    o.discarder = discarder;
    o.robbedKong = robbed;
    o.winningTile = winningTile;
    o.dealer = state.dealer;
    o.wild = state.wild;
    for (int i = 0; i < 4; ++i) {
        o.hands[i] = state.seats[i].hand;
        o.bets[i] = state.seats[i].bet;
        o.balance[i] = state.seats[i].balance;
    }
    const rules::Settlement st = rules::settle(o);

    // Revealed hands: every seat's concealed tiles to the three others, four
    // to a frame; the first frames also disclose the next wall tiles.
    Frame disclose{};
    if (liveCount() > 0) disclose[16] = state.wall[state.back - 1];
    if (liveCount() > 1) disclose[17] = state.wall[state.back - 2];
    for (int n = 0; n < 3; ++n)
        if (liveCount() > 2 + static_cast<size_t>(n)) disclose[18 + n] = state.wall[state.front + n];
    for (int seat = 0; seat < 4; ++seat) {
        const std::vector<Tile> tiles = revealOrder(seat, winner, discarder, winningTile);
        // The tiles each seat's hand record should hold at the reveal, for
        // checking what a watcher shows against them.
        std::ostringstream shown;
        shown << "hand " << state.handNo << " revealed seat " << seat << ":";
        for (Tile t : tiles) shown << " " << std::hex << std::setw(2) << std::setfill('0') << static_cast<int>(t);
        logLine(shown.str());
        for (size_t at = 0; at < tiles.size(); at += 4) {
            Frame f = makeFrame(MSG_SHOW_HAND, maskOf(seat));
            for (int k = 0; k < 4 && at + k < tiles.size(); ++k) setValue(f, 3 - k, tiles[at + k]);
            for (int n = 16; n <= 20; ++n) f[n] = disclose[n];
            for (int to = 0; to < 4; ++to)
                if (to != seat) sendTo(to, f);
        }
    }
    for (int seat = 0; seat < 4; ++seat) {
        Frame f = makeFrame(MSG_SETTLEMENT, maskOf(seat));
        setValue(f, 1, st.gross[seat] > 0 ? 1 : 0);
        putLE(f, 16, 8, static_cast<uint64_t>(st.gross[seat] < 0 ? -st.gross[seat] : st.gross[seat]));
        f[24] = 0;  // the score items carry the money lines
        f[25] = state.seats[seat].bet ? 1 : 0;
        sendAll(f);
    }
    for (int seat = 0; seat < 4; ++seat) {
        Frame f = makeFrame(MSG_SCORE_ITEMS, maskOf(seat));
        setValue(f, 1, st.items[seat][0]);
        setValue(f, 3, st.items[seat][1]);
        for (int i = 2; i <= 50; ++i) f[14 + i] = st.items[seat][i];
        sendAll(f);
    }
    for (int seat = 0; seat < 4; ++seat) state.seats[seat].balance += st.net[seat];

    std::ostringstream head;
    head << "hand " << state.handNo << ": ";
    if (winner >= 0)
        head << "winner " << winner;
    else
        head << "drawn";
    out(head.str());
    logLine(head.str());
    for (int seat = 0; seat < 4; ++seat) {
        const Seat& s = state.seats[seat];
        std::ostringstream l;
        l << "seat " << seat << " " << s.name << ": hand " << handText(s.hand) << " | melds " << meldText(s.hand)
          << " | result " << (st.net[seat] > 0 ? "+" : "") << st.net[seat] << " | coins " << s.balance;
        out(l.str());
        logLine(l.str());
    }

    if (state.handNo >= state.options.hands) return closeTable();
    uint8_t goOn = 0;
    for (int seat = 0; seat < 4; ++seat)
        if (state.seats[seat].balance >= kMinBalance) goOn |= maskOf(seat);
    if (goOn != 0x0F) {
        Frame f = makeFrame(MSG_CONTINUE, goOn);
        setValue(f, 3, 3);
        sendAll(f);
        logLine("game over: a seat lacks coins");
        return finish(0);
    }
    if (winner >= 0 && winner != state.dealer) {
        state.dealer = (state.dealer + 1) % 4;
        ++state.dealerChanges;
    }
    Frame f = makeFrame(MSG_CONTINUE, maskOf(state.dealer));
    setValue(f, 3, 2);
    sendAll(f);
    state.phase = Phase::Ready;
    for (Seat& s : state.seats) s.ready = false;
    arm(waitFor(state.options.readySeconds, "the ready", [](int) { return true; }));
}

void startGame() {
    for (int seat = 0; seat < 4; ++seat) {
        Frame f = makeFrame(MSG_GAME_START, maskOf(seat));
        putText(f, 16, 16, state.seats[seat].name);
        sendAll(f);
    }
    for (int seat = 0; seat < 4; ++seat) {
        state.seats[seat].ready = false;
        sendAll(playerInfo(seat, maskOf(seat)));
    }
    state.dealer = 0;
    startHand();
}

// ---- watchers ----

int watcherIndex(const std::string& name) {
    for (size_t i = 0; i < state.watchers.size(); ++i)
        if (state.watchers[i].name == name) return static_cast<int>(i);
    return -1;
}

void refuseWatcher(int index, const Frame& f, const std::string& why) {
    std::ostringstream s;
    s << "refused: watcher " << state.watchers[static_cast<size_t>(index)].name << " " << typeName(frameType(f)) << "("
      << frameType(f) << "): " << why;
    out(s.str());
    logLine(s.str());
}

// The burst that puts a watcher at the table: the hand (the dealer, the
// first dice, the wild tile and the indicator), the four players, and every
// seat's tiles in play with the wall counters (watch.h). Between hands it
// describes the hand just played, which the next hand start clears away.
void sendSnapshot(int index) {
    Watcher& w = state.watchers[static_cast<size_t>(index)];
    watch::TableView t;
    t.dealer = state.handDealer;
    t.dice = state.handDice;
    t.wild = state.wild;
    t.indicator = state.indicator;
    t.watchedSeat = w.seat;
    t.wallLeft = static_cast<int>(liveCount());
    for (int seat = 0; seat < 4; ++seat) {
        const Seat& s = state.seats[static_cast<size_t>(seat)];
        t.seats[static_cast<size_t>(seat)] = {s.hand.melds, s.hand.concealed, s.river};
    }
    sendToWatcher(index, watch::tableSnapshot(t));
    for (int seat = 0; seat < 4; ++seat) sendToWatcher(index, playerInfo(seat, maskOf(seat)));
    for (int seat = 0; seat < 4; ++seat) sendToWatcher(index, watch::seatSnapshot(t, seat));
    w.following = true;
    std::ostringstream l;
    l << "watcher " << w.name << " of seat " << w.seat << ": snapshot ";
    if (state.phase == Phase::Ready)
        l << "after hand " << state.handNo;
    else
        l << "in hand " << state.handNo << " after " << state.handDiscards << " discards";
    l << ", " << t.wallLeft << " tiles in the wall";
    logLine(l.str());
}

// A hand has been dealt (or just played): there is a table to show a watcher.
bool tableToShow() {
    return state.handNo > 0 && state.indicator != 0 &&
           (state.phase == Phase::Turn || state.phase == Phase::Claims || state.phase == Phase::Ready);
}

// A watcher's login is taken whenever the game is not over; it is told the
// table at once when a hand has been dealt, else right after the next deal.
void acceptWatcher(QTcpSocket* socket, Connection& conn, const Frame& f, int index) {
    Watcher& w = state.watchers[static_cast<size_t>(index)];
    std::string why;
    if (state.phase == Phase::Closing || state.phase == Phase::Done) why = "the game has ended";
    else if (w.socket) why = "login name already watching";
    if (!why.empty()) {
        refuse(-1, f, why);
        Frame r = makeFrame(MSG_LOGIN, 0);
        setValue(r, 3, 2);
        logFrame("out", -1, r);
        writeRaw(socket, r);
        socket->disconnectFromHost();
        return;
    }
    w.socket = socket;
    w.following = false;
    // A new session: nothing of an earlier one is sent again, and its
    // tokens go on from where they were, so an old one names nothing.
    forgetKept(w);
    conn.watcher = index;
    Frame r = makeFrame(MSG_LOGIN, 0);
    setValue(r, 3, 1);
    setValue(r, 1, 8);  // the client's turn countdown, seconds
    putText(r, 16, 100, state.options.webAddress);
    sendToWatcher(index, r);
    logLine("watcher " + w.name + " of seat " + std::to_string(w.seat) + " logged in");
    if (tableToShow()) sendSnapshot(index);
}

void closeWatcherSocket(int index) {
    Watcher& w = state.watchers[static_cast<size_t>(index)];
    if (!w.socket) return;
    QTcpSocket* socket = w.socket;
    w.socket = nullptr;
    w.following = false;
    auto it = state.connections.find(socket);
    if (it != state.connections.end()) it->second.watcher = -1;
    socket->disconnectFromHost();
}

// A watcher plays nothing: it may keep its link alive, chat (not relayed:
// the table does not hear watchers), say it is ready (nothing waits for it)
// and leave, which ends its watching and nothing else.
void watcherFrame(int index, const Frame& f) {
    switch (frameType(f)) {
    case MSG_KEEPALIVE:
    case MSG_CHAT:
        return;
    case MSG_CONTINUE:
        if ((valueOf(f, 3) & 0xFF) == 0) {
            logLine("watcher " + state.watchers[static_cast<size_t>(index)].name + " left");
            closeWatcherSocket(index);
        }
        return;
    case MSG_LOGIN:
    case MSG_RECONNECT:
        return refuseWatcher(index, f, "already logged in");
    default:
        return refuseWatcher(index, f, "a watcher does not play");
    }
}

// A watcher whose link dropped comes back with the token of the last frame
// it took in, and is sent again every frame of play after that frame, with
// the latest chat lines that fit beside them, in order, before anything new:
// its table goes on from where it broke off, through the end of a hand it
// missed too, however much the table chatted meanwhile. A watcher whose
// snapshot was due while it was away (the deal came meanwhile) is shown the
// table now.
bool acceptWatcherReconnect(QTcpSocket* socket, Connection& conn, const Frame& f) {
    const int index = watcherIndex(getText(f, 16, 16));
    if (index < 0 || state.phase == Phase::Done) return false;
    Watcher& w = state.watchers[static_cast<size_t>(index)];
    std::vector<Frame> replay;
    uint64_t from = 0;
    if (!framesAfter(w, f[kTokenByte], f[kTokenByte + 1], replay, from)) return false;
    const bool following = w.following;
    if (w.socket && w.socket != socket) closeWatcherSocket(index);
    w.socket = socket;
    w.following = following;
    conn.watcher = index;
    // The answer is no frame of the watcher's stream: it carries the token
    // the request echoed, and a later reconnect never gets it again.
    Frame r = makeFrame(MSG_RECONNECT_RESULT, maskOf(w.seat));
    setValue(r, 3, 1);
    setToken(r, f[kTokenByte], f[kTokenByte + 1]);
    logFrame("out", watcherLabel(index), r);
    writeRaw(socket, r);
    logLine("watcher " + w.name + " reconnected: " + std::to_string(replay.size()) + " frames sent again");
    for (const Frame& again : replay) {
        logFrame("out", watcherLabel(index), again);
        writeRaw(socket, again);
    }
    if (!w.following && tableToShow()) sendSnapshot(index);
    return true;
}

// ---- frames from the seats ----

void acceptLogin(QTcpSocket* socket, Connection& conn, const Frame& f) {
    const std::string name = getText(f, 16, 16);
    if (const int w = watcherIndex(name); w >= 0) return acceptWatcher(socket, conn, f, w);
    auto reply = [&](int result) {
        Frame r = makeFrame(MSG_LOGIN, 0);
        setValue(r, 3, result);
        return r;
    };
    int seat = -1;
    std::string why;
    bool printable = !name.empty();
    for (char c : name) {
        const auto b = static_cast<unsigned char>(c);
        printable = printable && b > 32 && b != 127;
    }
    if (!printable) why = "login name missing or not printable";
    else if (state.phase != Phase::Lobby) why = "the game has started";
    for (int i = 0; i < 4 && why.empty(); ++i)
        if (state.seats[i].taken && state.seats[i].name == name) why = "login name already seated";
    for (int i = 0; i < 4 && why.empty() && seat < 0; ++i)
        if (!state.seats[i].taken) seat = i;
    if (why.empty() && seat < 0) why = "the table is full";
    if (!why.empty()) {
        refuse(-1, f, why);
        Frame r = reply(2);
        logFrame("out", -1, r);
        writeRaw(socket, r);
        socket->disconnectFromHost();
        return;
    }
    Seat& s = state.seats[seat];
    s = Seat{};
    s.taken = s.online = true;
    s.socket = socket;
    s.name = name;
    s.balance = state.options.coins;
    s.token[0] = static_cast<uint8_t>(state.rng() & 0xFF);
    s.token[1] = static_cast<uint8_t>(state.rng() & 0xFF);
    conn.seat = seat;

    Frame r = reply(1);
    setValue(r, 1, 8);  // the client's turn countdown, seconds
    putText(r, 16, 100, state.options.webAddress);
    sendTo(seat, r);
    sendTo(seat, playerInfo(seat, 0x0F));
    for (int other = 0; other < 4; ++other) {
        if (other == seat || !state.seats[other].taken) continue;
        sendTo(other, playerInfo(seat, 0));
        sendTo(seat, playerInfo(other, 0));
    }
    logLine("seated " + std::to_string(seat) + " " + name);
    bool full = true;
    for (const Seat& x : state.seats) full = full && x.taken;
    if (full) startGame();
}

// The question the server still waits for from the seat after its
// reconnect. When its client took it in before the link went, the answer
// was lost with the link (or is still to come): it is asked again as a new
// frame of the seat's own (its watchers took it in the first time), since
// the client's own countdown starts again on it; in a turn the seat may pass
// again. The dealer bet is asked by the hand start, which goes again as it
// was. A question among the frames sent again is not asked twice, but its
// countdown at the client starts only once it is taken in. Either way the
// wait starts afresh, so that a client answering by its own countdown is
// never overtaken by the server's; twice as long as the usual one while
// the seat catches up with frames sent again (waitFor).
void askAgain(int seat, uint64_t resentFrom) {
    Seat& s = state.seats[seat];
    if (s.askedAt == kNotAsked) return;
    const bool turn = state.phase == Phase::Turn && state.turnSeat == seat;
    const bool claim = state.phase == Phase::Claims && s.offer && !s.answered;
    const bool bet = state.phase == Phase::Bets && !s.betAnswered;
    if (!turn && !claim && !bet) return;
    const std::string what = bet ? "the dealer bet" : turn ? "its turn" : "a claim offer";
    if (s.askedAt >= resentFrom) {
        logLine("waits afresh for " + std::to_string(seat) + ": " + what + ", among the frames sent again");
        arm(waitFor(state.options.turnSeconds, what, [seat](int i) { return i == seat; }));
        return;
    }
    Frame q;
    if (bet) {
        const auto start = std::find_if(s.sentLast.begin(), s.sentLast.end(),
                                        [&s](const Seat::Kept& k) { return k.number == s.askedAt; });
        if (start == s.sentLast.end() || frameType(start->frame) != MSG_HAND_START) return;
        q = start->frame;
    } else {
        if (turn) state.turnPassed = false;
        q = makeFrame(MSG_TURN, maskOf(seat));
        setValue(q, 0, s.offer);
    }
    sendTo(seat, q, false);
    s.askedAt = s.framesSent - 1;
    logLine("asked " + std::to_string(seat) + " again: " + what);
    arm(waitFor(state.options.turnSeconds, what, [seat](int i) { return i == seat; }));
}

void acceptReconnect(QTcpSocket* socket, Connection& conn, const Frame& f) {
    if (acceptWatcherReconnect(socket, conn, f)) return;
    const std::string name = getText(f, 16, 16);
    int seat = -1;
    bool known = false;
    std::vector<Frame> replay;
    uint64_t from = 0;
    for (int i = 0; i < 4; ++i)
        if (state.seats[i].taken && !state.seats[i].left && state.seats[i].name == name) {
            seat = i;
            known = framesAfter(state.seats[i], f[kTokenByte], f[kTokenByte + 1], replay, from);
        }
    Frame r = makeFrame(MSG_RECONNECT_RESULT, 0);
    if (seat < 0 || !known || state.phase == Phase::Lobby || state.phase == Phase::Done) {
        refuse(-1, f, "no seat with that name and session token");
        setValue(r, 3, 0);
        logFrame("out", -1, r);
        writeRaw(socket, r);
        socket->disconnectFromHost();
        return;
    }
    Seat& s = state.seats[seat];
    if (s.socket && s.socket != socket) closeSeatSocket(seat);
    s.socket = socket;
    s.online = true;
    conn.seat = seat;
    r[kSeatByte] = maskOf(seat);
    setValue(r, 3, 1);
    // The answer is no frame of the seat's stream: it carries the token the
    // request echoed, and a later reconnect never gets it again.
    setToken(r, f[kTokenByte], f[kTokenByte + 1]);
    logFrame("out", seat, r);
    writeRaw(socket, r);
    logLine("reconnected " + std::to_string(seat) + ": " + std::to_string(replay.size()) + " frames sent again");
    // What went out after the frame the client took in last was lost with
    // the old link (or never sent while the seat was away): it goes again,
    // in order, before anything new.
    for (const Frame& again : replay) {
        logFrame("out", seat, again);
        writeRaw(socket, again);
    }
    // Until it answers, every question to it waits twice as long (a
    // reconnect that sent nothing again leaves that as it was).
    if (!replay.empty()) s.catchingUp = true;
    askAgain(seat, from);
    // Back between hands before its ready message: the ready wait starts
    // afresh, as the client's ready countdown starts again on the score
    // board the replay shows it (a link that died in silence may come back
    // only just before the old wait's end).
    if (state.phase == Phase::Ready && !s.ready)
        arm(waitFor(state.options.readySeconds, "the ready", [seat](int i) { return i == seat; }));
}

int64_t nowMs() {
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return clock.elapsed();
}

void relayChat(int seat, const Frame& f) {
    Seat& s = state.seats[seat];
    const int64_t now = nowMs();
    if (s.lastChatMs >= 0 && now - s.lastChatMs < static_cast<int64_t>(state.options.chatSeconds * 1000.0 + 0.5))
        return refuse(seat, f, "chat faster than one line a second");
    s.lastChatMs = now;
    Frame c = makeFrame(MSG_CHAT, maskOf(seat));
    for (int i = 0; i < 4; ++i) setValue(c, i, valueOf(f, i));
    for (int n = 16; n <= 215; ++n) c[n] = f[n];
    const int target = seatOfMask(static_cast<uint8_t>(valueOf(f, 1) & 0xFF));
    if (valueOf(f, 1) != 0 && target >= 0 && state.seats[target].taken) {
        sendTo(seat, c);
        if (target != seat) sendTo(target, c);
    } else {
        sendAll(c);
    }
}

void leaveTable(int seat) {
    Seat& s = state.seats[seat];
    if (state.phase == Phase::Lobby) {
        Frame f = makeFrame(MSG_PLAYER_LEFT, 0);
        putText(f, 16, 16, s.name);
        closeSeatSocket(seat);
        s = Seat{};
        sendAll(f);
        return;
    }
    s.left = true;
    s.catchingUp = false;
    closeSeatSocket(seat);
    forgetKept(s);  // a seat that left never comes back
    if (state.phase == Phase::Closing) {
        bool anyone = false;
        for (const Seat& x : state.seats) anyone = anyone || (x.online && !x.left);
        if (!anyone) finish(0);
        return;
    }
    if (state.phase == Phase::Done) return;
    uint8_t goOn = 0;
    for (int i = 0; i < 4; ++i)
        if (!state.seats[i].left) goOn |= maskOf(i);
    Frame f = makeFrame(MSG_CONTINUE, goOn);
    setValue(f, 3, 1);
    sendAll(f);
    logLine("game over: seat " + std::to_string(seat) + " left");
    finish(0);
}

bool validTileValue(int v, int mark) {
    return (v >> 8) == 0 || (v >> 8) == mark;
}

void turnFrame(int seat, const Frame& f) {
    Seat& s = state.seats[seat];
    const int type = frameType(f);
    if (state.phase != Phase::Turn || seat != state.turnSeat) return refuse(seat, f, "not this seat's turn");
    if (type == MSG_DISCARD) {
        const int v = valueOf(f, 3);
        const Tile tile = static_cast<Tile>(v & 0xFF);
        if (!validTileValue(v, 0x40)) return refuse(seat, f, "malformed tile value");
        if (!rules::isTile(tile) || rules::countOf(s.hand.concealed, tile) == 0)
            return refuse(seat, f, "discard of a tile the seat does not hold");
        disarm();
        answeredBy(seat);
        return discard(seat, tile);
    }
    const int kind = valueOf(f, 0);
    if (kind == OP_PASS) {
        if (state.turnPassed) return refuse(seat, f, "turn already answered");
        answeredBy(seat);
        state.turnPassed = true;
        s.offer = 0;  // whatever was offered is declined; the discard is still due
        return;
    }
    if (kind != OP_WIN && kind != OP_CONCEALED_KONG && kind != OP_SINGLE_KONG)
        return refuse(seat, f, "claim not offered in this turn");
    if (!(s.offer & kind)) return refuse(seat, f, "claim not offered");
    if (kind == OP_WIN) {
        disarm();
        answeredBy(seat);
        announce(OP_WIN, seat, 0, 0, s.lastDrawn);
        return endHand(seat, -1, false, s.lastDrawn);
    }
    const int v = valueOf(f, 3);
    const Tile tile = static_cast<Tile>(v & 0xFF);
    if (!validTileValue(v, 0x20)) return refuse(seat, f, "malformed tile value");
    if (kind == OP_CONCEALED_KONG) {
        if (rules::countOf(s.hand.concealed, tile) != 4) return refuse(seat, f, "concealed kong without four tiles");
        disarm();
        answeredBy(seat);
        for (int n = 0; n < 4; ++n) removeOne(s.hand.concealed, tile);
        s.hand.melds.push_back({rules::MeldKind::ConcealedKong, tile});
        announce(OP_CONCEALED_KONG, seat, tile, tile, tile);
        return replacementDraw(seat);
    }
    // one tile added to a laid pung
    auto pung = std::find_if(s.hand.melds.begin(), s.hand.melds.end(), [&](const rules::Meld& m) {
        return m.kind == rules::MeldKind::Pung && m.tile == tile;
    });
    if (pung == s.hand.melds.end() || rules::countOf(s.hand.concealed, tile) == 0)
        return refuse(seat, f, "no pung of that tile to add to");
    disarm();
    answeredBy(seat);
    removeOne(s.hand.concealed, tile);
    pung->kind = rules::MeldKind::AddedKong;
    announce(OP_SINGLE_KONG, seat, 0, 0, tile);
    openClaims(seat, tile, true);
}

void claimFrame(int seat, const Frame& f) {
    Seat& s = state.seats[seat];
    if (frameType(f) != MSG_OPERATION) return refuse(seat, f, "not this seat's turn");
    if (!s.offer) return refuse(seat, f, "no claim offered to this seat");
    if (s.answered) return refuse(seat, f, "claim already answered");
    const int kind = valueOf(f, 0);
    if (kind == OP_PASS) {
        s.answered = true;
        s.answer = 0;
        answeredBy(seat);
        return maybeResolve();
    }
    if (kind != OP_CHOW && kind != OP_PUNG && kind != OP_EXPOSED_KONG && kind != OP_WIN)
        return refuse(seat, f, "claim not offered");
    if (!(s.offer & kind)) return refuse(seat, f, "claim not offered");
    const Tile a = static_cast<Tile>(valueOf(f, 1) & 0xFF), b = static_cast<Tile>(valueOf(f, 2) & 0xFF),
               c = static_cast<Tile>(valueOf(f, 3) & 0xFF);
    for (int i = 1; i <= 3; ++i)
        if (!validTileValue(valueOf(f, i), 0x20)) return refuse(seat, f, "malformed tile value");
    if (kind == OP_CHOW) {
        if (c != state.claimTile || !rules::isChowPair(a, b, c) || rules::countOf(s.hand.concealed, a) == 0 ||
            rules::countOf(s.hand.concealed, b) == 0)
            return refuse(seat, f, "chow with tiles the seat does not hold");
        s.chowA = a;
        s.chowB = b;
    } else if (kind == OP_PUNG || kind == OP_EXPOSED_KONG) {
        if (a != state.claimTile || b != state.claimTile || c != state.claimTile)
            return refuse(seat, f, "claim names another tile");
    }
    s.answered = true;
    s.answer = kind;
    answeredBy(seat);
    maybeResolve();
}

void gameFrame(int seat, const Frame& f) {
    Seat& s = state.seats[seat];
    const int type = frameType(f);
    switch (type) {
    case MSG_KEEPALIVE: return;
    case MSG_CHAT: return relayChat(seat, f);
    case MSG_CONTINUE: {
        const int v = valueOf(f, 3) & 0xFF;
        if (v == 0) return leaveTable(seat);
        if (v != 1) return refuse(seat, f, "unknown continue value");
        if (state.phase != Phase::Ready && state.phase != Phase::Lobby) return refuse(seat, f, "not between hands");
        if (s.ready) return refuse(seat, f, "already ready");
        s.ready = true;
        answeredBy(seat);
        Frame r = makeFrame(MSG_PLAYER_READY, maskOf(seat));
        setValue(r, 3, 1);
        putText(r, 16, 16, s.name);
        sendAll(r);
        if (state.phase == Phase::Ready) {
            bool all = true;
            for (const Seat& x : state.seats) all = all && (x.ready || !x.online);
            if (all) {
                disarm();
                startHand();
            }
        }
        return;
    }
    default: break;
    }
    if (state.phase == Phase::Lobby || state.phase == Phase::Closing || state.phase == Phase::Done)
        return refuse(seat, f, "no game in progress");
    if (frameSeat(f) != maskOf(seat)) return refuse(seat, f, "seat byte names another seat");
    switch (type) {
    case MSG_DEALER_BET: {
        if (state.phase != Phase::Bets) return refuse(seat, f, "no dealer bet asked");
        if (s.betAnswered) return refuse(seat, f, "dealer bet already answered");
        const int v = valueOf(f, 1);
        if (v != 0 && v != 1) return refuse(seat, f, "dealer bet neither 0 nor 1");
        s.betAnswered = true;
        s.bet = v == 1;
        answeredBy(seat);
        if (s.bet) sendAll(makeFrame(MSG_DEALER_BET, maskOf(seat)));
        bool all = true;
        for (const Seat& x : state.seats) all = all && x.betAnswered;
        if (all) {
            disarm();
            deal();
        }
        return;
    }
    case MSG_DISCARD:
    case MSG_OPERATION:
        if (state.phase == Phase::Claims) return claimFrame(seat, f);
        return turnFrame(seat, f);
    default:
        return refuse(seat, f, "message type not taken from a client");
    }
}

}  // namespace

void handleFrame(QTcpSocket* socket, const Frame& f) {
    auto it = state.connections.find(socket);
    if (it == state.connections.end()) return;
    Connection& conn = it->second;
    if (conn.watcher >= 0) {
        logFrame("in ", watcherLabel(conn.watcher), f);
        if (state.phase != Phase::Done) watcherFrame(conn.watcher, f);
        return;
    }
    logFrame("in ", conn.seat, f);
    if (state.phase == Phase::Done) return;
    const int type = frameType(f);
    if (conn.seat < 0) {
        if (type == MSG_LOGIN) return acceptLogin(socket, conn, f);
        if (type == MSG_RECONNECT) return acceptReconnect(socket, conn, f);
        return refuse(-1, f, "not logged in");
    }
    if (type == MSG_LOGIN || type == MSG_RECONNECT) return refuse(conn.seat, f, "already logged in");
    gameFrame(conn.seat, f);
}

void handleDisconnect(QTcpSocket* socket) {
    auto it = state.connections.find(socket);
    if (it == state.connections.end()) return;
    const int seat = it->second.seat;
    const int watcher = it->second.watcher;
    state.connections.erase(it);
    socket->deleteLater();
    if (watcher >= 0) {
        // Nothing waits for a watcher: it may come back with a reconnect.
        Watcher& w = state.watchers[static_cast<size_t>(watcher)];
        if (w.socket == socket) w.socket = nullptr;
        logLine("watcher " + w.name + " disconnected");
        return;
    }
    if (seat < 0) return;
    Seat& s = state.seats[seat];
    if (s.socket != socket) return;
    s.online = false;
    s.socket = nullptr;
    logLine("disconnected " + std::to_string(seat));
    if (state.phase == Phase::Lobby) {
        Frame f = makeFrame(MSG_PLAYER_LEFT, 0);
        putText(f, 16, 16, s.name);
        s = Seat{};
        sendAll(f);
        return;
    }
    bool anyone = false;
    for (const Seat& x : state.seats) anyone = anyone || (x.online && !x.left);
    if (state.phase == Phase::Closing && !anyone) return finish(0);
    if (!anyone && state.phase != Phase::Done) {
        // Nobody is left to play for: end rather than run the game on time-outs alone.
        logLine("game over: every seat is gone");
        return finish(0);
    }
    // During a game the seat plays on by time-outs and may reconnect.
}

namespace {
// The seats a time-out answers for, for its note: ", seats 1 3".
template <class Pred>
std::string seatsWhere(Pred pred) {
    std::string list;
    for (int i = 0; i < 4; ++i)
        if (pred(state.seats[i])) list += " " + std::to_string(i);
    return list.empty() ? list : ", seats" + list;
}
}  // namespace

void handleTimeout() {
    switch (state.phase) {
    case Phase::Bets:
        logLine("time-out: dealer bets" + seatsWhere([](const Seat& s) { return !s.betAnswered; }));
        for (Seat& s : state.seats) s.betAnswered = true;
        return deal();
    case Phase::Turn: {
        Seat& s = state.seats[state.turnSeat];
        logLine("time-out: seat " + std::to_string(state.turnSeat) + " discards");
        Tile tile = s.lastDrawn;
        if (rules::countOf(s.hand.concealed, tile) == 0) {
            if (s.hand.concealed.empty()) return drawnHand();
            tile = s.hand.concealed.back();
        }
        return discard(state.turnSeat, tile);
    }
    case Phase::Claims:
        logLine("time-out: claims pass" + seatsWhere([](const Seat& s) { return s.offer && !s.answered; }));
        for (Seat& s : state.seats)
            if (s.offer && !s.answered) {
                s.answered = true;
                s.answer = 0;
            }
        return resolveClaims();
    case Phase::Ready:
        logLine("time-out: ready" + seatsWhere([](const Seat& s) { return s.online && !s.ready; }));
        return startHand();
    case Phase::Closing:
        return finish(0);
    default:
        return;
    }
}

bool parseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
    bool havePort = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto next = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        try {
            if (a == "--port") {
                if (!next(v)) return false;
                size_t used = 0;
                const long p = std::stol(v, &used);
                if (used != v.size() || p < 0 || p > 65535) throw std::invalid_argument(v);
                o.port = static_cast<int>(p);
                havePort = true;
            } else if (a == "--hands") {
                if (!next(v)) return false;
                size_t used = 0;
                const long n = std::stol(v, &used);
                if (used != v.size() || n < 1 || n > 1000) throw std::invalid_argument(v);
                o.hands = static_cast<int>(n);
            } else if (a == "--seed") {
                if (!next(v)) return false;
                size_t used = 0;
                o.seed = std::stoull(v, &used);
                if (used != v.size()) throw std::invalid_argument(v);
            } else if (a == "--log") {
                if (!next(v)) return false;
                o.logFile = v;
            } else if (a == "--turn-seconds" || a == "--ready-seconds" || a == "--chat-seconds") {
                if (!next(v)) return false;
                size_t used = 0;
                const double d = std::stod(v, &used);
                if (used != v.size() || !(d > 0) || d > 3600) throw std::invalid_argument(v);
                (a == "--turn-seconds" ? o.turnSeconds : a == "--ready-seconds" ? o.readySeconds : o.chatSeconds) = d;
            } else if (a == "--web") {
                if (!next(v)) return false;
                if (v.size() > 100) {
                    error = "--web address longer than 100 characters";
                    return false;
                }
                o.webAddress = v;
            } else if (a == "--watch") {
                if (!next(v)) return false;
                const size_t colon = v.rfind(':');
                if (colon == std::string::npos) throw std::invalid_argument(v);
                const std::string name = v.substr(0, colon), seat = v.substr(colon + 1);
                bool printable = !name.empty() && name.size() <= 16;
                for (char c : name) printable = printable && static_cast<unsigned char>(c) > 32 && c != 127;
                if (!printable || seat.size() != 1 || seat[0] < '0' || seat[0] > '3') throw std::invalid_argument(v);
                for (const auto& w : o.watchers)
                    if (w.first == name) {
                        error = "--watch names " + name + " twice";
                        return false;
                    }
                o.watchers.emplace_back(name, seat[0] - '0');
            } else if (a == "--coins") {
                if (!next(v)) return false;
                size_t used = 0;
                const long long c = std::stoll(v, &used);
                if (used != v.size() || c < 0) throw std::invalid_argument(v);
                o.coins = c;
            } else {
                error = "unknown option " + a;
                return false;
            }
        } catch (const std::exception&) {
            error = "bad value for " + a + ": " + v;
            return false;
        }
    }
    if (!havePort) {
        error = "--port is required";
        return false;
    }
    return true;
}

bool start(const Options& options) {
    state.options = options;
    state.rng.seed(options.seed ^ 0x9E3779B97F4A7C15ULL);
    // Watchers' session tokens come from a generator of their own, so that a
    // watcher never changes the seats' game.
    std::mt19937_64 watcherTokens(options.seed * 0x2545F4914F6CDD1DULL + 0x57A7C4);
    for (const auto& [name, seat] : options.watchers) {
        Watcher w;
        w.name = name;
        w.seat = seat;
        w.token[0] = static_cast<uint8_t>(watcherTokens() & 0xFF);
        w.token[1] = static_cast<uint8_t>(watcherTokens() & 0xFF);
        state.watchers.push_back(w);
    }
    if (!options.logFile.empty()) {
        state.log = new QFile(QString::fromStdString(options.logFile));
        if (!state.log->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            std::cerr << "table-server: cannot write " << options.logFile << std::endl;
            return false;
        }
    }
    state.timer = new QTimer;
    state.timer->setSingleShot(true);
    // A wait ends when it says: a coarse timer may end it up to 5% early
    // (an 18 s wait after 17.35 s was seen), which eats into the margin a
    // client answering by its own countdown has.
    state.timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(state.timer, &QTimer::timeout, [] { handleTimeout(); });
    state.server = new QTcpServer;
    if (!state.server->listen(QHostAddress::LocalHost, static_cast<quint16>(options.port))) {
        std::cerr << "table-server: cannot listen on port " << options.port << ": "
                  << state.server->errorString().toStdString() << std::endl;
        return false;
    }
    QObject::connect(state.server, &QTcpServer::newConnection, [] {
        while (QTcpSocket* socket = state.server->nextPendingConnection()) {
            state.connections[socket] = Connection{};
            // Frames are small and answered one by one: do not let them wait
            // for coalescing.
            socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            QObject::connect(socket, &QTcpSocket::readyRead, [socket] {
                auto it = state.connections.find(socket);
                if (it == state.connections.end()) return;
                const QByteArray chunk = socket->readAll();
                it->second.inbox.append(chunk.constData(), static_cast<size_t>(chunk.size()));
                // Frames are cut at exact 272-byte boundaries; a frame's
                // handling may close this connection, so look it up again.
                for (;;) {
                    auto again = state.connections.find(socket);
                    if (again == state.connections.end() || again->second.inbox.size() < static_cast<size_t>(kFrameSize)) break;
                    Frame f;
                    std::copy_n(reinterpret_cast<const uint8_t*>(again->second.inbox.data()), kFrameSize, f.begin());
                    again->second.inbox.erase(0, kFrameSize);
                    handleFrame(socket, f);
                }
            });
            QObject::connect(socket, &QTcpSocket::disconnected, [socket] { handleDisconnect(socket); });
        }
    });
    out("listening " + std::to_string(state.server->serverPort()));
    logLine("listening " + std::to_string(state.server->serverPort()));
    return true;
}

}  // namespace table_server
