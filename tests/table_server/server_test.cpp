// The table server as a process, driven over real sockets on 127.0.0.1 by
// four scripted clients that log in, follow every hand and answer.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "frame.h"
#include "rules.h"
#include "server.h"
#include "watch.h"

using namespace table_server;
using rules::Tile;

namespace {

// Runs the event loop until done() holds; false after ms milliseconds. The
// beat only wakes the loop to look at done() again.
bool waitUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    QTimer beat;
    beat.start(20);
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Appends what the socket holds to the inbox and hands on each whole frame,
// keeping it in received.
template <class Each>
void takeFrames(QTcpSocket& socket, std::string& inbox, std::vector<Frame>& received, Each&& each) {
    const QByteArray chunk = socket.readAll();
    inbox.append(chunk.constData(), static_cast<size_t>(chunk.size()));
    while (inbox.size() >= static_cast<size_t>(kFrameSize)) {
        Frame f;
        std::copy_n(reinterpret_cast<const uint8_t*>(inbox.data()), kFrameSize, f.begin());
        inbox.erase(0, kFrameSize);
        received.push_back(f);
        each(f);
    }
}

enum class Mode {
    Play,      // answers every turn: wins when offered, else passes and discards the tile drawn last
    Silent,    // logs in and never answers
    Mischief,  // plays, but first tries illegal frames in its turns
    Fuzz,      // plays, but first sends frames of random bytes in its turns
    Greedy,    // plays, and makes every claim it is offered
};

struct Client {
    std::string name;
    Mode mode = Mode::Play;
    QTcpSocket socket;
    std::string inbox;
    std::vector<Frame> received;
    uint8_t token[2] = {0, 0};
    bool tokenSeen = false;
    uint8_t mask = 0;
    Tile wild = 0;
    std::vector<Tile> hand;
    int wins = 0;
    Tile lastOffered = 0;             // the discard or added kong tile that claims are offered on
    std::vector<Tile> pungs;          // own laid pungs
    Tile sentA = 0, sentB = 0;        // chow partners of the last chow request
    std::map<int, int> announced;     // claim kinds announced to the table
    bool afterAddedKong = false;      // the last thing announced was a one-tile kong
    int robbed = 0;                   // kongs this seat robbed

    bool loginAccepted = false, loginRefused = false, tableClosed = false;
    int reconnectResult = -1;
    std::map<int, std::vector<Tile>> revealed;        // seat mask -> tiles of this hand
    std::vector<std::vector<Tile>> handAtEnd;         // own concealed tiles per hand
    std::vector<std::map<int, std::vector<Tile>>> revealedAtEnd;
    int settlements = 0, scoreItems = 0;
    std::vector<std::string> problems;
    int illegalSent = 0;
    bool cheatedThisHand = false;
    bool leaveAfterNextTurn = false;
    bool holdReady = false;  // between hands, sends no ready (the test sends it)
    // The link is cut before the frame this holds for: that frame and every
    // later one on the link are lost to the seat (cut is set).
    std::function<bool(const Frame&)> cutBefore;
    // The link is cut once this frame was taken in, before the seat's answer
    // to it goes: the answer is lost with the link.
    std::function<bool(const Frame&)> cutAfter;
    bool cut = false;
    // Once this holds for a frame, the client takes in nothing more (that
    // frame included) until release(), as a client stopped a while.
    std::function<bool(const Frame&)> holdBefore;
    bool holding = false;
    std::vector<Frame> heldBack;
    // The next questions (turns, claim offers, dealer bets), one each, are
    // answered this long after they came in, as a client answers by its own
    // countdown; the questions after them at once.
    std::deque<int> answerDelaysMs;
    int answers = 0;  // turns, claim offers and dealer bets answered
    // Chat lines the server kept back from a replay leave gaps in the tokens
    // (frames of play never do): counted, not a problem, when allowed.
    bool chatGapsAllowed = false;
    int tokenGaps = 0;
    uint32_t noise = 12345;  // a small deterministic generator for Fuzz

    uint8_t nextNoise() {
        noise = noise * 1103515245u + 12345u;
        return static_cast<uint8_t>(noise >> 16);
    }

    // Frames of random bytes under types a client may send and some it may
    // not; never a leave, which would end the game for good reason.
    void fuzz() {
        static const int types[] = {MSG_DISCARD, MSG_OPERATION, MSG_DEALER_BET, MSG_CONTINUE, MSG_CHAT,
                                    MSG_KEEPALIVE, MSG_LOGIN, MSG_RECONNECT, 0, 99, 255, 40};
        for (int n = 0; n < 10; ++n) {
            Frame f{};
            for (int i = 0; i < kFrameSize; ++i) f[i] = nextNoise();
            const int type = types[nextNoise() % (sizeof types / sizeof types[0])];
            f[2] = static_cast<uint8_t>(type >> 8);
            f[3] = static_cast<uint8_t>(type & 0xFF);
            if (nextNoise() % 2) f[kSeatByte] = mask;
            if (type == MSG_CONTINUE) f[15] = static_cast<uint8_t>(1 + nextNoise() % 5);
            send(f, false);
        }
    }

    void problem(const std::string& p) { problems.push_back(name + ": " + p); }

    void send(Frame f, bool withToken = true) {
        if (withToken) setToken(f, token[0], token[1]);
        socket.write(reinterpret_cast<const char*>(f.data()), kFrameSize);
    }

    // Back on a new link after a cut, with the token of the last frame taken in.
    void reconnect(int port) {
        inbox.clear();
        cut = false;
        reconnectResult = -1;
        socket.connectToHost("127.0.0.1", static_cast<quint16>(port));
        Frame re = makeFrame(MSG_RECONNECT, 0);
        putText(re, 16, 16, name);
        send(re);
    }

    void login(int port) {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { read(); });
        socket.connectToHost("127.0.0.1", static_cast<quint16>(port));
        socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        Frame f = makeFrame(MSG_LOGIN, 0);
        putText(f, 16, 16, name);
        putText(f, 32, 8, "key");
        send(f, false);
    }

    void read() {
        takeFrames(socket, inbox, received, [this](const Frame& f) { handle(f); });
    }

    Frame mine(int type) { return makeFrame(type, mask); }

    void discard(Tile t) {
        auto it = std::find(hand.begin(), hand.end(), t);
        if (it == hand.end()) return problem("discarding a tile not held");
        hand.erase(it);
        Frame d = mine(MSG_DISCARD);
        setValue(d, 3, (t & 0xFFF) | 0x4000);
        send(d);
    }

    void operation(int kind, Tile a = 0, Tile b = 0, Tile c = 0) {
        Frame o = mine(MSG_OPERATION);
        setValue(o, 0, kind);
        if (a) setValue(o, 1, a | 0x2000);
        if (b) setValue(o, 2, b | 0x2000);
        if (c) setValue(o, 3, c | 0x2000);
        send(o);
    }

    // The tile with the fewest partners (copies, and neighbours of its suit);
    // the wild tile is kept. Enough to win a hand now and then.
    Tile leastUseful() const {
        Tile best = hand.back();
        int bestScore = 1 << 30;
        for (Tile t : hand) {
            if (t == wild) continue;
            int score = 0;
            for (Tile o : hand) {
                if (o == t) score += 3;
                else if (rules::isNumberTile(t) && rules::suitBit(o) == rules::suitBit(t) &&
                         std::abs(rules::rank(o) - rules::rank(t)) <= 2)
                    score += 3 - std::abs(rules::rank(o) - rules::rank(t));
            }
            if (score < bestScore) {
                bestScore = score;
                best = t;
            }
        }
        return best;
    }

    void removeTiles(Tile t, int n) {
        for (int i = 0; i < n; ++i) {
            auto it = std::find(hand.begin(), hand.end(), t);
            if (it == hand.end()) return problem("a meld of tiles not held");
            hand.erase(it);
        }
    }

    // What an announced claim of this seat takes out of its hand.
    void takeMeld(int kind, Tile t) {
        switch (kind) {
        case OP_CHOW: removeTiles(sentA, 1); removeTiles(sentB, 1); break;
        case OP_PUNG: removeTiles(t, 2); pungs.push_back(t); break;
        case OP_EXPOSED_KONG: removeTiles(t, 3); break;
        case OP_CONCEALED_KONG: removeTiles(t, 4); break;
        case OP_SINGLE_KONG:
            removeTiles(t, 1);
            pungs.erase(std::find(pungs.begin(), pungs.end(), t));
            break;
        default: problem("an unknown claim announced");
        }
    }

    // Makes the best claim offered; false when it made none.
    bool greedy(int offer) {
        const auto held = [this](Tile t) { return static_cast<int>(std::count(hand.begin(), hand.end(), t)); };
        if (offer & OP_WIN) return operation(OP_WIN), true;
        if (hand.size() % 3 == 2) {
            if (offer & OP_CONCEALED_KONG)
                for (Tile t : hand)
                    if (held(t) == 4) return operation(OP_CONCEALED_KONG, t, t, t), true;
            if (offer & OP_SINGLE_KONG)
                for (Tile t : pungs)
                    if (held(t) > 0) return operation(OP_SINGLE_KONG, 0, 0, t), true;
            return false;
        }
        const Tile t = lastOffered;
        if (offer & OP_EXPOSED_KONG) return operation(OP_EXPOSED_KONG, t, t, t), true;
        if (offer & OP_PUNG) return operation(OP_PUNG, t, t, t), true;
        if (offer & OP_CHOW) {
            for (Tile a : hand)
                for (Tile b : hand)
                    if (a < b && rules::isChowPair(a, b, t)) {
                        sentA = a;
                        sentB = b;
                        return operation(OP_CHOW, a, b, t), true;
                    }
            problem("a chow offered without partners");
        }
        return false;
    }

    Tile tileNotHeld() const {
        for (int k = 0; k < rules::kKinds; ++k)
            if (std::find(hand.begin(), hand.end(), rules::kindTile(k)) == hand.end()) return rules::kindTile(k);
        return 0;
    }

    // Frames the server must refuse without harm, sent in this seat's turn.
    void cheat(int offer) {
        Frame d = mine(MSG_DISCARD);
        setValue(d, 3, tileNotHeld() | 0x4000);
        send(d);
        ++illegalSent;
        if (!(offer & OP_CONCEALED_KONG)) {
            operation(OP_CONCEALED_KONG, hand[0], hand[0], hand[0]);
            ++illegalSent;
        }
        Frame other = makeFrame(MSG_DISCARD, static_cast<uint8_t>(mask == 1 ? 2 : 1));
        setValue(other, 3, hand.back() | 0x4000);
        send(other);  // a discard in another seat's name
        ++illegalSent;
        Frame junk = mine(99);
        for (int i = 16; i < kFrameSize; ++i) junk[i] = static_cast<uint8_t>(i * 7);
        send(junk);
        ++illegalSent;
        Frame bet = mine(MSG_DEALER_BET);
        setValue(bet, 1, 1);
        send(bet);  // no bet is asked during play
        ++illegalSent;
        Frame again = makeFrame(MSG_LOGIN, 0);
        putText(again, 16, 16, "intruder");
        send(again);
        ++illegalSent;
    }

    // The answer to a turn or a claim offer: a win when offered, else a pass
    // and in the seat's turn the discard of the tile it can spare most.
    void answerTurn(int offer) {
        ++answers;
        for (Tile t : hand)
            if (rules::isFlower(t)) problem("a flower still in hand at a turn");
        if (mode == Mode::Fuzz) fuzz();
        if (leaveAfterNextTurn) {
            Frame leave = mine(MSG_CONTINUE);  // the leave frame goes raw, without the token
            send(leave, false);
            return;
        }
        if (mode == Mode::Greedy && greedy(offer)) return;
        if (hand.size() % 3 == 2) {
            if (mode == Mode::Mischief && !cheatedThisHand) {
                cheatedThisHand = true;
                cheat(offer);
            }
            if (offer & OP_WIN) {
                operation(OP_WIN);
                return;
            }
            operation(OP_PASS);
            discard(leastUseful());
        } else {
            if (!(offer & OP_PASS)) problem("a claim offer without pass");
            if (offer & OP_WIN) operation(OP_WIN);
            else operation(OP_PASS);
        }
    }

    // Answers a question now, or as late as the next of answerDelaysMs says.
    void answerLater(std::function<void()> answer) {
        const int delay = answerDelaysMs.empty() ? 0 : answerDelaysMs.front();
        if (!answerDelaysMs.empty()) answerDelaysMs.pop_front();
        if (delay <= 0) return answer();
        QTimer::singleShot(delay, &socket, answer);
    }

    void release() {
        holding = false;
        const std::vector<Frame> frames = std::move(heldBack);
        heldBack.clear();
        for (const Frame& f : frames) handle(f);
    }

    void handle(const Frame& f) {
        if (cut) return;
        if (cutBefore && cutBefore(f)) {
            cut = true;
            cutBefore = nullptr;
            return;
        }
        if (!holding && holdBefore && holdBefore(f)) {
            holding = true;
            holdBefore = nullptr;
        }
        if (holding) {
            heldBack.push_back(f);
            return;
        }
        const int type = frameType(f);
        if (type != MSG_RECONNECT_RESULT) {
            // Every frame to a seat has a token of its own, the one before
            // plus 1: a gap or a repeat is a frame lost or taken twice.
            const uint16_t last = static_cast<uint16_t>((token[0] << 8) | token[1]);
            const uint16_t now = static_cast<uint16_t>((f[kTokenByte] << 8) | f[kTokenByte + 1]);
            if (tokenSeen && now != static_cast<uint16_t>(last + 1)) {
                if (chatGapsAllowed && static_cast<uint16_t>(now - last) > 1 && static_cast<uint16_t>(now - last) < 1000)
                    ++tokenGaps;
                else
                    problem("token " + std::to_string(now) + " after " + std::to_string(last) +
                            ": a frame lost or taken twice");
            }
        }
        if (type != MSG_RECONNECT_RESULT) {
            token[0] = f[kTokenByte];
            token[1] = f[kTokenByte + 1];
            tokenSeen = type != MSG_LOGIN || valueOf(f, 3) == 1;
        }
        if (cutAfter && cutAfter(f)) {
            cut = true;
            cutAfter = nullptr;
            return;
        }
        const uint8_t seat = frameSeat(f);
        switch (type) {
        case MSG_LOGIN:
            (valueOf(f, 3) == 1 ? loginAccepted : loginRefused) = true;
            break;
        case MSG_GAME_START:
            if (getText(f, 16, 16) == name) mask = seat;
            break;
        case MSG_HAND_START:
            hand.clear();
            pungs.clear();
            revealed.clear();
            cheatedThisHand = false;
            if (valueOf(f, 0) < 1 || valueOf(f, 0) > 6) problem("die out of range");
            if (mode != Mode::Silent) {
                Frame bet = mine(MSG_DEALER_BET);
                setValue(bet, 1, name.back() == '1' ? 1 : 0);
                answerLater([this, bet] {
                    ++answers;
                    send(bet);
                });
            }
            break;
        case MSG_DEAL:
            if (seat != mask) problem("deal for another seat");
            if (f[8] != 12) problem("deal count");
            for (int i = 0; i < 12; ++i) hand.push_back(f[16 + i]);
            break;
        case MSG_DRAW:
            afterAddedKong = false;
            if (seat == mask) {
                if (!valueOf(f, 3)) problem("own draw without a tile");
                hand.push_back(static_cast<Tile>(valueOf(f, 3)));
            } else if (valueOf(f, 3)) {
                problem("another seat's draw shows its tile");
            }
            break;
        case MSG_FLOWER:
            if (seat == mask) {
                auto it = std::find(hand.begin(), hand.end(), static_cast<Tile>(valueOf(f, 1)));
                if (it == hand.end()) problem("flower replaced that is not held");
                else hand.erase(it);
                if (!valueOf(f, 3)) problem("own flower without a replacement");
                hand.push_back(static_cast<Tile>(valueOf(f, 3)));
            } else if (valueOf(f, 3)) {
                problem("another seat's replacement shows its tile");
            }
            break;
        case MSG_TURN: {
            if (seat != mask) problem("a turn sent to the wrong seat");
            const int offer = valueOf(f, 0);
            if (mode == Mode::Silent) break;
            answerLater([this, offer] { answerTurn(offer); });
            break;
        }
        case MSG_DISCARD:
            afterAddedKong = false;
            lastOffered = static_cast<Tile>(valueOf(f, 3));
            if (seat == mask && mode == Mode::Silent) {
                // the server discarded for this seat after its time-out
                auto it = std::find(hand.begin(), hand.end(), static_cast<Tile>(valueOf(f, 3)));
                if (it == hand.end()) problem("timed-out discard of a tile not held");
                else hand.erase(it);
            }
            break;
        case MSG_WILD_TILE:
            wild = static_cast<Tile>(valueOf(f, 2));
            if (rules::wildFromIndicator(static_cast<Tile>(valueOf(f, 3))) != wild) problem("wild tile is not the indicator's next");
            break;
        case MSG_OPERATION: {
            const int kind = valueOf(f, 0);
            const Tile t = static_cast<Tile>(valueOf(f, 3));
            ++announced[kind];
            if (kind == OP_SINGLE_KONG) lastOffered = t;
            if (seat == mask && kind == OP_WIN && afterAddedKong) ++robbed;
            afterAddedKong = kind == OP_SINGLE_KONG && seat != mask;
            if (seat != mask) break;
            if (kind == OP_WIN) ++wins;
            else if (mode != Mode::Greedy) problem("a claim announced that was never made");
            else takeMeld(kind, t);
            break;
        }
        case MSG_SHOW_HAND:
            if (seat == mask) problem("own hand revealed to self");
            for (int i = 3; i >= 0; --i)
                if (valueOf(f, i) & 0xFF) revealed[seat].push_back(static_cast<Tile>(valueOf(f, i) & 0xFF));
            break;
        case MSG_SETTLEMENT:
            if (settlements++ % 4 == 0) {
                std::vector<Tile> h = hand;
                std::sort(h.begin(), h.end());
                handAtEnd.push_back(h);
                auto r = revealed;
                for (auto& [s, t] : r) std::sort(t.begin(), t.end());
                revealedAtEnd.push_back(r);
            }
            break;
        case MSG_SCORE_ITEMS:
            ++scoreItems;
            break;
        case MSG_CONTINUE:
            if ((valueOf(f, 3) & 0xFF) == 2 && mode != Mode::Silent && !holdReady) {
                Frame ready = mine(MSG_CONTINUE);
                setValue(ready, 3, 1);
                send(ready);
            }
            break;
        case MSG_TABLE_CLOSED:
            tableClosed = true;
            if (mode != Mode::Silent) send(mine(MSG_CONTINUE), false);
            break;
        case MSG_RECONNECT_RESULT:
            reconnectResult = valueOf(f, 3) & 0xFF;
            break;
        default:
            break;
        }
    }

    int count(int type) const {
        return static_cast<int>(std::count_if(received.begin(), received.end(),
                                              [type](const Frame& f) { return frameType(f) == type; }));
    }
};

// A reconnect request under the name with the token, from a connection of
// its own: the server's answer (value(3) of its reconnect result), -1 when
// none came.
int reconnectWith(int port, const std::string& name, uint8_t a, uint8_t b) {
    Client other;
    other.mode = Mode::Silent;
    QObject::connect(&other.socket, &QTcpSocket::readyRead, [&other] { other.read(); });
    other.socket.connectToHost("127.0.0.1", static_cast<quint16>(port));
    Frame re = makeFrame(MSG_RECONNECT, 0);
    putText(re, 16, 16, name);
    setToken(re, a, b);
    other.send(re, false);
    return waitUntil([&] { return other.reconnectResult >= 0; }, 5000) ? other.reconnectResult : -1;
}

class TableServer : public ::testing::Test {
protected:
    QProcess server;
    std::string output;
    int port = 0;
    std::vector<std::unique_ptr<Client>> clients;

    TableServer() {
        QObject::connect(&server, &QProcess::readyReadStandardOutput,
                         [this] { output += server.readAllStandardOutput().toStdString(); });
    }

    void TearDown() override { stop(); }

    void stop() {
        if (server.state() != QProcess::NotRunning) {
            server.kill();
            server.waitForFinished(5000);
        }
    }

    void start(QStringList extra) {
        QStringList args = {"--port", "0"};
        args << extra;
        if (const char* log = std::getenv("TABLE_SERVER_TEST_LOG")) args << "--log" << log;
        server.start(TABLE_SERVER_PROGRAM, args);
        ASSERT_TRUE(server.waitForStarted(5000));
        ASSERT_TRUE(waitUntil([this] { return output.find('\n') != std::string::npos; }, 10000));
        const std::string first = output.substr(0, output.find('\n'));
        ASSERT_EQ(first.rfind("listening ", 0), 0u) << first;
        port = std::stoi(first.substr(10));
        ASSERT_GT(port, 0);
    }

    Client& add(const std::string& name, Mode mode = Mode::Play) {
        clients.push_back(std::make_unique<Client>());
        Client& c = *clients.back();
        c.name = name;
        c.mode = mode;
        c.login(port);
        return c;
    }

    // The first three seats say `total` lines between them, a line every
    // few milliseconds, as long as `talk` runs; `lines` counts them. A line
    // goes only once `hearer` has the one before: on a loaded machine the
    // server may otherwise read a seat's two lines in one go and refuse the
    // second as faster than its chat allowance.
    void chatFlood(QTimer& talk, int& lines, int total, const Client& hearer) {
        talk.start(4);
        QObject::connect(&talk, &QTimer::timeout, [this, &lines, total, &hearer] {
            if (lines >= total || hearer.count(MSG_CHAT) < lines) return;
            Client& talker = *clients[static_cast<size_t>(lines % 3)];
            Frame chat = talker.mine(MSG_CHAT);
            putText(chat, 16, 200, "line " + std::to_string(lines));
            talker.send(chat);
            ++lines;
        });
    }

    void seatFour(Mode first = Mode::Play, Mode last = Mode::Play) {
        for (int i = 0; i < 3; ++i) add("robot" + std::to_string(i), first);
        add("robot3", last);
    }

    bool waitForExit(int ms = 60000) {
        return waitUntil([this] { return server.state() == QProcess::NotRunning; }, ms);
    }

    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        std::istringstream in(output);
        std::string l;
        while (std::getline(in, l)) out.push_back(l);
        return out;
    }

    int countLines(const std::string& prefix) const {
        int n = 0;
        for (const std::string& l : lines())
            if (l.rfind(prefix, 0) == 0) ++n;
        return n;
    }

    // Every seat's revealed hand, as the three others saw it, is the hand
    // that seat itself kept from what the server told it.
    // The server ended by itself with its table played out: nothing refused,
    // nothing a client found wrong, and every seat saw the same hands.
    void expectCleanEnd(int hands) {
        ASSERT_TRUE(waitForExit());
        EXPECT_EQ(server.exitCode(), 0);
        EXPECT_EQ(countLines("refused:"), 0) << output;
        for (const auto& c : clients) EXPECT_TRUE(c->problems.empty()) << c->problems.front();
        expectHandsAgree(hands);
    }

    void expectHandsAgree(int hands) {
        for (const auto& a : clients) {
            ASSERT_EQ(static_cast<int>(a->handAtEnd.size()), hands) << a->name;
            for (const auto& b : clients) {
                if (a == b) continue;
                for (int h = 0; h < hands; ++h) {
                    auto it = a->revealedAtEnd[h].find(b->mask);
                    const std::vector<Tile> seen = it == a->revealedAtEnd[h].end() ? std::vector<Tile>{} : it->second;
                    EXPECT_EQ(seen, b->handAtEnd[h]) << a->name << " saw " << b->name << " in hand " << h + 1;
                }
            }
        }
    }
};

TEST_F(TableServer, PlaysAGameOfTwoHandsAndExitsCleanly) {
    start({"--hands", "2", "--seed", "11", "--turn-seconds", "5", "--ready-seconds", "5"});
    seatFour();
    ASSERT_TRUE(waitForExit());
    EXPECT_EQ(server.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(server.exitCode(), 0);
    EXPECT_EQ(countLines("refused:"), 0) << output;
    EXPECT_EQ(countLines("hand 1: "), 1) << output;
    EXPECT_EQ(countLines("hand 2: "), 1) << output;
    EXPECT_EQ(countLines("seat "), 8) << output;

    std::set<int> masks;
    for (const auto& c : clients) {
        EXPECT_TRUE(c->loginAccepted) << c->name;
        EXPECT_TRUE(c->tableClosed) << c->name;
        EXPECT_TRUE(c->problems.empty()) << c->problems.front();
        masks.insert(c->mask);
        EXPECT_EQ(c->count(MSG_GAME_START), 4);
        EXPECT_EQ(c->count(MSG_HAND_START), 2);
        EXPECT_EQ(c->count(MSG_DEAL), 2);
        EXPECT_EQ(c->count(MSG_WILD_TILE), 2);
        EXPECT_EQ(c->count(MSG_SETTLEMENT), 8);
        EXPECT_EQ(c->count(MSG_SCORE_ITEMS), 8);
        EXPECT_EQ(c->count(MSG_CONTINUE), 1) << "the next dealer once, between the two hands";
        // One's own record with seat field 15 comes before the game starts.
        const auto own = std::find_if(c->received.begin(), c->received.end(),
                                      [](const Frame& f) { return frameType(f) == MSG_PLAYER_INFO; });
        ASSERT_NE(own, c->received.end());
        EXPECT_EQ((*own)[kSeatByte], 0x0F);
        EXPECT_EQ(getText(*own, 168, 16), c->name);
        // Every player record carries a name tag, "新手" in GBK, so no seat
        // reads "[] name".
        for (const Frame& f : c->received) {
            if (frameType(f) != MSG_PLAYER_INFO) continue;
            EXPECT_EQ(getText(f, 184, 24), "\xD0\xC2\xCA\xD6") << c->name;
        }
        // The order the client relies on in a hand.
        std::vector<int> order;
        for (const Frame& f : c->received) {
            const int t = frameType(f);
            if ((t == MSG_HAND_START || t == MSG_DEAL || t == MSG_WILD_TILE || t == MSG_SHOW_HAND ||
                 t == MSG_SETTLEMENT || t == MSG_SCORE_ITEMS || t == MSG_TABLE_CLOSED) &&
                (order.empty() || order.back() != t))
                order.push_back(t);
        }
        const std::vector<int> expected = {MSG_HAND_START, MSG_DEAL,        MSG_WILD_TILE,   MSG_SHOW_HAND,
                                           MSG_SETTLEMENT, MSG_SCORE_ITEMS, MSG_HAND_START,  MSG_DEAL,
                                           MSG_WILD_TILE,  MSG_SHOW_HAND,   MSG_SETTLEMENT,  MSG_SCORE_ITEMS,
                                           MSG_TABLE_CLOSED};
        EXPECT_EQ(order, expected) << c->name;
    }
    EXPECT_EQ(masks, (std::set<int>{1, 2, 4, 8}));
    expectHandsAgree(2);
}

TEST_F(TableServer, TheSameSeedPlaysTheSameGame) {
    start({"--hands", "2", "--seed", "5"});
    seatFour();
    ASSERT_TRUE(waitForExit());
    const std::string first = output.substr(output.find('\n') + 1);
    output.clear();
    clients.clear();
    start({"--hands", "2", "--seed", "5"});
    seatFour();
    ASSERT_TRUE(waitForExit());
    EXPECT_EQ(output.substr(output.find('\n') + 1), first);
}

TEST_F(TableServer, RefusesIllegalFramesWithoutHarm) {
    start({"--hands", "2", "--seed", "3", "--turn-seconds", "5", "--ready-seconds", "5"});
    seatFour(Mode::Play, Mode::Mischief);
    ASSERT_TRUE(waitForExit());
    EXPECT_EQ(server.exitCode(), 0);
    const Client& m = *clients.back();
    ASSERT_GT(m.illegalSent, 0);
    EXPECT_EQ(countLines("refused:"), m.illegalSent) << output;
    EXPECT_EQ(countLines("hand 2: "), 1) << output;
    for (const auto& c : clients) EXPECT_TRUE(c->problems.empty()) << c->problems.front();
    expectHandsAgree(2);
}

TEST_F(TableServer, FramesOfRandomBytesDoNotHarmTheOtherSeats) {
    start({"--hands", "3", "--seed", "6", "--turn-seconds", "0.2", "--ready-seconds", "0.5"});
    seatFour(Mode::Play, Mode::Fuzz);
    ASSERT_TRUE(waitForExit(120000));
    EXPECT_EQ(server.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(server.exitCode(), 0);
    EXPECT_EQ(countLines("hand 3: "), 1) << output;
    EXPECT_GT(countLines("refused:"), 0);
    clients.pop_back();  // the fuzzing seat's own view of its hand is not to be trusted
    for (const auto& c : clients) EXPECT_TRUE(c->problems.empty()) << c->problems.front();
    expectHandsAgree(3);
}

TEST_F(TableServer, ClaimsOfEveryKindKeepEveryHandInStep) {
    // Seats that claim whatever they are offered: chows, pungs, kongs of
    // every kind, robbed kongs, wins; over several games.
    std::map<int, int> announced;
    int robbed = 0;
    for (const char* seed : {"20", "39", "69", "72", "345"}) {
        output.clear();
        clients.clear();
        start({"--hands", "4", "--seed", seed, "--turn-seconds", "5", "--ready-seconds", "5"});
        seatFour(Mode::Greedy, Mode::Greedy);
        ASSERT_TRUE(waitForExit());
        EXPECT_EQ(server.exitCode(), 0);
        EXPECT_EQ(countLines("refused:"), 0) << output;
        for (const auto& c : clients) EXPECT_TRUE(c->problems.empty()) << c->problems.front();
        const int hands = static_cast<int>(clients.front()->handAtEnd.size());
        EXPECT_GE(hands, 1);
        expectHandsAgree(hands);
        for (auto [kind, n] : clients.front()->announced) announced[kind] += n;
        for (const auto& c : clients) robbed += c->robbed;
    }
    EXPECT_GT(robbed, 0) << "a one-tile kong robbed by a win";
    for (int kind : {OP_CHOW, OP_PUNG, OP_EXPOSED_KONG, OP_CONCEALED_KONG, OP_SINGLE_KONG, OP_WIN})
        EXPECT_GT(announced[kind], 0) << kind;
}

TEST_F(TableServer, SeatsThatDoNotAnswerArePlayedForAfterTheirTimeOut) {
    start({"--hands", "2", "--seed", "9", "--turn-seconds", "0.02", "--ready-seconds", "0.02"});
    seatFour(Mode::Silent, Mode::Silent);
    ASSERT_TRUE(waitForExit());
    EXPECT_EQ(server.exitCode(), 0);
    EXPECT_EQ(countLines("refused:"), 0) << output;
    EXPECT_EQ(countLines("hand 2: "), 1) << output;
    for (const auto& c : clients) EXPECT_TRUE(c->problems.empty()) << c->problems.front();
    expectHandsAgree(2);
}

TEST_F(TableServer, RefusesAFifthPlayerAndFramesBeforeLogin) {
    start({"--hands", "1", "--turn-seconds", "0.02", "--ready-seconds", "0.02"});
    QTcpSocket stranger;
    stranger.connectToHost("127.0.0.1", static_cast<quint16>(port));
    ASSERT_TRUE(stranger.waitForConnected(5000));
    Frame chat = makeFrame(MSG_CHAT, 1);
    stranger.write(reinterpret_cast<const char*>(chat.data()), kFrameSize);
    stranger.write("partial frame");  // never completed: no frame at all
    Client& twin = add("robot0", Mode::Silent);
    ASSERT_TRUE(waitUntil([&] { return twin.loginAccepted; }, 5000));
    Client& same = add("robot0", Mode::Silent);
    ASSERT_TRUE(waitUntil([&] { return same.loginRefused; }, 5000));
    for (int i = 1; i < 4; ++i) {
        Client& c = add("robot" + std::to_string(i), Mode::Silent);
        ASSERT_TRUE(waitUntil([&] { return c.loginAccepted; }, 5000));
    }
    Client& fifth = add("late", Mode::Silent);
    ASSERT_TRUE(waitUntil([&] { return fifth.loginRefused; }, 5000));
    ASSERT_TRUE(waitForExit());
    EXPECT_EQ(server.exitCode(), 0);
    EXPECT_EQ(countLines("refused:"), 3) << output;
    EXPECT_EQ(countLines("hand 1: "), 1) << output;
}

TEST_F(TableServer, RelaysChatAndTakesAReconnectingSeatBack) {
    start({"--hands", "1", "--seed", "2", "--turn-seconds", "0.03", "--ready-seconds", "0.03"});
    seatFour(Mode::Silent, Mode::Silent);
    Client& talker = *clients.front();
    ASSERT_TRUE(waitUntil([&] { return talker.mask != 0; }, 5000));
    Frame chat = talker.mine(MSG_CHAT);
    putText(chat, 16, 200, "hello table");
    talker.send(chat);
    auto heard = [](const Client& c) {
        return std::any_of(c.received.begin(), c.received.end(), [](const Frame& f) {
            return frameType(f) == MSG_CHAT && getText(f, 16, 200) == "hello table";
        });
    };
    ASSERT_TRUE(waitUntil([&] { return std::all_of(clients.begin(), clients.end(), [&](const auto& c) { return heard(*c); }); }, 5000));
    // A flood right behind it is not relayed.
    for (int i = 0; i < 5; ++i) talker.send(chat);
    ASSERT_TRUE(waitUntil([&] { return countLines("refused:") == 5; }, 5000)) << output;

    // The last seat drops and comes back with its session token.
    Client& lost = *clients.back();
    const uint8_t t0 = lost.token[0], t1 = lost.token[1];
    lost.socket.disconnectFromHost();
    Client back;
    back.name = lost.name;
    back.mode = Mode::Silent;
    back.mask = lost.mask;
    QObject::connect(&back.socket, &QTcpSocket::readyRead, [&back] { back.read(); });
    back.socket.connectToHost("127.0.0.1", static_cast<quint16>(port));
    Frame re = makeFrame(MSG_RECONNECT, 0);
    putText(re, 16, 16, lost.name);
    setToken(re, t0, t1);
    back.send(re, false);
    ASSERT_TRUE(waitUntil([&] { return back.reconnectResult >= 0; }, 5000));
    EXPECT_EQ(back.reconnectResult, 1);

    EXPECT_EQ(reconnectWith(port, lost.name, static_cast<uint8_t>(t0 ^ 0xFF), t1), 0);

    ASSERT_TRUE(waitForExit());
    EXPECT_EQ(server.exitCode(), 0);
    EXPECT_EQ(countLines("refused:"), 6) << output;  // the chat flood and the reconnect with the wrong token
    EXPECT_EQ(talker.count(MSG_CHAT), 1);
}

TEST_F(TableServer, APlayerLeavingEndsTheGameForTheTable) {
    start({"--hands", "3", "--seed", "4", "--turn-seconds", "5"});
    seatFour();
    clients.back()->leaveAfterNextTurn = true;
    ASSERT_TRUE(waitForExit());
    EXPECT_EQ(server.exitCode(), 0);
    for (int i = 0; i < 3; ++i) {
        const Client& c = *clients[i];
        const auto over = std::find_if(c.received.begin(), c.received.end(), [](const Frame& f) {
            return frameType(f) == MSG_CONTINUE && (valueOf(f, 3) & 0xFF) == 1;
        });
        ASSERT_NE(over, c.received.end()) << c.name;
        EXPECT_EQ(frameSeat(*over), 0x0F & ~clients.back()->mask) << "the seats that go on";
    }
}

// A watcher's client: logs in under a name the server was told to take as
// a watcher, keeps every frame, and sends what the test asks with the
// session token it was given.
struct WatchClient {
    QTcpSocket socket;
    std::string inbox;
    std::vector<Frame> received;

    void login(int port, const std::string& name) {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { read(); });
        socket.connectToHost("127.0.0.1", static_cast<quint16>(port));
        Frame f = makeFrame(MSG_LOGIN, 0);
        putText(f, 16, 16, name);
        send(f);
    }
    void read() {
        takeFrames(socket, inbox, received, [](const Frame&) {});
    }
    void send(Frame f) {
        if (!received.empty()) setToken(f, received.back()[kTokenByte], received.back()[kTokenByte + 1]);
        socket.write(reinterpret_cast<const char*>(f.data()), kFrameSize);
    }
    bool accepted() const {
        return !received.empty() && frameType(received[0]) == MSG_LOGIN && valueOf(received[0], 3) == 1;
    }
};

// The burst after the login reply: the table, the four players, the four seats.
void expectBurst(const WatchClient& w, size_t from) {
    ASSERT_GE(w.received.size(), from + 9);
    EXPECT_EQ(frameType(w.received[from]), MSG_TABLE_SNAPSHOT);
    for (int k = 0; k < 4; ++k) {
        const Frame& p = w.received[from + 1 + k];
        EXPECT_EQ(frameType(p), MSG_PLAYER_INFO);
        EXPECT_EQ(p[kSeatByte], 1 << k) << "the player records come with their seat masks";
        for (int b = 226; b < 234; ++b) EXPECT_EQ(p[b], b == 226 ? k + 1 : 0) << "user id of seat " << k;
        const Frame& s = w.received[from + 5 + k];
        EXPECT_EQ(frameType(s), MSG_SEAT_SNAPSHOT);
        EXPECT_EQ(s[kSeatByte], 1 << k);
        EXPECT_EQ(s[11], w.received[from + 5][11]) << "one front counter in all four";
        EXPECT_EQ(s[15], w.received[from + 5][15]) << "one back counter in all four";
    }
}

std::vector<std::pair<int, Tile>> pairsOf(const Frame& f) {
    std::vector<std::pair<int, Tile>> out;
    for (int k = 0; k < 24; ++k)
        if (f[16 + 2 * k]) out.emplace_back(f[16 + 2 * k], f[17 + 2 * k]);
    return out;
}

std::string logText(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

// The table as the watched seat knew it when the watcher came, replayed
// from the frames it got from the last hand start on: every seat's melds,
// its concealed tiles (the watched seat's tile for tile, the others'
// counted), its discards still lying in its rows.
struct KnownTable {
    std::vector<Tile> own;
    std::map<int, int> held, river;
    std::map<int, std::vector<Tile>> exposed;
    int flowers = 0;  // flower replacements announced

    void replay(const std::vector<Frame>& frames, size_t upTo, uint8_t ownMask) {
        size_t from = 0;
        for (size_t i = 0; i < upTo; ++i)
            if (frameType(frames[i]) == MSG_HAND_START) from = i;
        enum { Other, Discard, AddedKong } last = Other;
        int lastFrom = 0;
        Tile lastTile = 0;
        auto drop = [](std::vector<Tile>& v, Tile t, int n) {
            for (int k = 0; k < n; ++k) {
                auto it = std::find(v.begin(), v.end(), t);
                if (it != v.end()) v.erase(it);
            }
        };
        for (size_t i = from; i < upTo; ++i) {
            const Frame& f = frames[i];
            const int m = frameSeat(f);
            const Tile a = static_cast<Tile>(valueOf(f, 1)), b = static_cast<Tile>(valueOf(f, 2)),
                       t = static_cast<Tile>(valueOf(f, 3));
            const bool mine = m == ownMask;
            switch (frameType(f)) {
            case MSG_DEAL:
                for (int k = 0; k < 12; ++k) own.push_back(f[16 + k]);
                for (int s : {1, 2, 4, 8}) held[s] = 12;
                break;
            case MSG_DRAW:
                ++held[m];
                if (mine) own.push_back(t);
                last = Other;
                break;
            case MSG_FLOWER:
                ++flowers;
                if (mine) {
                    drop(own, a, 1);
                    own.push_back(t);
                }
                break;
            case MSG_DISCARD:
                --held[m];
                ++river[m];
                if (mine) drop(own, t, 1);
                last = Discard;
                lastFrom = m;
                lastTile = t;
                break;
            case MSG_OPERATION: {
                const int kind = valueOf(f, 0);
                const int taken = kind == OP_CHOW || kind == OP_PUNG ? 2 : kind == OP_EXPOSED_KONG ? 3
                                  : kind == OP_CONCEALED_KONG ? 4 : kind == OP_SINGLE_KONG ? 1 : 0;
                held[m] -= taken;
                if (kind == OP_CHOW || kind == OP_PUNG || kind == OP_EXPOSED_KONG) --river[lastFrom];
                if (kind == OP_CHOW) {
                    std::vector<Tile> run = {a, b, t};
                    exposed[m].insert(exposed[m].end(), run.begin(), run.end());
                    if (mine) drop(own, a, 1), drop(own, b, 1);
                } else if (kind != OP_WIN) {
                    const int n = kind == OP_PUNG ? 3 : kind == OP_SINGLE_KONG ? 1 : 4;
                    exposed[m].insert(exposed[m].end(), static_cast<size_t>(n), t);
                    if (mine) drop(own, t, taken);
                } else if (last == AddedKong && lastFrom != m) {  // a robbed kong stays a pung
                    drop(exposed[lastFrom], lastTile, 1);
                    ++held[m];
                    if (mine) own.push_back(t);
                } else if (last == Discard && lastFrom != m) {  // won on a discard
                    --river[lastFrom];
                    ++held[m];
                    if (mine) own.push_back(t);
                }
                if (kind == OP_SINGLE_KONG) {
                    last = AddedKong;
                    lastFrom = m;
                    lastTile = t;
                } else {
                    last = Other;
                }
                break;
            }
            default:
                break;
            }
        }
    }
};

// Checks a watcher's snapshot (frames 1 to 9 of what it received) against
// the watched seat's own frames up to the moment it was sent, and returns
// where that moment lies in them. The snapshot log line gives the wall left.
size_t expectSnapshotAgrees(const WatchClient& eye, const Client& watched, int wallLeft) {
    // After the burst the watcher gets exactly what the seat got from then
    // on, under its own session token.
    const std::vector<Frame> after(eye.received.begin() + 10, eye.received.end());
    EXPECT_GE(watched.received.size(), after.size());
    if (watched.received.size() < after.size()) return 0;
    const size_t join = watched.received.size() - after.size();
    const uint16_t first = static_cast<uint16_t>((eye.received[0][kTokenByte] << 8) | eye.received[0][kTokenByte + 1]);
    for (size_t i = 0; i < after.size(); ++i) {
        Frame a = after[i], b = watched.received[join + i];
        EXPECT_EQ((a[kTokenByte] << 8) | a[kTokenByte + 1], static_cast<uint16_t>(first + 10 + i))
            << "every frame to the watcher has a token of its own, the one before plus 1";
        setToken(a, 0, 0);
        setToken(b, 0, 0);
        EXPECT_EQ(a, b) << "frame " << i << " after the burst: " << typeName(frameType(a)) << " / "
                        << typeName(frameType(b));
        if (a != b) break;
    }
    KnownTable known;
    known.replay(watched.received, join, watched.mask);
    int inPlay = 1;
    for (int k = 0; k < 4; ++k) {
        const Frame& s = eye.received[6 + k];
        const int mask = 1 << k;
        EXPECT_EQ(s[7], known.river[mask]) << "discards lying in the rows of seat " << k;
        std::vector<Tile> exposed, concealed;
        int order = 0;  // exposed pairs come first
        for (auto [kind, tile] : pairsOf(s)) {
            if (kind == 0x20) {
                EXPECT_EQ(order, 0) << "an exposed tile after a concealed one, seat " << k;
                exposed.push_back(tile);
            } else {
                EXPECT_EQ(kind, 0x10);
                order = 1;
                concealed.push_back(tile);
            }
            ++inPlay;
        }
        std::vector<Tile> melds = known.exposed[mask];
        std::sort(melds.begin(), melds.end());
        std::sort(exposed.begin(), exposed.end());
        EXPECT_EQ(exposed, melds) << "meld tiles of seat " << k;
        EXPECT_EQ(static_cast<int>(concealed.size()), known.held[mask]) << "concealed tiles of seat " << k;
        if (mask == watched.mask) {
            std::sort(known.own.begin(), known.own.end());
            std::sort(concealed.begin(), concealed.end());
            EXPECT_EQ(concealed, known.own) << "the watched seat's own tiles";
        } else {
            EXPECT_EQ(std::count(concealed.begin(), concealed.end(), 0), static_cast<long>(concealed.size()))
                << "another seat's tiles stay hidden";
        }
        inPlay += known.river[mask];
    }
    EXPECT_EQ(eye.received[6][11], inPlay) << "the front counter: every tile laid, the indicator and the discards";
    EXPECT_GE(144 - inPlay - wallLeft, known.flowers) << "every flower laid aside is out of the wall";
    EXPECT_EQ(eye.received[6][15], watch::wallCounters(inPlay, wallLeft).back);
    return join;
}

// The wall left, from the server's note of a watcher's snapshot.
int wallLeftIn(const std::string& log, const std::string& watcher) {
    const size_t at = log.find("watcher " + watcher + " of seat ");
    const size_t comma = at == std::string::npos ? at : log.find(", ", log.find(": snapshot ", at));
    return comma == std::string::npos ? -1 : std::atoi(log.c_str() + comma + 2);
}

const Client* seatWithMask(const std::vector<std::unique_ptr<Client>>& clients, uint8_t mask) {
    for (const auto& c : clients)
        if (c->mask == mask) return c.get();
    return nullptr;
}

// A watcher's link whose frames can be cut off: the frames it took in,
// reconnect answers left out; the link goes before the frame the current cut
// names, and opens again with a login or a reconnect.
struct WatchLink {
    std::string name = "eye";
    std::unique_ptr<QTcpSocket> socket;
    std::string inbox;
    std::vector<Frame> taken, answers;
    std::function<bool(const Frame&)> cutBefore;
    bool cut = false;
    void open(int port, const Frame& hello) {
        if (socket) socket.release()->deleteLater();
        socket = std::make_unique<QTcpSocket>();
        inbox.clear();
        cut = false;
        QTcpSocket* s = socket.get();
        QObject::connect(s, &QTcpSocket::readyRead, [this, s] {
            std::vector<Frame> got;
            takeFrames(*s, inbox, got, [](const Frame&) {});
            for (const Frame& f : got) {
                if (cut) return;
                if (frameType(f) == MSG_RECONNECT_RESULT) {
                    answers.push_back(f);
                    continue;
                }
                if (cutBefore && cutBefore(f)) {
                    cut = true;
                    cutBefore = nullptr;
                    return;
                }
                taken.push_back(f);
            }
        });
        s->connectToHost("127.0.0.1", static_cast<quint16>(port));
        s->write(reinterpret_cast<const char*>(hello.data()), kFrameSize);
    }
    Frame reconnect() const {
        Frame re = makeFrame(MSG_RECONNECT, 0);
        putText(re, 16, 16, name);
        setToken(re, taken.back()[kTokenByte], taken.back()[kTokenByte + 1]);
        return re;
    }
};

// A seat's link is cut before frames the server sent it, which are lost:
// its own draw (in the middle of the deal's draws and in play), another
// seat's discard, its turn. Each time it comes back with the token of the
// last frame it took in, and the server sends again everything after that
// frame, in order: the seat's stream has no gap and no repeat, it answers
// the turns it missed in time, and its hand stays the one the others see.
TEST_F(TableServer, AReconnectingSeatIsSentAgainEverythingAfterTheFrameItTookInLast) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath("server.log");
    start({"--hands", "3", "--seed", "11", "--turn-seconds", "5", "--ready-seconds", "5", "--log", log});
    seatFour();
    Client& c = *clients.back();
    ASSERT_TRUE(waitUntil([&] { return c.mask != 0; }, 10000));
    int seen = 0;
    auto nth = [&seen](int n, auto pred) {
        return [&seen, n, pred](const Frame& f) { return pred(f) && ++seen == n; };
    };
    const uint8_t mask = c.mask;
    auto ownDraw = [mask](const Frame& f) { return frameType(f) == MSG_DRAW && frameSeat(f) == mask; };
    const std::vector<std::function<bool(const Frame&)>> cuts = {
        nth(1, ownDraw),
        nth(4, ownDraw),
        nth(3, [mask](const Frame& f) { return frameType(f) == MSG_DISCARD && frameSeat(f) != mask; }),
        nth(2, [](const Frame& f) { return frameType(f) == MSG_TURN && valueOf(f, 0) != 0; }),
        nth(8, [](const Frame& f) { return frameType(f) == MSG_TURN; }),
    };
    // A reconnect under the seat's name with the token that many frames
    // before the last one it took in; the server's answer.
    auto reconnectBehind = [&](int behind) {
        const uint16_t t = static_cast<uint16_t>(((c.token[0] << 8) | c.token[1]) - behind);
        return reconnectWith(port, c.name, static_cast<uint8_t>(t >> 8), static_cast<uint8_t>(t & 0xFF));
    };
    for (size_t k = 0; k < cuts.size(); ++k) {
        seen = 0;
        c.cutBefore = cuts[k];
        ASSERT_TRUE(waitUntil([&] { return c.cut; }, 20000)) << "cut " << k;
        c.socket.abort();
        if (k + 1 == cuts.size()) {
            // While the server waits for the seat's answer: a token it was
            // never sent, and one from before the frames the server keeps to
            // send again, bring no seat back.
            ASSERT_GT(c.received.size(), kReplayFrames + 10);
            EXPECT_EQ(reconnectBehind(-30000), 0);
            EXPECT_EQ(reconnectBehind(static_cast<int>(kReplayFrames) + 1), 0);
        }
        c.inbox.clear();
        c.cut = false;
        c.reconnectResult = -1;
        c.socket.connectToHost("127.0.0.1", static_cast<quint16>(port));
        Frame re = makeFrame(MSG_RECONNECT, 0);
        putText(re, 16, 16, c.name);
        c.send(re);  // with the token of the last frame taken in
        ASSERT_TRUE(waitUntil([&] { return c.reconnectResult >= 0; }, 5000)) << "cut " << k;
        EXPECT_EQ(c.reconnectResult, 1) << "cut " << k;
    }
    ASSERT_TRUE(waitForExit());
    EXPECT_EQ(server.exitCode(), 0);
    EXPECT_EQ(countLines("refused:"), 2) << output;  // the two reconnects with tokens that name nothing to go on from
    for (const auto& x : clients) EXPECT_TRUE(x->problems.empty()) << x->problems.front();
    expectHandsAgree(3);
    const std::string text = logText(log);
    EXPECT_EQ(text.find("time-out:"), std::string::npos) << "nothing was played for the seat that was cut";
    size_t replays = 0;
    for (size_t at = text.find("reconnected "); at != std::string::npos; at = text.find("reconnected ", at + 1)) ++replays;
    EXPECT_EQ(replays, cuts.size());
}

// A seat's link is cut after it took a question in and before its answer
// reached the server (the answer lost with the link): its own turn after a
// draw (a pass and a discard), a claim offer on another seat's discard, its
// turn after that, the dealer bet of a hand start. Each time the reconnect names the question as the last
// frame taken in; the server sends nothing again but asks the question once
// more, as a frame with a token of its own and a fresh wait, and the seat
// answers it: nothing is played for it by a time-out, nothing is refused, and
// the hands agree. A question the seat never took in comes back with the
// frames sent again and is not asked twice. The seat's watcher took each
// question in the first time and is not asked it again: it never gets a
// turn twice in a row, nor a hand start twice before its deal.
TEST_F(TableServer, AQuestionWhoseAnswerWasLostWithTheLinkIsAskedAgain) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath("server.log");
    start({"--hands", "3", "--seed", "11", "--turn-seconds", "5", "--ready-seconds", "5", "--watch", "eye:3", "--log",
           log});
    seatFour();
    Client& c = *clients.back();
    ASSERT_TRUE(waitUntil([&] { return c.mask != 0; }, 10000));
    ASSERT_EQ(c.mask, 8) << "the watcher watches the seat that is cut";
    WatchClient eye;
    eye.login(port, "eye");
    ASSERT_TRUE(waitUntil([&] { return eye.accepted(); }, 10000));
    int seen = 0;
    auto nth = [&seen](int n, auto pred) {
        return [&seen, n, pred](const Frame& f) { return pred(f) && ++seen == n; };
    };
    auto ownTurn = [&c](const Frame& f) { return frameType(f) == MSG_TURN && c.hand.size() % 3 == 2; };
    auto claimOffer = [&c](const Frame& f) { return frameType(f) == MSG_TURN && c.hand.size() % 3 == 1; };
    const struct {
        const char* name;
        std::function<bool(const Frame&)> cut;
        bool after;  // cut after the question was taken in (else before it: it comes back with the replay)
    } cuts[] = {
        {"own turn", nth(1, ownTurn), true},
        {"claim offer", nth(1, claimOffer), true},
        {"own turn, later", nth(3, ownTurn), true},
        {"own turn, never taken in", nth(2, ownTurn), false},
        {"dealer bet", nth(1, [](const Frame& f) { return frameType(f) == MSG_HAND_START; }), true},
    };
    int askedAgain = 0;
    for (const auto& k : cuts) {
        seen = 0;
        (k.after ? c.cutAfter : c.cutBefore) = k.cut;
        ASSERT_TRUE(waitUntil([&] { return c.cut; }, 30000)) << k.name;
        c.socket.abort();
        c.inbox.clear();
        c.cut = false;
        c.reconnectResult = -1;
        const int turnsBefore = c.count(MSG_TURN);
        c.socket.connectToHost("127.0.0.1", static_cast<quint16>(port));
        Frame re = makeFrame(MSG_RECONNECT, 0);
        putText(re, 16, 16, c.name);
        c.send(re);  // with the token of the last frame taken in
        ASSERT_TRUE(waitUntil([&] { return c.reconnectResult >= 0; }, 5000)) << k.name;
        EXPECT_EQ(c.reconnectResult, 1) << k.name;
        const int startsBefore = c.count(MSG_HAND_START);
        ASSERT_TRUE(waitUntil([&] { return c.count(MSG_TURN) > turnsBefore || c.count(MSG_HAND_START) > startsBefore; },
                              10000))
            << k.name << ": asked";
        if (k.after) ++askedAgain;
    }
    ASSERT_NO_FATAL_FAILURE(expectCleanEnd(3));
    const std::string text = logText(log);
    EXPECT_EQ(text.find("time-out:"), std::string::npos) << "nothing was played for the seat that was cut";
    EXPECT_NE(text.find(" again: the dealer bet"), std::string::npos);
    size_t asked = 0;
    for (size_t at = text.find(" again: "); at != std::string::npos; at = text.find(" again: ", at + 1)) ++asked;
    EXPECT_EQ(asked, static_cast<size_t>(askedAgain));
    EXPECT_NE(text.find(" again: a claim offer"), std::string::npos);
    // The watcher's stream: a question is always followed by what became of
    // it, never by the same question again.
    int turns = 0;
    for (size_t i = 0; i < eye.received.size(); ++i) {
        const int type = frameType(eye.received[i]);
        if (type == MSG_TURN) {
            ++turns;
            if (i + 1 < eye.received.size()) {
                EXPECT_NE(frameType(eye.received[i + 1]), MSG_TURN) << "frame " << i << ": a turn twice";
            }
        }
        if (type == MSG_HAND_START) {
            const auto next = std::find_if(eye.received.begin() + static_cast<long>(i) + 1, eye.received.end(),
                                           [](const Frame& f) {
                                               return frameType(f) == MSG_HAND_START || frameType(f) == MSG_DEAL;
                                           });
            if (next != eye.received.end()) {
                EXPECT_EQ(frameType(*next), MSG_DEAL) << "frame " << i << ": a hand start twice";
            }
        }
    }
    EXPECT_GT(turns, 10);
}

// A seat's link dies in silence before its turn or a claim offer reaches
// it, and it stays away for most of the server's wait. The question comes
// back among the frames sent again (it is not asked again), and its client
// answers it as a client does by its own countdown after taking in what it
// missed: later than a whole wait from the reconnect, within two. The wait
// starts afresh at the reconnect, twice as long as frames were sent again,
// so the answer is taken and nothing is played for the seat.
TEST_F(TableServer, AQuestionThatComesBackWithTheFramesSentAgainGetsAFreshWait) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath("server.log");
    constexpr int waitMs = 6000;
    start({"--hands", "2", "--seed", "11", "--turn-seconds", "6", "--ready-seconds", "6", "--log", log});
    seatFour();
    Client& c = *clients.back();
    ASSERT_TRUE(waitUntil([&] { return c.mask != 0; }, 10000));
    ASSERT_EQ(c.mask, 8);
    auto ownTurn = [&c](const Frame& f) { return frameType(f) == MSG_TURN && c.hand.size() % 3 == 2; };
    auto claimOffer = [&c](const Frame& f) { return frameType(f) == MSG_TURN && c.hand.size() % 3 == 1; };
    const struct {
        const char* name;
        std::function<bool(const Frame&)> cut;
        const char* noted;
    } cuts[] = {
        {"own turn", ownTurn, ": its turn, among the frames sent again"},
        {"claim offer", claimOffer, ": a claim offer, among the frames sent again"},
    };
    for (const auto& k : cuts) {
        c.cutBefore = k.cut;
        ASSERT_TRUE(waitUntil([&] { return c.cut; }, 30000)) << k.name;
        c.socket.abort();
        c.inbox.clear();
        // Away for two thirds of the wait, which the first question started.
        QElapsedTimer away;
        away.start();
        waitUntil([&] { return away.elapsed() >= waitMs * 2 / 3; }, waitMs);
        c.cut = false;
        c.reconnectResult = -1;
        // A wait and a half: beyond the first one and a plain fresh one.
        c.answerDelaysMs = {waitMs * 3 / 2};
        c.socket.connectToHost("127.0.0.1", static_cast<quint16>(port));
        Frame re = makeFrame(MSG_RECONNECT, 0);
        putText(re, 16, 16, c.name);
        c.send(re);
        ASSERT_TRUE(waitUntil([&] { return c.reconnectResult >= 0; }, 5000)) << k.name;
        EXPECT_EQ(c.reconnectResult, 1) << k.name;
        EXPECT_TRUE(waitUntil([&] { return logText(log).find(k.noted) != std::string::npos; }, 5000)) << k.name;
        const int answers = c.answers;
        const size_t logged = logText(log).size();
        ASSERT_TRUE(waitUntil([&] { return c.answers > answers; }, 30000)) << k.name << ": answered by the countdown";
        // The answer reaches the server, which still waits for it.
        const std::string seat = "in  seat 3 ";
        ASSERT_TRUE(waitUntil([&] { return logText(log).find(seat, logged) != std::string::npos; }, 10000)) << k.name;
        const std::string text = logText(log);
        EXPECT_EQ(text.find("time-out:"), std::string::npos) << k.name << ": played for the seat before its answer";
        EXPECT_EQ(text.find("refused:"), std::string::npos) << k.name;
    }
    ASSERT_NO_FATAL_FAILURE(expectCleanEnd(2));
    const std::string text = logText(log);
    EXPECT_EQ(text.find("time-out:"), std::string::npos) << "nothing was played for the seat that was cut";
    EXPECT_EQ(text.find(" again: "), std::string::npos) << "nothing was asked again";
}

// The server's log as (milliseconds since its start, line) pairs, from the
// byte `from` of its text on.
std::vector<std::pair<long long, std::string>> stampedLines(const std::string& text, size_t from = 0) {
    std::vector<std::pair<long long, std::string>> out;
    std::istringstream in(text.substr(std::min(from, text.size())));
    for (std::string l; std::getline(in, l);) out.emplace_back(std::atoll(l.c_str()), l);
    return out;
}

// Whether a time-out note of the log played for the seat: its discard, or
// among the seats of a claims, dealer bets or ready note.
bool timeOutFor(const std::string& line, int seat) {
    const std::string s = std::to_string(seat);
    if (line.find(" time-out: seat " + s + " ") != std::string::npos) return true;
    const size_t seats = line.find(" time-out: ") == std::string::npos ? std::string::npos : line.find(", seats ");
    if (seats == std::string::npos) return false;
    std::istringstream list(line.substr(seats + 8));
    for (std::string x; list >> x;)
        if (x == s) return true;
    return false;
}

int seatOf(uint8_t mask) {
    for (int i = 0; i < 4; ++i)
        if (mask == (1 << i)) return i;
    return -1;
}

// A seat taken back by a reconnect that sent frames again, with no question
// of its open: its client may still be taking in what it missed when the
// next question comes (a hand's end with its board, the next hand's dice),
// and its own countdown starts only once it gets there. So every new
// question to it, its turn, a claim offer or the dealer bet, has twice the
// usual wait, and its client's answer by the countdown, later than a usual
// wait and within two, is taken: nothing is played for it, nothing refused.
// Once it has answered, its next question has the usual wait again: left
// unanswered, it is played for the seat after about one wait. The table
// meanwhile waits for another seat, stopped a while in its turn or holding
// its ready between hands, so that the seat is back before its question.
TEST_F(TableServer, ASeatTakenBackWithFramesSentAgainHasTwiceTheWaitUntilItAnswers) {
    constexpr int waitMs = 5000;
    const struct {
        const char* question;  // the first new question, as the server's note names it
        int draw;  // cut before this draw of the seat playing before it; 0: after its ready between hands
    } cases[] = {
        {"its turn", 2},
        {"a claim offer", 7},
        {"the dealer bet", 0},
    };
    int seenByC = 0, seenByHeld = 0;  // outlive every case's clients, which count with them
    for (const auto& k : cases) {
        SCOPED_TRACE(k.question);
        stop();
        output.clear();
        clients.clear();
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString log = dir.filePath("server.log");
        start({"--hands", "2", "--seed", "11", "--turn-seconds", "5", "--ready-seconds", "60", "--log", log});
        seatFour();
        Client& c = *clients.back();
        auto seated = [&] {
            return std::all_of(clients.begin(), clients.end(), [](const auto& x) { return x->mask != 0; });
        };
        ASSERT_TRUE(waitUntil(seated, 10000));
        const int seat = seatOf(c.mask);
        Client* held = clients.front().get();
        seenByC = seenByHeld = 0;
        if (k.draw > 0) {
            const uint8_t before = static_cast<uint8_t>(c.mask == 1 ? 8 : c.mask >> 1);
            for (const auto& x : clients)
                if (x->mask == before) held = x.get();
            auto nthDraw = [before, n = k.draw](int& seen) {
                return [before, n, &seen](const Frame& f) {
                    return frameType(f) == MSG_DRAW && frameSeat(f) == before && ++seen == n;
                };
            };
            c.cutBefore = nthDraw(seenByC);
            held->holdBefore = nthDraw(seenByHeld);
        } else {
            held->holdReady = true;
            c.cutBefore = [&c](const Frame& f) { return frameType(f) == MSG_PLAYER_READY && frameSeat(f) == c.mask; };
        }
        ASSERT_TRUE(waitUntil([&] { return c.cut && (k.draw == 0 || held->holding); }, 30000));
        c.socket.abort();
        // Its first new question a wait and a half late; the next one it leaves to the server.
        c.answerDelaysMs = {waitMs * 3 / 2, 100 * waitMs};
        const int answers = c.answers;
        c.reconnect(port);
        ASSERT_TRUE(waitUntil([&] { return c.reconnectResult >= 0; }, 5000));
        ASSERT_EQ(c.reconnectResult, 1);
        const std::string back = "reconnected " + std::to_string(seat) + ": ";
        ASSERT_TRUE(waitUntil([&] { return logText(log).find(back) != std::string::npos; }, 5000));
        const size_t at = logText(log).find(back);
        EXPECT_GT(std::atoi(logText(log).c_str() + at + back.size()), 0) << "frames were sent again";
        if (k.draw > 0) {
            held->release();
        } else {
            Frame ready = held->mine(MSG_CONTINUE);
            setValue(ready, 3, 1);
            held->send(ready);
        }
        ASSERT_TRUE(waitUntil([&] { return c.answers > answers; }, 30000)) << "answered by the countdown";
        // Then the next question, left unanswered, until the server plays it.
        auto playedFor = [&] {
            for (const auto& [ms, line] : stampedLines(logText(log), at))
                if (timeOutFor(line, seat)) return true;
            return false;
        };
        ASSERT_TRUE(waitUntil(playedFor, 30000)) << logText(log).substr(at);
        const std::string text = logText(log);
        EXPECT_EQ(text.find("refused:"), std::string::npos) << "an answer after the server had moved on";
        EXPECT_NE(text.find("waits twice as long for " + std::to_string(seat) + ": " + k.question, at),
                  std::string::npos);
        const std::string in = "in  seat " + std::to_string(seat) + " ";
        const std::string asked = "out seat " + std::to_string(seat) + " ";
        long long answered = -1, question = -1;
        for (const auto& [ms, line] : stampedLines(text, at)) {
            if (answered < 0 && line.find(in) != std::string::npos) answered = ms;
            if (line.find(asked + "TURN(") != std::string::npos ||
                line.find(asked + "HAND_START(") != std::string::npos)
                question = ms;
            if (!timeOutFor(line, seat)) continue;
            EXPECT_GE(answered, 0) << "played for the seat before its answer: " << line;
            // The usual wait, not twice that.
            EXPECT_LT(ms - question, waitMs * 3 / 2) << line;
            break;
        }
    }
}

// The ready between hands likewise: a seat taken back with frames sent
// again in the middle of a hand, which answered nothing after (the server
// played its questions), has twice the ready wait, and its ready by its
// countdown, later than a usual wait, is taken.
TEST_F(TableServer, ASeatTakenBackWithFramesSentAgainHasTwiceTheReadyWait) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath("server.log");
    constexpr int readyMs = 5000;
    start({"--hands", "2", "--seed", "11", "--turn-seconds", "0.05", "--ready-seconds", "5", "--log", log});
    seatFour(Mode::Silent, Mode::Silent);
    Client& c = *clients.back();
    int draws = 0;
    c.cutBefore = [&draws, &c](const Frame& f) {
        return frameType(f) == MSG_DRAW && frameSeat(f) != c.mask && ++draws == 3;
    };
    ASSERT_TRUE(waitUntil([&] { return c.cut; }, 30000));
    c.socket.abort();
    c.reconnect(port);
    ASSERT_TRUE(waitUntil([&] { return c.reconnectResult >= 0; }, 5000));
    ASSERT_EQ(c.reconnectResult, 1);
    ASSERT_TRUE(waitUntil([&] { return c.count(MSG_CONTINUE) > 0; }, 30000)) << "the first hand is over";
    QElapsedTimer board;
    board.start();
    waitUntil([&] { return board.elapsed() >= readyMs * 3 / 2; }, 2 * readyMs);
    Frame ready = c.mine(MSG_CONTINUE);
    setValue(ready, 3, 1);
    c.send(ready);
    ASSERT_TRUE(waitUntil([&] { return logText(log).find("time-out: ready") != std::string::npos; }, 30000));
    const std::string text = logText(log);
    const std::string seat = std::to_string(seatOf(c.mask));
    EXPECT_EQ(text.find("refused:"), std::string::npos) << "a ready after the next hand had started";
    for (const auto& [ms, line] : stampedLines(text)) {
        if (line.find("time-out: ready") != std::string::npos) {
            EXPECT_FALSE(timeOutFor(line, seatOf(c.mask))) << line;
        }
    }
    EXPECT_NE(text.find("waits twice as long for " + seat + ": the ready"), std::string::npos);
}

// A seat's link is down while the three others chat: 300 lines, far more
// than the replay's room. The seat is still taken back with every frame of
// play it missed (its hand stays the one the others see, nothing is played
// for it by a time-out), and of the chat with the latest lines; the lines
// left out show as gaps in its tokens, never a frame of play.
TEST_F(TableServer, ALinkDownWhileTheOthersChatIsTakenBackWithNothingOfPlayLost) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath("server.log");
    start({"--hands", "1", "--seed", "11", "--turn-seconds", "5", "--ready-seconds", "5", "--chat-seconds", "0.001",
           "--log", log});
    seatFour();
    Client& c = *clients.back();
    ASSERT_TRUE(waitUntil([&] { return c.mask != 0; }, 10000));
    c.chatGapsAllowed = true;
    int draws = 0;
    c.cutBefore = [&draws, &c](const Frame& f) { return frameType(f) == MSG_DRAW && frameSeat(f) != c.mask && ++draws == 6; };
    ASSERT_TRUE(waitUntil([&] { return c.cut; }, 30000));
    c.socket.abort();
    c.inbox.clear();
    // 100 lines from each other seat, a line every few milliseconds.
    int lines = 0;
    QTimer talk;
    chatFlood(talk, lines, 300, *clients[0]);
    auto relayed = [&](const Client& x) { return x.count(MSG_CHAT); };
    ASSERT_TRUE(waitUntil([&] { return relayed(*clients[0]) >= 300; }, 30000)) << relayed(*clients[0]);
    c.cut = false;
    c.reconnectResult = -1;
    c.socket.connectToHost("127.0.0.1", static_cast<quint16>(port));
    Frame re = makeFrame(MSG_RECONNECT, 0);
    putText(re, 16, 16, c.name);
    c.send(re);
    ASSERT_TRUE(waitUntil([&] { return c.reconnectResult >= 0; }, 5000));
    EXPECT_EQ(c.reconnectResult, 1);
    ASSERT_NO_FATAL_FAILURE(expectCleanEnd(1));
    const std::string text = logText(log);
    EXPECT_EQ(text.find("time-out:"), std::string::npos) << "nothing was played for the seat that was cut";
    EXPECT_GT(c.tokenGaps, 0) << "the oldest chat lines were left out of the replay";
    // The latest line reached the seat.
    bool last = false;
    for (const Frame& f : c.received)
        if (frameType(f) == MSG_CHAT && getText(f, 16, 200) == "line 299") last = true;
    EXPECT_TRUE(last);
}

TEST_F(TableServer, AWatcherJoiningMidHandIsToldTheTableAsItIsThenWhatItsSeatSees) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath("server.log");
    start({"--hands", "2", "--seed", "8", "--turn-seconds", "0.05", "--ready-seconds", "0.05", "--watch", "eye:2",
           "--log", log});
    seatFour(Mode::Silent, Mode::Silent);
    Client& first = *clients.front();
    ASSERT_TRUE(waitUntil([&] { return first.count(MSG_DISCARD) >= 3; }, 20000));
    WatchClient eye;
    eye.login(port, "eye");
    ASSERT_TRUE(waitForExit());
    EXPECT_EQ(server.exitCode(), 0);
    EXPECT_EQ(countLines("refused:"), 0) << output;
    EXPECT_EQ(countLines("hand 2: "), 1) << output;
    ASSERT_TRUE(eye.accepted());
    expectBurst(eye, 1);
    ASSERT_GE(eye.received.size(), 11u);
    const std::string text = logText(log);
    const std::string joined = "watcher eye of seat 2: snapshot in hand 1 after ";
    const size_t at = text.find(joined);
    ASSERT_NE(at, std::string::npos) << "joined in the middle of the first hand";
    EXPECT_GE(std::atoi(text.c_str() + at + joined.size()), 3);

    const Client* watched = seatWithMask(clients, 4);
    ASSERT_NE(watched, nullptr);
    const size_t join = expectSnapshotAgrees(eye, *watched, wallLeftIn(text, "eye"));
    EXPECT_EQ(frameType(eye.received.back()), MSG_TABLE_CLOSED);
    // Nobody claimed anything: every tile laid is a concealed one.
    for (int k = 0; k < 4; ++k)
        for (auto [kind, tile] : pairsOf(eye.received[6 + k])) EXPECT_EQ(kind, 0x10);

    // The table snapshot: the hand's dealer, first dice, wild tile and indicator.
    const auto start = std::find_if(watched->received.begin(), watched->received.begin() + static_cast<long>(join),
                                    [](const Frame& f) { return frameType(f) == MSG_HAND_START; });
    const auto wild = std::find_if(watched->received.begin(), watched->received.begin() + static_cast<long>(join),
                                   [](const Frame& f) { return frameType(f) == MSG_WILD_TILE; });
    ASSERT_NE(start, watched->received.end());
    ASSERT_NE(wild, watched->received.end());
    const Frame& table = eye.received[1];
    EXPECT_EQ(table[kSeatByte], (*start)[kSeatByte]);
    EXPECT_EQ(table[9], (*start)[9]);
    EXPECT_EQ(table[11], (*start)[11]);
    EXPECT_EQ(table[13], (*wild)[13]);
    EXPECT_EQ(table[15], (*wild)[15]);
}

// A watcher whose link is cut before frames the server sent it, which are
// lost: a discard and a draw in the middle of a hand, the first revealed
// hand (so the end of the hand goes with the link), the next hand's start.
// Each time it comes back with the token of the last frame it took in and
// is sent again everything after it: what it took in over the game is,
// frame for frame, what its seat was told from the snapshot on, with no gap
// and no repeat. A token older than the frames the server keeps, or one it
// never sent, brings it back to nothing.
TEST_F(TableServer, AWatcherWhoseLinkIsCutIsSentAgainWhatItMissed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath("server.log");
    start({"--hands", "2", "--seed", "8", "--turn-seconds", "0.1", "--ready-seconds", "0.1", "--watch", "eye:2",
           "--log", log});
    seatFour(Mode::Silent, Mode::Silent);
    Client& first = *clients.front();
    ASSERT_TRUE(waitUntil([&] { return first.count(MSG_DISCARD) >= 3; }, 20000));

    WatchLink eye;
    Frame login = makeFrame(MSG_LOGIN, 0);
    putText(login, 16, 16, "eye");
    eye.open(port, login);
    ASSERT_TRUE(waitUntil([&] { return eye.taken.size() >= 10; }, 5000));

    int seen = 0;
    auto nth = [&seen](int n, int type) {
        return [&seen, n, type](const Frame& f) { return frameType(f) == type && ++seen == n; };
    };
    const std::vector<std::function<bool(const Frame&)>> cuts = {
        nth(2, MSG_DISCARD), nth(1, MSG_DRAW), nth(1, MSG_SHOW_HAND), nth(1, MSG_HAND_START), nth(5, MSG_DISCARD)};
    // Each cut is named before the link it falls on opens, so that it may
    // fall on a frame sent again as well as on a new one.
    eye.cutBefore = cuts[0];
    for (size_t k = 0; k < cuts.size(); ++k) {
        ASSERT_TRUE(waitUntil([&] { return eye.cut; }, 20000)) << "cut " << k;
        eye.socket->abort();
        if (k + 1 == cuts.size()) {
            const uint16_t last = static_cast<uint16_t>((eye.taken.back()[kTokenByte] << 8) | eye.taken.back()[kTokenByte + 1]);
            ASSERT_GT(eye.taken.size(), kWatcherReplayFrames + 10);
            for (uint16_t t : {static_cast<uint16_t>(last - kWatcherReplayFrames - 1), static_cast<uint16_t>(last + 30000)})
                EXPECT_EQ(reconnectWith(port, "eye", static_cast<uint8_t>(t >> 8), static_cast<uint8_t>(t & 0xFF)), 0);
        }
        const size_t answers = eye.answers.size();
        seen = 0;
        eye.open(port, eye.reconnect());
        eye.cutBefore = k + 1 < cuts.size() ? cuts[k + 1] : nullptr;
        ASSERT_TRUE(waitUntil([&] { return eye.answers.size() > answers; }, 5000)) << "cut " << k;
        EXPECT_EQ(valueOf(eye.answers.back(), 3), 1) << "cut " << k;
    }
    ASSERT_TRUE(waitForExit());
    EXPECT_EQ(server.exitCode(), 0);
    EXPECT_EQ(countLines("refused:"), 2) << output;  // the two reconnects with tokens that name nothing to go on from
    EXPECT_EQ(frameType(eye.taken.back()), MSG_TABLE_CLOSED) << "followed on to the end";

    const Client* watched = seatWithMask(clients, 4);
    ASSERT_NE(watched, nullptr);
    WatchClient view;
    view.received = eye.taken;
    expectSnapshotAgrees(view, *watched, wallLeftIn(logText(log), "eye"));
    const std::string text = logText(log);
    size_t replays = 0;
    for (size_t at = text.find("watcher eye reconnected: "); at != std::string::npos;
         at = text.find("watcher eye reconnected: ", at + 1))
        ++replays;
    EXPECT_EQ(replays, cuts.size());
}

// A watcher's link is down while the table chats: 300 lines, far more than
// a replay's room, while the table waits between hands for a seat's ready.
// The link went before the end of the hand (the revealed hands, the
// settlement): the watcher is still taken back with every frame of play it
// missed and, of the chat, the latest lines, within the 100 frames a
// client's receive ring has room for; the lines left out show as gaps in
// its tokens, never a frame of play.
TEST_F(TableServer, AWatchersLinkDownWhileTheOthersChatIsTakenBackWithNothingOfPlayLost) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath("server.log");
    start({"--hands", "2", "--seed", "11", "--turn-seconds", "5", "--ready-seconds", "60", "--chat-seconds", "0.001",
           "--watch", "eye:2", "--log", log});
    WatchLink eye;
    Frame login = makeFrame(MSG_LOGIN, 0);
    putText(login, 16, 16, "eye");
    eye.open(port, login);
    ASSERT_TRUE(waitUntil([&] { return !eye.taken.empty(); }, 5000));
    eye.cutBefore = [](const Frame& f) { return frameType(f) == MSG_SHOW_HAND; };
    seatFour();
    Client& held = *clients.front();
    held.holdReady = true;
    ASSERT_TRUE(waitUntil([&] { return eye.cut; }, 30000));
    eye.socket->abort();
    ASSERT_TRUE(waitUntil([&] { return held.count(MSG_CONTINUE) >= 1; }, 30000)) << "the first hand is over";
    const Client* watched = seatWithMask(clients, 4);
    ASSERT_NE(watched, nullptr);

    // 100 lines from each of three seats, a line every few milliseconds.
    int lines = 0;
    QTimer talk;
    chatFlood(talk, lines, 300, *watched);
    ASSERT_TRUE(waitUntil([&] { return watched->count(MSG_CHAT) >= 300; }, 30000)) << watched->count(MSG_CHAT);

    eye.open(port, eye.reconnect());
    ASSERT_TRUE(waitUntil([&] { return !eye.answers.empty(); }, 5000));
    EXPECT_EQ(valueOf(eye.answers.back(), 3), 1) << "taken back";
    auto tookLastLine = [&] {
        return std::any_of(eye.taken.begin(), eye.taken.end(), [](const Frame& f) {
            return frameType(f) == MSG_CHAT && getText(f, 16, 200) == "line 299";
        });
    };
    EXPECT_TRUE(waitUntil(tookLastLine, 5000)) << "the latest line reached the watcher";
    Frame ready = held.mine(MSG_CONTINUE);
    setValue(ready, 3, 1);
    held.send(ready);
    ASSERT_NO_FATAL_FAILURE(expectCleanEnd(2));
    const std::string text = logText(log);
    EXPECT_EQ(text.find("time-out:"), std::string::npos);
    const std::string note = "watcher eye reconnected: ";
    const size_t at = text.find(note);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(std::atoi(text.c_str() + at + note.size()), static_cast<int>(kWatcherReplayFrames))
        << "the frames of play it missed, and the latest chat lines filling the room left";

    // Of play, the watcher took in what its seat was told from the snapshot
    // (which follows the first wild tile) to the table's close, frame for
    // frame; of chat, all but the oldest lines, whose tokens are missing.
    ASSERT_GT(eye.taken.size(), 10u);
    EXPECT_EQ(frameType(eye.taken[1]), MSG_TABLE_SNAPSHOT);
    EXPECT_EQ(frameType(eye.taken.back()), MSG_TABLE_CLOSED) << "followed on to the end";
    auto playOf = [](auto from, auto to) {
        std::vector<Frame> play;
        for (auto it = from; it != to; ++it)
            if (frameType(*it) != MSG_CHAT) {
                Frame f = *it;
                setToken(f, 0, 0);
                play.push_back(f);
            }
        return play;
    };
    const auto wild = std::find_if(watched->received.begin(), watched->received.end(),
                                   [](const Frame& f) { return frameType(f) == MSG_WILD_TILE; });
    ASSERT_NE(wild, watched->received.end());
    const std::vector<Frame> seen = playOf(eye.taken.begin() + 10, eye.taken.end());
    const std::vector<Frame> told = playOf(wild + 1, watched->received.end());
    ASSERT_EQ(seen.size(), told.size());
    for (size_t i = 0; i < seen.size(); ++i)
        ASSERT_EQ(seen[i], told[i]) << "frame of play " << i << ": " << typeName(frameType(seen[i])) << " / "
                                    << typeName(frameType(told[i]));
    int missing = 0;
    for (size_t i = 1; i < eye.taken.size(); ++i) {
        const auto token = [](const Frame& f) { return static_cast<uint16_t>((f[kTokenByte] << 8) | f[kTokenByte + 1]); };
        missing += static_cast<uint16_t>(token(eye.taken[i]) - token(eye.taken[i - 1])) - 1;
    }
    const int chatTaken = static_cast<int>(std::count_if(eye.taken.begin(), eye.taken.end(),
                                                         [](const Frame& f) { return frameType(f) == MSG_CHAT; }));
    EXPECT_GT(missing, 0) << "the oldest lines were left out";
    EXPECT_EQ(missing + chatTaken, watched->count(MSG_CHAT)) << "only chat lines are missing";
}

// Seats that claim whatever they are offered, and one that answers nothing
// (so the hand takes its time): the snapshot shows every meld, kongs with
// four tiles, and leaves claimed discards out of their discarders' rows.
TEST_F(TableServer, AWatchersSnapshotShowsTheMeldsAndLeavesClaimedDiscardsOutOfTheRows) {
    int melds = 0;
    for (const char* seed : {"20", "39"}) {
        output.clear();
        clients.clear();
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString log = dir.filePath("server.log");
        start({"--hands", "1", "--seed", seed, "--turn-seconds", "0.15", "--ready-seconds", "0.1", "--watch",
               "eye:0", "--log", log});
        seatFour(Mode::Greedy, Mode::Silent);
        Client& first = *clients.front();
        ASSERT_TRUE(waitUntil([&] { return first.count(MSG_DISCARD) >= 14 || first.settlements > 0; }, 20000));
        WatchClient eye;
        eye.login(port, "eye");
        ASSERT_TRUE(waitForExit());
        EXPECT_EQ(server.exitCode(), 0);
        ASSERT_TRUE(eye.accepted());
        expectBurst(eye, 1);
        ASSERT_GE(eye.received.size(), 11u);
        const Client* watched = seatWithMask(clients, 1);
        ASSERT_NE(watched, nullptr);
        expectSnapshotAgrees(eye, *watched, wallLeftIn(logText(log), "eye"));
        for (int k = 0; k < 4; ++k)
            for (auto [kind, tile] : pairsOf(eye.received[6 + k])) melds += kind == 0x20;
    }
    EXPECT_GT(melds, 0) << "the seeds give melds before the watcher comes";
}

TEST_F(TableServer, WatchersJoinBeforeTheDealOrBetweenHandsAndNeitherTheirPlayNorTheirLeavingCounts) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath("server.log");
    const QStringList game = {"--hands", "2", "--seed", "9", "--turn-seconds", "0.02", "--ready-seconds", "1.5"};
    start(QStringList(game) << "--watch" << "early:0" << "--watch" << "late:3" << "--watch" << "again:1" << "--log"
                            << log);
    WatchClient early;
    early.login(port, "early");
    ASSERT_TRUE(waitUntil([&] { return early.accepted(); }, 5000));
    seatFour(Mode::Silent, Mode::Silent);
    Client& first = *clients.front();

    // Before the deal there is no table to tell: the burst follows the wild tile.
    ASSERT_TRUE(waitUntil([&] { return early.received.size() >= 10 && first.count(MSG_WILD_TILE) >= 1; }, 10000));
    expectBurst(early, 1);
    int pairs = 0;
    for (int k = 0; k < 4; ++k) {
        pairs += static_cast<int>(pairsOf(early.received[6 + k]).size());
        EXPECT_EQ(early.received[6 + k][7], 0) << "no discards yet";
    }
    EXPECT_EQ(pairs, 13 * 4 + 1) << "thirteen tiles a seat and the dealer's fourteenth";
    EXPECT_EQ(early.received[6][11], pairs + 1);
    const auto wild = std::find_if(first.received.begin(), first.received.end(),
                                   [](const Frame& f) { return frameType(f) == MSG_WILD_TILE; });
    EXPECT_EQ(early.received[1][13], (*wild)[13]);

    // What a watcher may send is taken without a word; play is refused; its
    // leave ends its watching and nothing else.
    Frame chat = makeFrame(MSG_CHAT, 0);
    putText(chat, 16, 200, "just looking");
    Frame ready = makeFrame(MSG_CONTINUE, 1);
    setValue(ready, 3, 1);
    Frame play = makeFrame(MSG_DISCARD, 1);
    setValue(play, 3, early.received[6][17] | 0x4000);
    for (const Frame& f : {makeFrame(MSG_KEEPALIVE, 0), chat, ready, play, makeFrame(MSG_CONTINUE, 0)}) early.send(f);
    ASSERT_TRUE(waitUntil([&] { return early.socket.state() == QAbstractSocket::UnconnectedState; }, 5000));
    EXPECT_EQ(countLines("refused: watcher early DISCARD(2): a watcher does not play"), 1) << output;

    // Between the hands: the hand just played, then the next one from its start.
    ASSERT_TRUE(waitUntil([&] { return first.count(MSG_CONTINUE) >= 1; }, 30000));
    WatchClient late;
    late.login(port, "late");
    ASSERT_TRUE(waitUntil([&] { return late.received.size() >= 10; }, 5000));
    WatchClient twin;
    twin.login(port, "late");
    ASSERT_TRUE(waitUntil([&] { return !twin.received.empty(); }, 5000));
    EXPECT_EQ(valueOf(twin.received[0], 3), 2) << "one login per watcher name";

    // A watcher whose link drops comes back with its session token (and
    // only with it) and goes on from there.
    WatchClient again;
    again.login(port, "again");
    ASSERT_TRUE(waitUntil([&] { return again.received.size() >= 10; }, 5000));
    const uint8_t t0 = again.received[0][kTokenByte], t1 = again.received[0][kTokenByte + 1];
    again.socket.disconnectFromHost();
    auto reconnect = [&](WatchClient& c, uint8_t a, uint8_t b) {
        QObject::connect(&c.socket, &QTcpSocket::readyRead, [&c] { c.read(); });
        c.socket.connectToHost("127.0.0.1", static_cast<quint16>(port));
        Frame re = makeFrame(MSG_RECONNECT, 0);
        putText(re, 16, 16, "again");
        setToken(re, a, b);
        c.socket.write(reinterpret_cast<const char*>(re.data()), kFrameSize);
    };
    WatchClient wrong, back;
    reconnect(wrong, static_cast<uint8_t>(t0 ^ 0x5A), t1);
    ASSERT_TRUE(waitUntil([&] { return !wrong.received.empty(); }, 5000));
    EXPECT_EQ(valueOf(wrong.received[0], 3), 0) << "a reconnect with another token";
    reconnect(back, t0, t1);
    ASSERT_TRUE(waitUntil([&] { return !back.received.empty(); }, 5000));
    EXPECT_EQ(frameType(back.received[0]), MSG_RECONNECT_RESULT);
    EXPECT_EQ(valueOf(back.received[0], 3), 1);
    EXPECT_EQ(back.received[0][kSeatByte], 2) << "the watched seat's mask";

    ASSERT_TRUE(waitForExit());
    EXPECT_EQ(server.exitCode(), 0);
    EXPECT_EQ(countLines("hand 2: "), 1) << output;
    EXPECT_EQ(countLines("refused:"), 3) << output;  // the watcher's discard, the twin login, the wrong token
    expectBurst(late, 1);
    ASSERT_GE(back.received.size(), 2u);
    EXPECT_EQ(frameType(back.received.back()), MSG_TABLE_CLOSED) << "followed on to the end";
    EXPECT_EQ(back.received[0][kTokenByte], t0) << "the answer echoes the request's token";
    EXPECT_EQ(back.received[0][kTokenByte + 1], t1);
    for (size_t i = 1; i < back.received.size(); ++i) {
        // From the frame after the login reply on: the burst it took in
        // already is sent again, and everything after it.
        const Frame& f = back.received[i];
        EXPECT_EQ((f[kTokenByte] << 8) | f[kTokenByte + 1], static_cast<uint16_t>(((t0 << 8) | t1) + i)) << i;
        if (i < again.received.size()) { EXPECT_EQ(f, again.received[i]) << i; }
    }
    std::vector<int> types;
    for (size_t i = 10; i < late.received.size(); ++i) types.push_back(frameType(late.received[i]));
    ASSERT_FALSE(types.empty());
    EXPECT_EQ(types.front(), MSG_HAND_START);
    EXPECT_EQ(types.back(), MSG_TABLE_CLOSED);
    const auto deal = std::find_if(late.received.begin(), late.received.end(),
                                   [](const Frame& f) { return frameType(f) == MSG_DEAL; });
    ASSERT_NE(deal, late.received.end());
    EXPECT_EQ((*deal)[kSeatByte], 8) << "the watched seat's own deal";
    const std::string text = logText(log);
    EXPECT_NE(text.find("watcher early of seat 0: snapshot in hand 1 after 0 discards"), std::string::npos);
    EXPECT_NE(text.find("watcher early left"), std::string::npos);
    EXPECT_NE(text.find("watcher late of seat 3: snapshot after hand 1"), std::string::npos);

    // The seats played the game they play without anyone watching.
    std::vector<std::string> watched;
    for (const std::string& l : lines())
        if (l.rfind("hand ", 0) == 0 || l.rfind("seat ", 0) == 0) watched.push_back(l);
    output.clear();
    clients.clear();
    start(game);
    seatFour(Mode::Silent, Mode::Silent);
    ASSERT_TRUE(waitForExit());
    std::vector<std::string> alone;
    for (const std::string& l : lines())
        if (l.rfind("hand ", 0) == 0 || l.rfind("seat ", 0) == 0) alone.push_back(l);
    EXPECT_EQ(watched, alone);
}

TEST(TableServerCommandLine, RefusesBadOptions) {
    for (const QStringList& args : {QStringList{}, QStringList{"--port"}, QStringList{"--port", "x"},
                                     QStringList{"--port", "0", "--hands", "0"}, QStringList{"--port", "0", "--what"},
                                     QStringList{"--port", "0", "--turn-seconds", "-1"},
                                     QStringList{"--port", "0", "--watch", "eye"},
                                     QStringList{"--port", "0", "--watch", "eye:4"},
                                     QStringList{"--port", "0", "--watch", ":1"},
                                     QStringList{"--port", "0", "--watch", "eye:1", "--watch", "eye:2"}}) {
        QProcess p;
        p.start(TABLE_SERVER_PROGRAM, args);
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_NE(p.exitCode(), 0) << args.join(' ').toStdString();
    }
}

}  // namespace
