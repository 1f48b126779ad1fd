#include "robot_game.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QEventLoop>
#include <QProcess>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <array>
#include <memory>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <map>
#include <random>
#include <sstream>

#include "platform/profile.h"

namespace robot_game {

namespace fs = std::filesystem;

namespace {

constexpr int kFrameSize = 272;
constexpr int kTokenByte = 260;
const char* const kNames[4] = {"robot1", "robot2", "robot3", "robot4"};
const char* const kWatcherName = "watcher";
// The server's log names the first watcher's frames as those of seat w0.
const char* const kWatcherLabel = "w0";

// The frame types a client may send: login, reconnect, keep-alive, chat,
// continue, dealer bet, discard, operation.
bool clientType(int type) {
    switch (type) {
    case 18: case 28: case 24: case 19: case 16: case 8: case 2: case 7: return true;
    default: return false;
    }
}

// The amounts of each hand, by server seat, and the seats' login names.
struct Settlement {
    std::vector<std::array<int64_t, 4>> hands;
    std::array<std::string, 4> names;
};

Settlement settlementOf(const std::vector<std::string>& handLines) {
    static const QRegularExpression head(QStringLiteral("^hand (\\d+): "));
    static const QRegularExpression seat(
        QStringLiteral("^seat (\\d) (\\S+): .*\\| result ([+-]?\\d+) \\| coins -?\\d+$"));
    Settlement s;
    for (const std::string& line : handLines) {
        const QString l = QString::fromStdString(line);
        if (head.match(l).hasMatch()) {
            s.hands.push_back({0, 0, 0, 0});
            continue;
        }
        const auto m = seat.match(l);
        if (!m.hasMatch() || s.hands.empty()) continue;
        const int k = m.captured(1).toInt();
        s.hands.back()[k] = m.captured(3).toLongLong();
        s.names[k] = m.captured(2).toStdString();
    }
    return s;
}

// The first whole number in a results-file line ("最终分：-330金币"): the
// Chinese text around it is GBK, whose bytes are never ASCII digits or '-'.
bool amountIn(const std::string& text, int64_t& amount) {
    const std::size_t at = text.find_first_of("-0123456789");
    if (at == std::string::npos) return false;
    try {
        amount = std::stoll(text.substr(at));
    } catch (...) {
        return false;
    }
    return true;
}

// The processes whose program is one of the given files (the seats' copies
// of the client, so only this table's clients).
std::vector<pid_t> processesOf(const std::vector<std::string>& programs) {
    std::vector<pid_t> found;
    std::error_code e;
    for (const auto& entry : fs::directory_iterator("/proc", e)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code e2;
        const fs::path exe = fs::read_symlink(entry.path() / "exe", e2);
        if (e2) continue;
        if (std::find(programs.begin(), programs.end(), exe.string()) != programs.end())
            found.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return found;
}

// The server and the halls end when this program does, however it ends; a
// robot's client then finds its hall gone and ends too.
void endWithParent() { ::prctl(PR_SET_PDEATHSIG, SIGTERM); }

// A relay between one client and the server that cuts the link at random
// points of hands. The client connects to it as to the server (again after
// every cut, with its reconnect request); it opens a link of its own to the
// server for each. Frames pass whole both ways, and before passing one it
// may cut. Half of the cuts fall on frames the server sent: the client then
// gets nothing of that frame or a random part of it, and the link goes both
// ways at once, so that frame and whatever the server sends after it on the
// old link are lost. What the client sent before the cut still reaches the
// server, as it would have been on its way. These cuts fall only on frames
// of play (draws, flowers, discards, turns and claims after the client's
// deal and before the hand's end), when the client is surely in its hand
// and reconnects rather than leaving the table. The other half fall on the
// client's answers (a discard, a claim or a pass, a dealer bet) from the
// hand start to the hand's end: the server gets nothing of the answer or a
// part of it, and the link goes both ways, the answer lost with it.
//
// A silent cut falls on a frame of play the server sent, in a hand before
// the last (so that the game is still there to come back to): from that
// frame on the relay carries nothing either way and closes nothing, as a
// proxy does whose path beyond it died. It goes on reading both sockets and
// throws the bytes away, so the client's keep-alive probes are answered and
// nothing it writes waits unacknowledged, and the server's link stays open
// too; the client must find the silence by itself and reconnect. No other
// cut comes before that reconnect's answer has passed back.
class LinkCutter {
public:
    // answers: whether half of the cuts fall on the client's answers (a
    // watcher sends none, so all of its cuts fall on the server's frames).
    // silentCuts: silent cuts besides the others.
    LinkCutter(int serverPort, int cuts, int hands, uint64_t seed, CutOutcome& outcome, bool answers = true,
               int silentCuts = 0)
        : serverPort_(serverPort), outcome_(outcome), rng_(seed * 0x9E3779B97F4A7C15ULL + 31), hands_(hands) {
        outcome_.wanted = cuts + silentCuts;
        outcome_.silentWanted = silentCuts;
        silentCuts_ = silentCuts;
        // The first half of the frames of play of the hands before the last
        // (at least 40 a hand), spread among the silent cuts, so that each
        // falls early enough for the hand to go on after its reconnect.
        meanSilentGap_ = std::max(2, 20 * std::max(1, hands - 1) / std::max(1, silentCuts));
        since_.start();
        answerCuts_ = answers ? cuts / 2 : 0;
        // At least 40 frames of play reach a seat in a hand, many more in a
        // long one, and it answers at least 20 times (passes, discards, a
        // dealer bet): the gaps spread the cuts over the game's hands.
        serverCuts_ = cuts - answerCuts_;
        meanGap_ = std::max(2, 40 * std::max(1, hands) / std::max(1, cuts - answerCuts_));
        meanAnswerGap_ = std::max(2, 20 * std::max(1, hands) / std::max(1, answerCuts_));
        untilCut_ = nextGap(meanGap_);
        untilAnswerCut_ = nextGap(meanAnswerGap_);
        // Drawn after the others, so that a seed cuts where it did without
        // silent cuts.
        if (silentCuts > 0) untilSilentCut_ = nextGap(meanSilentGap_);
        listener_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&listener_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = listener_.nextPendingConnection()) open(s);
        });
    }
    ~LinkCutter() {
        drop(client_);
        drop(server_);
        for (const QPointer<QTcpSocket>& s : silenced_)
            if (s) {
                QTcpSocket* p = s.data();
                drop(p);
            }
    }
    int port() const { return listener_.serverPort(); }

private:
    int nextGap(int mean) { return std::uniform_int_distribution<int>(1, 2 * mean - 1)(rng_); }

    static void drop(QTcpSocket*& socket) {
        if (!socket) return;
        socket->disconnect();
        socket->abort();
        socket->deleteLater();
        socket = nullptr;
    }

    void open(QTcpSocket* client) {
        drop(client_);
        drop(server_);
        inbox_.clear();
        outbox_.clear();
        client_ = client;
        server_ = new QTcpSocket;
        client_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        server_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        QObject::connect(client_, &QTcpSocket::readyRead, [this] { fromClient(); });
        QObject::connect(server_, &QTcpSocket::readyRead, [this] { fromServer(); });
        QObject::connect(client_, &QTcpSocket::disconnected, [this] { close(); });
        QObject::connect(server_, &QTcpSocket::disconnected, [this] { close(); });
        // Bytes written while the link to the server is being opened wait in
        // its buffer and go once it is open.
        server_->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(serverPort_));
    }

    // Either end closed: the other end goes too, after what it was sent.
    void close() {
        for (QTcpSocket* s : {client_, server_}) {
            if (!s) continue;
            s->disconnect();
            s->disconnectFromHost();
            s->deleteLater();
        }
        client_ = server_ = nullptr;
    }

    static int typeOf(const std::string& frame) {
        return static_cast<uint8_t>(frame[2]) * 256 + static_cast<uint8_t>(frame[3]);
    }
    static int byteOf(const std::string& frame, int i) { return static_cast<uint8_t>(frame[static_cast<std::size_t>(i)]); }

    void fromClient() {
        const QByteArray chunk = client_->readAll();
        outbox_.append(chunk.constData(), static_cast<std::size_t>(chunk.size()));
        while (server_ && outbox_.size() >= static_cast<std::size_t>(kFrameSize)) {
            const std::string frame = outbox_.substr(0, kFrameSize);
            outbox_.erase(0, kFrameSize);
            const int type = typeOf(frame);
            const bool answer = type == 2 || type == 7 || type == 8;
            if (betsOrHand_ && answer && !awaitingBack_ && answersMade_ < answerCuts_ && --untilAnswerCut_ <= 0) {
                cutAnswer(frame);
                return;
            }
            server_->write(frame.data(), kFrameSize);
        }
    }

    void fromServer() {
        const QByteArray chunk = server_->readAll();
        inbox_.append(chunk.constData(), static_cast<std::size_t>(chunk.size()));
        while (client_ && inbox_.size() >= static_cast<std::size_t>(kFrameSize)) {
            const std::string frame = inbox_.substr(0, kFrameSize);
            inbox_.erase(0, kFrameSize);
            const int type = typeOf(frame);
            const bool win = type == 7 && byteOf(frame, 9) == 128;
            if (type == 1) {
                inHand_ = true;  // the client's own deal
                ownMask_ = byteOf(frame, 6);
            }
            if (type == 29 && awaitingBack_) {
                // The reconnect after a silent cut is answered.
                awaitingBack_ = false;
                outcome_.silentDelays.push_back((since_.nsecsElapsed() - silentAt_) / 1e9);
            }
            if (type == 40) inHand_ = true;  // a watcher shown a hand under way
            if (type == 4 && !betsOrHand_) {  // the hand start asks the dealer bets
                betsOrHand_ = true;
                // The same start asked again after a reconnect is no new hand.
                if (!inHand_) ++handsStarted_;
            }
            if (type == 15 || type == 9 || type == 17 || type == 16 || type == 22 || win) inHand_ = betsOrHand_ = false;
            const bool ofPlay = type == 2 || type == 5 || type == 6 || type == 7 || type == 10;
            const bool beforeLast = hands_ <= 1 || handsStarted_ < hands_;
            if (inHand_ && ofPlay && !win && !awaitingBack_ && beforeLast && silentMade_ < silentCuts_ &&
                --untilSilentCut_ <= 0) {
                cutSilently(frame);
                return;
            }
            if (inHand_ && ofPlay && !win && !awaitingBack_ && serverMade_ < serverCuts_ && --untilCut_ <= 0) {
                cut(frame);
                return;
            }
            client_->write(frame.data(), kFrameSize);
        }
    }

    // What a frame cut from the server to the seat was, for the report.
    std::string lostFrame(const std::string& frame) const {
        const int type = typeOf(frame);
        const bool own = byteOf(frame, 6) == ownMask_;
        switch (type) {
        case 5: return own ? "own draw" : "another seat's draw";
        case 6: return byteOf(frame, 9) == 0 ? "turn" : "turn or claim offer";
        case 2: return own ? "own discard announced" : "another seat's discard";
        case 7: return "claim announced";
        case 10: return "flower";
        default: return "type " + std::to_string(type);
        }
    }

    // What an answer cut from the seat to the server was, for the report.
    static std::string lostAnswer(const std::string& frame) {
        const int type = typeOf(frame);
        if (type == 2) return "answer: discard";
        if (type == 8) return "answer: dealer bet";
        switch (byteOf(frame, 9)) {
        case 1: return "answer: pass";
        case 128: return "answer: win";
        default: return "answer: claim";
        }
    }

    void cut(const std::string& frame) {
        untilCut_ = nextGap(meanGap_);
        ++serverMade_;
        ++outcome_.made;
        ++outcome_.lost[lostFrame(frame)];
        const int part = std::uniform_int_distribution<int>(0, 2 * kFrameSize - 1)(rng_);
        if (part > 0 && part < kFrameSize) {
            ++outcome_.partial;
            client_->write(frame.data(), part);
        }
        client_->flush();
        outbox_.append(client_->readAll().toStdString());
        server_->write(outbox_.data(), static_cast<qint64>(outbox_.size()));
        server_->flush();
        drop(client_);
        drop(server_);
        inbox_.clear();
        outbox_.clear();
    }

    // From this frame on nothing is carried and nothing closed: both sockets
    // are read and what comes is thrown away, until either end closes it.
    void cutSilently(const std::string& frame) {
        untilSilentCut_ = nextGap(meanSilentGap_);
        ++silentMade_;
        ++outcome_.made;
        ++outcome_.silent;
        ++outcome_.lost["silent: " + lostFrame(frame)];
        outcome_.silentTokens.push_back(byteOf(frame, kTokenByte) * 256 + byteOf(frame, kTokenByte + 1));
        silentAt_ = since_.nsecsElapsed();
        awaitingBack_ = true;
        const qint64 at = silentAt_;
        for (QTcpSocket* s : {client_, server_}) {
            s->disconnect();
            // When the client gives the link up (the first handler runs first).
            if (s == client_)
                QObject::connect(s, &QTcpSocket::disconnected, s,
                                 [this, at] { outcome_.silentClosed.push_back((since_.nsecsElapsed() - at) / 1e9); });
            QObject::connect(s, &QTcpSocket::readyRead, s, [s] { s->readAll(); });
            QObject::connect(s, &QTcpSocket::disconnected, s, [s] {
                s->abort();
                s->deleteLater();
            });
            s->readAll();
            silenced_.push_back(s);
        }
        client_ = server_ = nullptr;
        inbox_.clear();
        outbox_.clear();
    }

    void cutAnswer(const std::string& frame) {
        untilAnswerCut_ = nextGap(meanAnswerGap_);
        ++answersMade_;
        ++outcome_.made;
        ++outcome_.answers;
        ++outcome_.lost[lostAnswer(frame)];
        const int part = std::uniform_int_distribution<int>(0, 2 * kFrameSize - 1)(rng_);
        if (part > 0 && part < kFrameSize) {
            ++outcome_.partial;
            ++outcome_.answersPartial;
            server_->write(frame.data(), part);
        }
        server_->flush();
        drop(client_);
        drop(server_);
        inbox_.clear();
        outbox_.clear();
    }

    int serverPort_;
    CutOutcome& outcome_;
    std::mt19937_64 rng_;
    QTcpServer listener_;
    QTcpSocket* client_ = nullptr;
    QTcpSocket* server_ = nullptr;
    std::string inbox_;   // from the server, not yet passed on
    std::string outbox_;  // from the client, not yet passed on
    bool inHand_ = false;
    bool betsOrHand_ = false;
    int ownMask_ = 1;  // the first robot takes the first seat
    int answerCuts_ = 0;
    int serverMade_ = 0, answersMade_ = 0;
    int meanGap_ = 2, meanAnswerGap_ = 2;
    int untilCut_ = 1, untilAnswerCut_ = 1;
    int serverCuts_ = 0;
    int hands_ = 1;
    int handsStarted_ = 0;
    int silentCuts_ = 0, silentMade_ = 0;
    int meanSilentGap_ = 2, untilSilentCut_ = 1;
    bool awaitingBack_ = false;  // a silent cut's reconnect not answered yet
    QElapsedTimer since_;
    qint64 silentAt_ = 0;  // when the last silent cut was made (since_)
    std::vector<QPointer<QTcpSocket>> silenced_;  // the silent links' sockets, until they close
};

}  // namespace

std::string Outcome::report() const {
    std::ostringstream s;
    if (!ended) s << "the game did not end cleanly (server exit " << serverExit << ")\n";
    for (const auto& l : refusals) s << l << "\n";
    for (const auto& l : gridFaults) s << "grid: " << l << "\n";
    for (const auto& l : resultFaults) s << "results: " << l << "\n";
    for (const auto& l : clientFaults) s << "client: " << l << "\n";
    for (const auto& l : videoFaults) s << "video: " << l << "\n";
    for (const auto& l : watcher.faults) s << "watcher: " << l << "\n";
    for (const auto& l : cuts.faults) s << "cuts: " << l << "\n";
    return s.str();
}

std::string CutOutcome::summary() const {
    std::ostringstream s;
    s << "link cuts of " << kNames[0] << ": " << made << " of " << wanted << " made (" << partial
      << " partway into a frame; " << answers << " on its answers, " << answersPartial << " of them partway), "
      << reconnected << " taken back by a reconnect";
    if (!delays.empty()) {
        std::vector<double> d = delays;
        std::sort(d.begin(), d.end());
        s << std::fixed << std::setprecision(2) << " " << d.front() << " to " << d.back() << " s after the loss (median "
          << d[d.size() / 2] << " s)";
    }
    if (silentWanted > 0) {
        s << "; " << silent << " of " << silentWanted << " silent, " << silentDelays.size() << " reconnected";
        if (!silentDelays.empty()) {
            std::vector<double> d = silentDelays;
            std::sort(d.begin(), d.end());
            s << std::fixed << std::setprecision(2) << " " << d.front() << " to " << d.back()
              << " s after the cut (median " << d[d.size() / 2] << " s)";
        }
        if (!silentClosed.empty()) {
            std::vector<double> d = silentClosed;
            std::sort(d.begin(), d.end());
            s << std::fixed << std::setprecision(2) << ", the client closed the silent link " << d.front() << " to "
              << d.back() << " s after the cut (median " << d[d.size() / 2] << " s)";
        }
        s << ", " << silentTimeouts << " time-outs of its seat while its link carried nothing";
    }
    s << ", " << resent << " frames sent again, " << askedAgain << " questions asked again, " << timeouts
      << " time-outs of its seat; " << (faults.empty() ? "PASS" : "FAIL");
    if (!lost.empty()) {
        s << "\n  lost with the links:";
        for (const auto& [what, n] : lost) s << " " << what << " " << n << ";";
    }
    return s.str();
}

std::string WatcherOutcome::summary() const {
    std::ostringstream s;
    s << "watcher of seat " << seat << ": ";
    if (!started) return s.str() + "never started";
    s << (joined.empty() ? std::string("never shown the table") : "shown the table " + joined) << "; " << framesShown
      << " frames shown, " << framesSent << " sent, " << refused << " refused; " << handsChecked
      << " hands shown as the server had them, " << lateAnswers << " late answers of the seat; ";
    if (cuts.wanted > 0)
        s << "link cuts: " << cuts.made << " of " << cuts.wanted << " made (" << cuts.partial
          << " partway into a frame), " << cuts.reconnected << " taken back by a reconnect, " << cuts.resent
          << " frames sent again; ";
    s << (faults.empty() ? "stayed to the end" : "FAIL");
    return s.str();
}

bool processUsage(long pid, double& cpuSeconds, long& peakKilobytes) {
    const std::string dir = "/proc/" + std::to_string(pid);
    std::ifstream stat(dir + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    // Fields after the command name (which may hold spaces) in parentheses:
    // state is field 3, utime 14 and stime 15.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return false;
    std::istringstream rest(line.substr(close + 2));
    std::vector<std::string> fields;
    for (std::string f; rest >> f;) fields.push_back(f);
    if (fields.size() < 13) return false;
    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    cpuSeconds = (std::stod(fields[11]) + std::stod(fields[12])) / tick;
    std::ifstream status(dir + "/status");
    peakKilobytes = 0;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) peakKilobytes = std::atol(line.c_str() + 6);
    return true;
}

Programs programsIn(const std::string& buildDir) {
    Programs p;
    p.client = buildDir + "/bin/dorvana";
    p.hall = buildDir + "/tools/hall/hall";
    p.server = buildDir + "/bin/table-server";
    p.sounds = buildDir + "/sounds/common";
    p.relay = buildDir + "/bin/video-relay";
    return p;
}

bool layOutTable(const std::string& tableDir, const Programs& programs, const std::string& chatIni, std::string& error) {
    std::error_code e;
    fs::remove_all(tableDir, e);
    fs::create_directories(fs::path(tableDir) / "common", e);
    if (e) {
        error = "cannot make " + tableDir + ": " + e.message();
        return false;
    }
    for (int i = 1; i <= 4; ++i) {
        const fs::path seat = fs::path(tableDir) / ("seat" + std::to_string(i));
        fs::create_directories(seat, e);
        fs::create_hard_link(programs.client, seat / "dorvana", e);
        if (e) {
            e.clear();
            fs::copy_file(programs.client, seat / "dorvana", e);
            if (e) {
                error = "cannot put the client in " + seat.string() + ": " + e.message();
                return false;
            }
        }
        if (!chatIni.empty() && fs::exists(chatIni)) fs::copy_file(chatIni, seat / "chat.ini", e);
        e.clear();
    }
    // The shared sound folders beside the seats' folders; a table without
    // them still plays, silently.
    for (const char* d : {"music", "mj"}) {
        const fs::path built = fs::path(programs.sounds) / d;
        if (fs::is_directory(built)) fs::create_directory_symlink(fs::absolute(built), fs::path(tableDir) / "common" / d, e);
        e.clear();
    }
    return true;
}

void checkServerLog(const std::string& logFile, Outcome& outcome) {
    std::ifstream in(logFile);
    if (!in) {
        outcome.gridFaults.push_back("no server log " + logFile);
        return;
    }
    static const QRegularExpression frame(
        QStringLiteral("^\\s*\\d+ (in |out) seat (\\S+) \\S+\\((\\d+)\\) ([0-9a-f]*)$"));
    // Per seat: each token the server gave it, with the place of the last
    // frame that carried it among the frames sent to that seat, and the
    // place of the frame whose token the seat echoed last.
    std::map<std::string, std::map<int, int>> tokens;
    std::map<std::string, int> sent, echoed;
    std::string line;
    while (std::getline(in, line)) {
        if (line.find(" time-out: ") != std::string::npos) ++outcome.timeouts;
        const auto m = frame.match(QString::fromStdString(line));
        if (!m.hasMatch()) continue;
        const bool incoming = m.captured(1) == QLatin1String("in ");
        const std::string seat = m.captured(2).toStdString();
        const QByteArray bytes = QByteArray::fromHex(m.captured(4).toLatin1());
        std::vector<uint8_t> f(kFrameSize, 0);
        if (bytes.size() > kFrameSize) {
            outcome.gridFaults.push_back("longer than a frame: " + line.substr(0, 80));
            continue;
        }
        std::copy(bytes.begin(), bytes.end(), f.begin());
        const int token = f[kTokenByte] * 256 + f[kTokenByte + 1];
        if (!incoming) {
            ++outcome.framesOut;
            if (seat != "-") tokens[seat][token] = ++sent[seat];
            continue;
        }
        ++outcome.framesIn;
        const int type = f[2] * 256 + f[3];
        const bool header = f[0] == 0 && f[1] == 0 && f[4] == 0 && f[5] == 0 && f[7] == 0 && (f[6] & 0xF0) == 0;
        if (!header || !clientType(type)) {
            outcome.gridFaults.push_back("seat " + seat + " sent a frame that is no client frame: " + line.substr(0, 120));
            continue;
        }
        // Every frame after the login echoes the session token of a frame the
        // server sent that seat (the last one its client took in), never one
        // older than it echoed before; the leave frame carries none. A token
        // out of place is a frame shifted.
        const bool leave = type == 16 && f[15] == 0;
        const auto t = tokens.find(seat);
        if (seat != "-" && !leave && type != 18 && type != 28 && t != tokens.end()) {
            const auto given = t->second.find(token);
            if (given == t->second.end())
                outcome.gridFaults.push_back("seat " + seat + " lost its session token: " + line.substr(0, 120));
            else if (given->second < echoed[seat])
                outcome.gridFaults.push_back("seat " + seat + " went back to an older session token: " + line.substr(0, 120));
            else
                echoed[seat] = given->second;
        }
    }
}

void checkVideoLinks(const std::vector<std::string>& names, Outcome& outcome) {
    static const QRegularExpression link(QStringLiteral("^link (\\S+) -> (\\S+): (\\d+) frames, "));
    std::map<std::pair<std::string, std::string>, long> frames;
    for (const std::string& line : outcome.linkLines) {
        const auto m = link.match(QString::fromStdString(line));
        if (m.hasMatch()) frames[{m.captured(1).toStdString(), m.captured(2).toStdString()}] = m.captured(3).toLong();
    }
    for (const std::string& from : names)
        for (const std::string& to : names)
            if (from != to && frames[{from, to}] <= 0) outcome.videoFaults.push_back("no frames from " + from + " to " + to);
}

std::map<std::pair<std::string, std::string>, double> firstFramesAfterStart(const std::string& relayLog) {
    static const QRegularExpression stamp(QStringLiteral("^(\\d\\d):(\\d\\d):(\\d\\d)\\.(\\d\\d\\d) (.*)$"));
    static const QRegularExpression first(QStringLiteral("^link (\\S+) -> (\\S+): first frame$"));
    std::map<std::pair<std::string, std::string>, double> found;
    std::ifstream in(relayLog);
    std::string line;
    double start = -1;
    while (std::getline(in, line)) {
        const auto m = stamp.match(QString::fromStdString(line));
        if (!m.hasMatch()) continue;
        double at = m.captured(1).toInt() * 3600 + m.captured(2).toInt() * 60 + m.captured(3).toInt() +
                    m.captured(4).toInt() / 1000.0;
        const QString text = m.captured(5);
        if (text.startsWith(QLatin1String("listening on port "))) {
            start = at;
            found.clear();
            continue;
        }
        const auto f = first.match(text);
        if (start < 0 || !f.hasMatch()) continue;
        if (at < start) at += 24 * 3600;  // past midnight
        found.emplace(std::make_pair(f.captured(1).toStdString(), f.captured(2).toStdString()), at - start);
    }
    return found;
}

void checkRelayReturn(const std::string& relayLog, const std::vector<std::string>& names, double withinSeconds,
                      Outcome& outcome) {
    const auto first = firstFramesAfterStart(relayLog);
    double latest = 0;
    for (const std::string& from : names)
        for (const std::string& to : names) {
            if (from == to) continue;
            const auto it = first.find({from, to});
            if (it == first.end()) {
                outcome.videoFaults.push_back("no frames from " + from + " to " + to + " after the relay came back");
                continue;
            }
            latest = std::max(latest, it->second);
            if (it->second > withinSeconds)
                outcome.videoFaults.push_back("frames from " + from + " to " + to + " only " +
                                              std::to_string(it->second) + " s after the relay came back");
        }
    std::ostringstream s;
    s << "; every direction carried frames again within " << latest << " s of its return";
    outcome.relayRestart += s.str();
}

void checkWatcherLog(const std::string& logFile, const std::string& name, Outcome& outcome) {
    WatcherOutcome& w = outcome.watcher;
    std::ifstream in(logFile);
    const std::string out = std::string(" out seat ") + kWatcherLabel + " ";
    const std::string sent = std::string(" in  seat ") + kWatcherLabel + " ";
    const std::string note = "watcher " + name + " of seat " + std::to_string(w.seat) + ": snapshot ";
    const std::string back = "watcher " + name + " reconnected: ";
    bool closed = false, gone = false, away = false;
    std::string line, lastShown, shownBeforeGone;
    while (std::getline(in, line)) {
        if (const std::size_t at = line.find(back); at != std::string::npos) {
            // A lost link taken back: it is there again.
            ++w.cuts.reconnected;
            w.cuts.resent += std::atoi(line.c_str() + at + back.size());
            away = false;
            continue;
        }
        if (const std::size_t at = line.find(out); at != std::string::npos) {
            ++w.framesShown;
            lastShown = line.substr(at + out.size(), 60);
            if (line.find(" TABLE_CLOSED(22) ") != std::string::npos) closed = true;
        } else if (line.find(sent) != std::string::npos) {
            ++w.framesSent;
        } else if (line.find("refused: watcher " + name + " ") != std::string::npos) {
            ++w.refused;
        } else if (const std::size_t at = line.find(note); at != std::string::npos) {
            if (w.joined.empty()) w.joined = line.substr(at + note.size());
        } else if (line.find("watcher " + name + " left") != std::string::npos) {
            if (!gone && !closed) shownBeforeGone = lastShown;
            gone = gone || !closed;
        } else if (line.find("watcher " + name + " disconnected") != std::string::npos && !closed) {
            if (!away && !gone) shownBeforeGone = lastShown;
            away = true;
        }
    }
    // A link lost and never taken back is a watcher gone.
    gone = gone || away;
    static const QRegularExpression midHand(QStringLiteral("^in hand 1 after ([1-9]\\d*) discards"));
    if (!w.started) {
        w.faults.push_back("its client was never started");
        return;
    }
    if (w.joined.empty())
        w.faults.push_back("the server never showed it the table");
    else if (!midHand.match(QString::fromStdString(w.joined)).hasMatch())
        w.faults.push_back("shown the table " + w.joined + ", not in the middle of the first hand");
    if (w.refused > 0) w.faults.push_back("the server refused " + std::to_string(w.refused) + " of its frames");
    if (gone) w.faults.push_back("it left the table before the table closed, after " + shownBeforeGone);
    if (outcome.ended && !closed) w.faults.push_back("it was not there when the table closed");
    const CutOutcome& c = w.cuts;
    if (c.wanted > 0 && c.made < c.wanted)
        w.faults.push_back("only " + std::to_string(c.made) + " of " + std::to_string(c.wanted) +
                           " link cuts made before the game ended (more hands give more room)");
    if (c.wanted > 0 && c.reconnected != c.made)
        w.faults.push_back(std::to_string(c.made) + " links cut, " + std::to_string(c.reconnected) +
                           " taken back by a reconnect");
}

void checkWatchedHands(const std::string& logFile, const std::string& watcherDir, Outcome& outcome) {
    WatcherOutcome& w = outcome.watcher;
    static const QRegularExpression joinedIn(QStringLiteral("^(in|after) hand (\\d+)"));
    const auto join = joinedIn.match(QString::fromStdString(w.joined));
    if (!join.hasMatch()) return;  // never shown the table: checkWatcherLog says so
    const int firstHand = join.captured(2).toInt() + (join.captured(1) == QLatin1String("after") ? 1 : 0);
    const int offset = join.captured(2).toInt();  // the watcher counts the hand it was shown as 0

    // The server's reveal of each hand, by seat: the tiles each record holds.
    std::map<int, std::array<std::vector<std::string>, 4>> server;
    static const QRegularExpression revealed(QStringLiteral("hand (\\d+) revealed seat (\\d):((?: [0-9a-f]{2})*)$"));
    auto codes = [](const QString& list) {
        std::vector<std::string> out;
        for (const QString& c : list.split(QLatin1Char(' '), Qt::SkipEmptyParts)) out.push_back(c.toStdString());
        std::sort(out.begin(), out.end());
        return out;
    };
    std::ifstream in(logFile);
    for (std::string line; std::getline(in, line);) {
        const auto m = revealed.match(QString::fromStdString(line));
        if (m.hasMatch()) server[m.captured(1).toInt()][static_cast<std::size_t>(m.captured(2).toInt() & 3)] = codes(m.captured(3));
    }
    // The watcher's note of each hand's end in its debug log (log.txt, not log2.txt).
    struct Shown {
        std::vector<std::string> tiles;
        int faceDown = 0;
        std::map<int, int> counts;  // by seat index
    };
    std::map<int, Shown> shown;
    static const QRegularExpression note(QStringLiteral(
        "watched hand (\\d+): seat (\\d+) tiles((?: [0-9a-f]{2})*); face down (\\d+); counts((?: \\d+:\\d+)+)"));
    std::error_code e;
    for (const auto& entry : fs::directory_iterator(watcherDir, e)) {
        const std::string name = entry.path().filename().string();
        if (name.size() < 7 || name.compare(name.size() - 7, 7, "log.txt") != 0 || name.find("log2.txt") != std::string::npos)
            continue;
        std::ifstream log(entry.path());
        for (std::string line; std::getline(log, line);) {
            const auto m = note.match(QString::fromStdString(line));
            if (!m.hasMatch()) continue;
            Shown& s = shown[m.captured(1).toInt() + offset];
            s.tiles = codes(m.captured(3));
            s.faceDown = m.captured(4).toInt();
            for (const QString& pair : m.captured(5).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                const QStringList parts = pair.split(QLatin1Char(':'));
                const int mask = parts[0].toInt();
                int seat = 0;
                while (seat < 3 && (1 << seat) != mask) ++seat;
                s.counts[seat] = parts[1].toInt();
            }
        }
    }
    auto text = [](const std::vector<std::string>& tiles) {
        std::string t;
        for (const std::string& c : tiles) t += " " + c;
        return t.empty() ? std::string(" none") : t;
    };
    for (const auto& [hand, seats] : server) {
        if (hand < firstHand) continue;
        const std::string where = "hand " + std::to_string(hand) + ": ";
        const auto it = shown.find(hand);
        if (it == shown.end()) {
            w.faults.push_back(where + "it noted no end of the hand");
            continue;
        }
        const Shown& s = it->second;
        const std::size_t before = w.faults.size();
        if (s.faceDown != 0) w.faults.push_back(where + std::to_string(s.faceDown) + " of the watched tiles face down after the reveal");
        const auto& own = seats[static_cast<std::size_t>(w.seat & 3)];
        if (s.tiles != own) w.faults.push_back(where + "watched hand" + text(s.tiles) + ", server" + text(own));
        for (int k = 0; k < 4; ++k) {
            const auto c = s.counts.find(k);
            const int expected = static_cast<int>(seats[static_cast<std::size_t>(k)].size());
            if (c == s.counts.end() || c->second != expected)
                w.faults.push_back(where + "seat " + std::to_string(k) + " held " +
                                   (c == s.counts.end() ? std::string("?") : std::to_string(c->second)) +
                                   " tiles in its record, server " + std::to_string(expected));
        }
        if (w.faults.size() == before) ++w.handsChecked;
    }
}

void checkCutSeatLog(const std::string& logFile, const std::string& name, Outcome& outcome) {
    CutOutcome& c = outcome.cuts;
    std::ifstream in(logFile);
    static const QRegularExpression seated(QStringLiteral(" seated (\\d) (\\S+)$"));
    static const QRegularExpression reconnected(QStringLiteral(" reconnected (\\d): (\\d+) frames sent again$"));
    static const QRegularExpression timeout(QStringLiteral(" time-out: (?:seat (\\d) |.*, seats ([\\d ]+)$)"));
    static const QRegularExpression stamp(QStringLiteral("^\\s*(\\d+) "));
    static const QRegularExpression out(QStringLiteral("^\\s*\\d+ out seat (\\S+) \\S+\\(\\d+\\) ([0-9a-f]*)$"));
    std::string line;
    QString seat;
    double lostAt = -1;
    // A silent cut's link carries nothing from the frame whose token it
    // noted (the first it kept from the client) to the reconnect.
    std::size_t nextSilent = 0;
    bool silentNow = false;
    // For the report of a time-out while the link carried frames: when the
    // seat was last asked something (a turn or claim offer, a hand start's
    // dealer bet, the ready) and last heard from, and where the time-out
    // fell among the cuts, so that a failure far away can be read at once.
    double askedAt = -1, heardAt = -1, backAt = -1;
    std::string heardTimeouts;
    while (std::getline(in, line)) {
        const QString l = QString::fromStdString(line);
        if (const auto m = seated.match(l); m.hasMatch() && m.captured(2).toStdString() == name) seat = m.captured(1);
        if (seat.isEmpty()) continue;
        const auto at = stamp.match(l);
        const double ms = at.hasMatch() ? at.captured(1).toDouble() : -1;
        if (l.endsWith(QStringLiteral(" disconnected ") + seat)) lostAt = ms;
        if (l.contains(QStringLiteral(" asked ") + seat + QStringLiteral(" again: "))) ++c.askedAgain;
        if (l.contains(QStringLiteral(" in  seat ") + seat + QLatin1Char(' '))) heardAt = ms;
        for (const char* question : {"TURN(", "HAND_START(", "CONTINUE("})
            if (l.contains(QStringLiteral(" out seat ") + seat + QLatin1Char(' ') + QLatin1String(question))) askedAt = ms;
        if (const auto m = out.match(l); m.hasMatch() && !silentNow && nextSilent < c.silentTokens.size() &&
                                         m.captured(1) == seat) {
            // The log leaves out a frame's trailing zero bytes: a token
            // whose low byte (or both) is 0 may end the line, or be beyond it.
            const QByteArray bytes = QByteArray::fromHex(m.captured(2).toLatin1());
            const auto at = [&bytes](int i) { return i < bytes.size() ? static_cast<uint8_t>(bytes[i]) : 0; };
            const int token = at(kTokenByte) * 256 + at(kTokenByte + 1);
            if (token == c.silentTokens[nextSilent]) {
                silentNow = true;
                ++nextSilent;
            }
        }
        if (const auto m = reconnected.match(l); m.hasMatch() && m.captured(1) == seat) {
            silentNow = false;
            ++c.reconnected;
            c.resent += m.captured(2).toInt();
            backAt = ms;
            if (lostAt >= 0 && ms >= lostAt) c.delays.push_back((ms - lostAt) / 1000.0);
            lostAt = -1;
        }
        if (const auto m = timeout.match(l); m.hasMatch()) {
            const QStringList seats = m.captured(1).isEmpty() ? m.captured(2).split(QLatin1Char(' '), Qt::SkipEmptyParts)
                                                              : QStringList{m.captured(1)};
            if (seats.contains(seat) && silentNow) ++c.silentTimeouts;
            if (seats.contains(seat) && !silentNow) {
                ++c.timeouts;
                const auto secs = [](double at) {
                    if (at < 0) return std::string("never");
                    std::ostringstream t;
                    t << std::fixed << std::setprecision(2) << at / 1000.0 << " s";
                    return t.str();
                };
                heardTimeouts += "\n    at " + secs(ms) + ":" + line.substr(line.find(" time-out:")) + "; last asked at " +
                                 secs(askedAt) + ", last heard from at " + secs(heardAt) +
                                 (c.reconnected == 0 ? std::string(", before any reconnect")
                                                     : ", " + std::to_string(c.reconnected) + " reconnects so far, the last at " +
                                                           secs(backAt));
            }
        }
    }
    if (seat.isEmpty()) c.faults.push_back(name + " was never seated");
    if (c.made < c.wanted)
        c.faults.push_back("only " + std::to_string(c.made) + " of " + std::to_string(c.wanted) +
                           " link cuts made before the game ended (more hands give more room)");
    if (c.reconnected != c.made)
        c.faults.push_back(std::to_string(c.made) + " links cut, " + std::to_string(c.reconnected) +
                           " taken back by a reconnect");
    if (c.timeouts > 0)
        c.faults.push_back("the server stopped waiting for the cut seat " + std::to_string(c.timeouts) +
                           " times while its link carried frames (server clock):" + heardTimeouts);
    if (nextSilent < c.silentTokens.size())
        c.faults.push_back("the server's log holds no frame with the token of silent cut " + std::to_string(nextSilent + 1));
    if (c.silentDelays.size() != static_cast<std::size_t>(c.silent))
        c.faults.push_back(std::to_string(c.silent) + " silent cuts, " + std::to_string(c.silentDelays.size()) +
                           " reconnects answered after them");
}

void checkResultsFiles(const std::vector<std::string>& seatDirs, const std::vector<std::string>& names,
                       Outcome& outcome, int firstSection) {
    const Settlement settled = settlementOf(outcome.handLines);
    for (std::size_t c = 0; c < seatDirs.size(); ++c) {
        int own = -1;
        for (int k = 0; k < 4; ++k)
            if (settled.names[k] == names[c]) own = k;
        if (own < 0) {
            outcome.resultFaults.push_back(names[c] + " has no seat in the server's results");
            continue;
        }
        const std::string file = (fs::path(seatDirs[c]) / "info.vq").string();
        if (!fs::exists(file)) {
            outcome.resultFaults.push_back(names[c] + " left no results file");
            continue;
        }
        for (std::size_t h = 0; h < settled.hands.size(); ++h) {
            const std::string section = "juNum:" + std::to_string(static_cast<int>(h) + firstSection);
            // The score board's lists 4 to 7 hold each seat's final amount,
            // by seat as the client sees them: 0 its own, then the next seats
            // against the play order.
            for (int r = 0; r < 4; ++r) {
                const std::string key = "count( " + std::to_string(4 + r) + " )( 0 )";
                const std::string text = platform::profile::getString(section, key, "", file);
                const int k = (own - r) & 3;
                int64_t amount = 0;
                std::ostringstream where;
                where << names[c] << " hand " << h + 1 << " seat " << k << ": ";
                if (!amountIn(text, amount)) {
                    outcome.resultFaults.push_back(where.str() + "no amount in [" + section + "] " + key);
                } else if (amount != settled.hands[h][k]) {
                    where << "results file " << amount << ", server " << settled.hands[h][k];
                    outcome.resultFaults.push_back(where.str());
                }
            }
        }
    }
}

Outcome play(const Options& options) {
    Outcome outcome;
    std::string error;
    if (!layOutTable(options.tableDir, options.programs, "", error)) {
        outcome.clientFaults.push_back(error);
        return outcome;
    }
    const double scale = options.timeScale > 0 ? options.timeScale : 1.0;
    // A silent cut costs the client's silence limit and its reconnect; a
    // countdown player some 8 s over each of its turns and claim offers.
    const double limit = options.limitSeconds > 0
                             ? options.limitSeconds
                             : 60 + (options.hands * (options.countdownPlayer ? 900 : 600) + options.cutSilent * 120) / scale;
    const std::string logFile = (fs::path(options.tableDir) / "server.log").string();

    QProcess server;
    server.setProgram(QString::fromStdString(options.programs.server));
    // The server's waits shrink with the clients' clock, keeping the margin
    // its defaults have over the clients' own countdowns, plus a stretch of
    // wall-clock time that does not shrink: drawing the hand-start
    // animations, starting processes and a busy machine's scheduling cost
    // the same at every time scale. On a loaded two-core machine a robot's
    // slowest answer (the dealer bet after the hand-start animations) came
    // after up to 1.8 s at time scale 10; the waits there are 4.5 s and
    // 6 s, more than twice that.
    int port = 0;
    const double loadMargin = options.loadMarginSeconds;
    QStringList serverArgs = {"--port", "0", "--hands", QString::number(options.hands), "--seed",
                              QString::number(options.seed), "--log", QString::fromStdString(logFile),
                              "--turn-seconds", QString::number(15.0 / scale + loadMargin), "--ready-seconds",
                              QString::number(30.0 / scale + loadMargin)};
    const bool watching = options.watchSeat >= 0 && options.watchSeat <= 3;
    if (watching)
        serverArgs << "--watch" << QString::fromStdString(std::string(kWatcherName) + ":" + std::to_string(options.watchSeat));
    server.setArguments(serverArgs);
    server.setProcessChannelMode(QProcess::SeparateChannels);
    server.setChildProcessModifier(endWithParent);
    server.setStandardErrorFile(QString::fromStdString((fs::path(options.tableDir) / "server.err").string()));
    QString pending;
    QElapsedTimer clock;
    QEventLoop loop;
    QObject::connect(&server, &QProcess::readyReadStandardOutput, [&] {
        pending += QString::fromUtf8(server.readAllStandardOutput());
        qsizetype end;
        while ((end = pending.indexOf(QLatin1Char('\n'))) >= 0) {
            const std::string line = pending.left(end).toStdString();
            pending.remove(0, end + 1);
            if (line.rfind("listening ", 0) == 0) {
                port = std::atoi(line.c_str() + 10);
                loop.quit();
                continue;
            }
            if (line.rfind("refused:", 0) == 0) outcome.refusals.push_back(line);
            else outcome.handLines.push_back(line);
            if (line.rfind("hand ", 0) == 0) ++outcome.handsPlayed;
            if (options.echo) {
                std::printf("%s\n", line.c_str());
                std::fflush(stdout);
            }
        }
    });
    bool serverDone = false;
    QObject::connect(&server, &QProcess::finished, [&](int code, QProcess::ExitStatus how) {
        serverDone = true;
        outcome.serverExit = how == QProcess::NormalExit ? code : 128 + SIGKILL;
        loop.quit();
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);

    // The server listens where the system picks (port 0) and says where.
    clock.start();
    server.start();
    if (!server.waitForStarted(10000)) {
        outcome.clientFaults.push_back("the table server did not start: " + options.programs.server);
        return outcome;
    }
    deadline.start(10000);
    while (port == 0 && !serverDone && deadline.isActive()) loop.exec();
    if (port == 0 && !serverDone) {
        server.kill();
        server.waitForFinished(5000);
    }
    if (port == 0) {
        outcome.clientFaults.push_back("the table server did not listen");
        return outcome;
    }

    // The video relay beside the server, on a port of its own choosing.
    QProcess relay;
    int relayPort = 0;
    if (options.video) {
        relay.setProgram(QString::fromStdString(options.programs.relay));
        relay.setArguments({"--port", "0", "--log", QString::fromStdString((fs::path(options.tableDir) / "relay.log").string())});
        relay.setChildProcessModifier(endWithParent);
        relay.setStandardErrorFile(QString::fromStdString((fs::path(options.tableDir) / "relay.err").string()));
        relay.start();
        if (relay.waitForStarted(10000) && relay.waitForReadyRead(10000)) {
            const QString first = QString::fromUtf8(relay.readLine()).trimmed();
            if (first.startsWith(QLatin1String("listening "))) relayPort = first.mid(10).toInt();
        }
        if (relayPort == 0) {
            outcome.clientFaults.push_back("the video relay did not listen: " + options.programs.relay);
            server.kill();
            server.waitForFinished(5000);
            return outcome;
        }
    }

    // The first robot reaches the server through the link cutter, and so
    // does the watcher through one of its own.
    std::unique_ptr<LinkCutter> cutter, watcherCutter;
    if (options.cutLinks > 0 || options.cutSilent > 0)
        cutter = std::make_unique<LinkCutter>(port, options.cutLinks, options.hands, options.seed, outcome.cuts, true,
                                              options.cutSilent);
    if (options.watchSeat >= 0 && options.watchSeat <= 3 && options.cutWatcher > 0)
        // The watcher joins the first hand partway (later on a busy
        // machine): its cuts are spread as over one hand less.
        watcherCutter = std::make_unique<LinkCutter>(port, options.cutWatcher, std::max(1, options.hands - 1),
                                                     options.seed + 0x5eed, outcome.watcher.cuts, false);

    // With restartRelay: once frames flowed between every pair and the first
    // hand is under way (a few discards in the server's log), the relay is
    // stopped and started again on its port.
    const std::string relayLog = (fs::path(options.tableDir) / "relay.log").string();
    QTimer relayRestart;
    bool relayRestarted = false;
    QByteArray serverLines;
    qint64 serverLogRead = 0;
    QObject::connect(&relayRestart, &QTimer::timeout, [&] {
        QFile f(QString::fromStdString(logFile));
        if (f.open(QIODevice::ReadOnly) && f.seek(serverLogRead)) {
            serverLines += f.readAll();
            serverLogRead = f.pos();
        }
        // Whole lines only: one cut in two by the read counts with its end.
        if (serverLines.left(serverLines.lastIndexOf('\n') + 1).count(" out seat 0 DISCARD(2) ") < 4) return;
        if (firstFramesAfterStart(relayLog).size() < 12) return;
        // A watcher must be at the table first (shown it by the server): once
        // the relay is back, it asks for the players' streams too.
        if (watching) {
            const qsizetype at = serverLines.indexOf(QByteArray("watcher ") + kWatcherName + " of seat");
            if (at < 0 || serverLines.indexOf(": snapshot ", at) < 0) return;
        }
        relayRestart.stop();
        const double at = clock.elapsed() / 1000.0;
        ::kill(static_cast<pid_t>(relay.processId()), SIGTERM);
        if (!relay.waitForFinished(10000)) relay.kill();
        relay.readAllStandardOutput();
        relay.setArguments({"--port", QString::number(relayPort), "--log", QString::fromStdString(relayLog)});
        relay.start();
        int back = 0;
        if (relay.waitForStarted(10000) && relay.waitForReadyRead(10000)) {
            const QString line = QString::fromUtf8(relay.readLine()).trimmed();
            if (line.startsWith(QLatin1String("listening "))) back = line.mid(10).toInt();
        }
        relayRestarted = back == relayPort;
        if (!relayRestarted) outcome.videoFaults.push_back("the video relay did not come back on port " + std::to_string(relayPort));
        std::ostringstream s;
        s << "relay restarted " << at << " s into the game";
        outcome.relayRestart = s.str();
    });
    if (options.video && options.restartRelay) relayRestart.start(100);

    // One hall per seat, each with a title and caption of this table alone.
    const std::string tag = std::to_string(QCoreApplication::applicationPid()) + "-" + std::to_string(port);
    std::vector<std::unique_ptr<QProcess>> halls;
    std::vector<std::string> seatDirs, names, programs;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("DORVANA_TIME_SCALE", QString::number(scale));
    env.insert("DORVANA_MESSAGE_BOX", "print");
    env.insert("DORVANA_CAMERA", options.video ? "pattern" : "none");
    if (options.video) env.insert("DORVANA_VIDEO_PORT", QString::number(relayPort));
    env.insert("DORVANA_SCREEN", "1280x1024");
    int ended = 0;
    // The countdown player's client has robot mode off: it takes no hall
    // title or caption from its command line and looks for the hall's usual
    // title, so its hall has that title, in a private runtime folder that
    // keeps it from finding another table's (as the watcher's below).
    std::unique_ptr<QTemporaryDir> playerRun;
    for (int i = 0; i < 4; ++i) {
        const fs::path seat = fs::absolute(fs::path(options.tableDir) / ("seat" + std::to_string(i + 1)));
        seatDirs.push_back(seat.string());
        names.push_back(kNames[i]);
        programs.push_back(fs::weakly_canonical(seat / "dorvana").string());
        const bool person = options.countdownPlayer && i == 0;
        const std::string title = "Vantor山庄 " + tag + " " + std::to_string(i + 1);
        const std::string caption = "Dorvana麻将 " + tag + " " + std::to_string(i + 1);
        const int seatPort = cutter && i == 0 ? cutter->port() : port;
        const std::string line = std::string(kNames[i]) + "$robot-ticket$127.0.0.1$" + std::to_string(seatPort) +
                                 "$本地牌桌$0$$0$$$" + (person ? "0" : "1") + "$" + title + "$" + caption + "$";
        auto hall = std::make_unique<QProcess>();
        QProcessEnvironment seatEnv = env;
        if (person) {
            playerRun = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/dp-XXXXXX"));
            seatEnv.insert("XDG_RUNTIME_DIR", playerRun->path());
        }
        hall->setProcessEnvironment(seatEnv);
        hall->setWorkingDirectory(QString::fromStdString(seat.string()));
        hall->setStandardOutputFile(QString::fromStdString((seat / "hall.out").string()));
        hall->setStandardErrorFile(QString::fromStdString((seat / "hall.err").string()));
        hall->setProgram(QString::fromStdString(options.programs.hall));
        hall->setChildProcessModifier(endWithParent);
        QStringList hallArgs;
        if (!person) hallArgs << "--title" << QString::fromStdString(title);
        hall->setArguments(hallArgs << "--" << QString::fromStdString((seat / "dorvana").string())
                                    << QString::fromStdString(line));
        QProcess* h = hall.get();
        const std::string name = kNames[i];
        QObject::connect(h, &QProcess::finished, [&, h, name](int code, QProcess::ExitStatus how) {
            ++ended;
            if (!serverDone)
                outcome.clientFaults.push_back(name + " ended before the game did (status " +
                                               std::to_string(how == QProcess::NormalExit ? code : -1) + ")");
        });
        h->start();
        halls.push_back(std::move(hall));
    }

    // The watcher: a client of its own folder, under a hall of its own. A
    // watcher's command line names no hall title, so its client looks for
    // the hall's usual one; a private runtime folder keeps it from finding
    // another table's hall of that title.
    std::unique_ptr<QProcess> watcherHall;
    std::unique_ptr<QTemporaryDir> watcherRun;
    outcome.watched = watching;
    outcome.watcher.seat = options.watchSeat;
    auto startWatcher = [&] {
        const fs::path dir = fs::absolute(fs::path(options.tableDir) / "watcher");
        std::error_code e;
        fs::create_directories(dir, e);
        fs::create_hard_link(options.programs.client, dir / "dorvana", e);
        if (e) {
            e.clear();
            fs::copy_file(options.programs.client, dir / "dorvana", e);
        }
        watcherRun = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/dw-XXXXXX"));
        QProcessEnvironment watcherEnv = env;
        watcherEnv.insert("XDG_RUNTIME_DIR", watcherRun->path());
        programs.push_back(fs::weakly_canonical(dir / "dorvana").string());
        const int watcherPort = watcherCutter ? watcherCutter->port() : port;
        const std::string line = std::string(kWatcherName) + "$watch-ticket$127.0.0.1$" + std::to_string(watcherPort) +
                                 "$本地牌桌$" + std::to_string(options.watchSeat + 1);
        watcherHall = std::make_unique<QProcess>();
        watcherHall->setProcessEnvironment(watcherEnv);
        watcherHall->setWorkingDirectory(QString::fromStdString(dir.string()));
        watcherHall->setStandardOutputFile(QString::fromStdString((dir / "hall.out").string()));
        watcherHall->setStandardErrorFile(QString::fromStdString((dir / "hall.err").string()));
        watcherHall->setProgram(QString::fromStdString(options.programs.hall));
        watcherHall->setChildProcessModifier(endWithParent);
        watcherHall->setArguments(
            {"--", QString::fromStdString((dir / "dorvana").string()), QString::fromStdString(line)});
        QObject::connect(watcherHall.get(), &QProcess::finished, [&](int code, QProcess::ExitStatus how) {
            if (!serverDone)
                outcome.watcher.faults.push_back("its client ended before the game did (status " +
                                                 std::to_string(how == QProcess::NormalExit ? code : -1) + ")");
        });
        watcherHall->start();
        outcome.watcher.started = true;
    };
    // It joins once the first hand has seen a few discards: the server's log
    // shows each discard as it goes out to seat 0.
    QTimer watchLog;
    qint64 logRead = 0;
    int discards = 0;
    std::string partial;
    QObject::connect(&watchLog, &QTimer::timeout, [&] {
        QFile f(QString::fromStdString(logFile));
        if (f.open(QIODevice::ReadOnly) && f.seek(logRead)) {
            const QByteArray chunk = f.readAll();
            logRead += chunk.size();
            partial.append(chunk.constData(), static_cast<std::size_t>(chunk.size()));
            std::size_t end;
            while ((end = partial.find('\n')) != std::string::npos) {
                if (partial.substr(0, end).find(" out seat 0 DISCARD(2) ") != std::string::npos) ++discards;
                partial.erase(0, end + 1);
            }
        }
        if (discards >= options.watchAfterDiscards || outcome.handsPlayed > 0) {
            watchLog.stop();
            startWatcher();
        }
    });
    if (watching) watchLog.start(50);

    // The watched seat's late answers: once the watcher follows, the seat's
    // first turn after its own draw in a hand is held by stopping its client
    // for a while; its answer then comes well after the watcher's countdown
    // for the seat has run out (and within the server's wait). A hold that
    // came too late to delay the answer is tried again at the next turn.
    QTimer holdLog, release;
    release.setSingleShot(true);
    qint64 holdRead = 0;
    std::string holdPartial;
    std::map<int, std::string> seatedNames;  // server seat -> login name
    bool following = false, armed = false, holding = false;
    int hand = 0, lateHand = 0;
    long long turnAt = -1;  // log time of the held turn, until the seat answers
    const int held = options.watchSeat;
    const std::string toSeat = " out seat " + std::to_string(held) + " ";
    const std::string fromSeat = " in  seat " + std::to_string(held) + " ";
    auto holdClient = [&](bool stop) {
        const auto name = seatedNames.find(held);
        if (name == seatedNames.end()) return false;
        for (int i = 0; i < 4; ++i)
            if (name->second == kNames[i])
                for (pid_t pid : processesOf({programs[static_cast<std::size_t>(i)]})) ::kill(pid, stop ? SIGSTOP : SIGCONT);
        return true;
    };
    QObject::connect(&holdLog, &QTimer::timeout, [&] {
        QFile f(QString::fromStdString(logFile));
        if (!f.open(QIODevice::ReadOnly) || !f.seek(holdRead)) return;
        const QByteArray chunk = f.readAll();
        holdRead += chunk.size();
        holdPartial.append(chunk.constData(), static_cast<std::size_t>(chunk.size()));
        for (std::size_t end; (end = holdPartial.find('\n')) != std::string::npos; holdPartial.erase(0, end + 1)) {
            const std::string line = holdPartial.substr(0, end);
            const long long at = std::atoll(line.c_str());
            if (const std::size_t p = line.find(" seated "); p != std::string::npos) {
                std::istringstream rest(line.substr(p + 8));
                int seat = -1;
                std::string name;
                if (rest >> seat >> name) seatedNames[seat] = name;
            } else if (line.find("watcher " + std::string(kWatcherName) + " of seat") != std::string::npos &&
                       line.find(": snapshot ") != std::string::npos) {
                following = true;
            } else if (line.find(toSeat + "HAND_START(") != std::string::npos) {
                ++hand;
                armed = false;
            } else if (line.find(toSeat + "DRAW(") != std::string::npos) {
                // The seat's own draw: its mask (byte 6) in the frame.
                const std::size_t hex = line.rfind(' ') + 1;
                armed = line.size() >= hex + 14 && std::stoi(line.substr(hex + 12, 2), nullptr, 16) == (1 << held);
            } else if (line.find(toSeat + "TURN(") != std::string::npos) {
                if (following && armed && lateHand < hand && turnAt < 0 && !holding && holdClient(true)) {
                    holding = true;
                    turnAt = at;
                    release.start(static_cast<int>(options.lateAnswerSeconds * 1000));
                }
                armed = false;
            } else if (turnAt >= 0 && line.find(fromSeat) != std::string::npos &&
                       (line.find("DISCARD(") != std::string::npos || line.find("OPERATION(") != std::string::npos)) {
                if (at - turnAt >= static_cast<long long>(options.lateAnswerSeconds * 900)) {
                    ++outcome.watcher.lateAnswers;
                    lateHand = hand;
                }
                turnAt = -1;
            }
        }
    });
    QObject::connect(&release, &QTimer::timeout, [&] {
        holdClient(false);
        holding = false;
    });
    if (watching && options.lateAnswerSeconds > 0) holdLog.start(10);

    deadline.start(static_cast<int>(limit * 1000));
    while (!serverDone && deadline.isActive()) loop.exec();
    watchLog.stop();
    holdLog.stop();
    release.stop();
    if (holding) holdClient(false);
    outcome.seconds = clock.elapsed() / 1000.0;
    if (!serverDone) {
        outcome.clientFaults.push_back("the game did not end within " + std::to_string(static_cast<int>(limit)) + " s");
        server.kill();
        server.waitForFinished(5000);
    }
    // Anything the server printed last.
    QCoreApplication::processEvents();
    outcome.ended = serverDone && outcome.serverExit == 0;

    // The server does not wait for a watcher, and a watcher pauses over
    // every discard and claim it shows, so it may still be a few frames
    // behind: give it a moment to take in the last hand's score board.
    if (watching && watcherHall && watcherHall->state() != QProcess::NotRunning && outcome.handsPlayed > 0) {
        const std::string results = (fs::path(options.tableDir) / "watcher" / "info.vq").string();
        const std::string last = "[juNum:" + std::to_string(outcome.handsPlayed - 1) + "]";
        QElapsedTimer waited;
        waited.start();
        QTimer beat;
        QObject::connect(&beat, &QTimer::timeout, &loop, &QEventLoop::quit);
        beat.start(100);
        while (waited.elapsed() < static_cast<qint64>((5 + 60 / scale) * 1000) &&
               watcherHall->state() != QProcess::NotRunning) {
            std::ifstream in(results, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const std::size_t at = text.find(last);
            // The board is written whole: its last list ends the section.
            if (at != std::string::npos && text.find("count( 7 )( 0 )", at) != std::string::npos) break;
            loop.exec();
        }
    }

    relayRestart.stop();
    checkServerLog(logFile, outcome);
    checkResultsFiles(seatDirs, names, outcome);
    if (cutter) checkCutSeatLog(logFile, kNames[0], outcome);
    if (options.video && options.restartRelay) {
        if (relayRestarted) checkRelayReturn(relayLog, names, 10, outcome);
        else if (outcome.relayRestart.empty()) outcome.videoFaults.push_back("frames never flowed between every pair before the restart");
    }
    if (options.video) {
        // The relay's totals, once the clients are gone or still at the table.
        ::kill(static_cast<pid_t>(relay.processId()), SIGTERM);
        if (!relay.waitForFinished(10000)) {
            relay.kill();
            relay.waitForFinished(5000);
            outcome.videoFaults.push_back("the video relay did not end on SIGTERM");
        }
        const QString out = QString::fromUtf8(relay.readAllStandardOutput());
        for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (line.startsWith(QLatin1String("link "))) outcome.linkLines.push_back(line.toStdString());
        if (relay.exitStatus() != QProcess::NormalExit || relay.exitCode() != 0)
            outcome.videoFaults.push_back("the video relay ended with status " + std::to_string(relay.exitCode()));
        checkVideoLinks(names, outcome);
    }
    if (watching) {
        checkWatcherLog(logFile, kWatcherName, outcome);
        if (outcome.watcher.started)
            checkWatchedHands(logFile, fs::absolute(fs::path(options.tableDir) / "watcher").string(), outcome);
        if (options.lateAnswerSeconds > 0 && outcome.watcher.lateAnswers == 0)
            outcome.watcher.faults.push_back("the watched seat never answered late");
        // The watcher keeps each hand's score board as its seat saw it. Seats
        // are numbered in the order the logins came, so the watched seat's
        // name is the one the server's results give that seat.
        const std::string watched = settlementOf(outcome.handLines).names[static_cast<std::size_t>(options.watchSeat)];
        if (outcome.watcher.started && !watched.empty()) {
            Outcome seen;
            seen.handLines = outcome.handLines;
            checkResultsFiles({fs::absolute(fs::path(options.tableDir) / "watcher").string()}, {watched}, seen, 0);
            for (const std::string& f : seen.resultFaults) outcome.watcher.faults.push_back("results file: " + f);
        }
    }

    for (std::size_t i = 0; i < programs.size(); ++i) {
        for (pid_t pid : processesOf({programs[i]})) {
            Outcome::Usage u;
            u.name = i < names.size() ? names[i] : std::string(kWatcherName);  // the watcher's client comes last
            if (processUsage(pid, u.cpuSeconds, u.peakKilobytes)) outcome.usage.push_back(u);
        }
    }
    // The clients stay at the closed table, as a player's would; end them and their halls.
    for (pid_t pid : processesOf(programs)) ::kill(pid, SIGKILL);
    if (watcherHall) halls.push_back(std::move(watcherHall));
    for (auto& h : halls) {
        if (!h->waitForFinished(5000)) {
            h->kill();
            h->waitForFinished(5000);
        }
    }
    return outcome;
}

}  // namespace robot_game
