#include "relay.h"

#include <QDateTime>
#include <QTcpSocket>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace video_relay {

using relay::Bytes;

namespace {

// A peer that does not read what it is sent (beyond the frames, whose
// window bounds them) is dropped before its backlog grows without end.
constexpr qint64 kStalledBytes = 4 << 20;
constexpr std::size_t kMaxFormat = 4096;
// Before its login a connection may send a login and nothing else: a
// message of a type, a slot count and a name. What the system reads for it
// at once is kept as small.
constexpr std::size_t kMaxBeforeLogin = 2 + relay::kMaxName;
constexpr qint64 kReadBeforeLogin = 256;
// What the system reads for a logged-in peer at once: a share of a frame,
// so that one busy peer cannot hold the others up for long.
constexpr qint64 kReadLoggedIn = 64 << 10;
// File handles kept free of connections (the listening socket, the log, the
// standard streams, and room for the system's own).
constexpr int kSpareHandles = 32;

// The most formats and parameters a peer may owe for video requests.
constexpr int kMaxAnswersOwed = 64;

// Frames of closed links kept counted in flight to one receiver at most (a
// link's window holds 4): past it the oldest count as unread output.
constexpr std::size_t kMaxStranded = 1024;

// The character of a well-formed UTF-8 sequence at at (its length in
// length), or -1 (length 1) for a byte that begins none.
long utf8At(const std::string& s, std::size_t at, std::size_t& length) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = byte(at);
    length = 1;
    if (c < 0x80) return c;
    std::size_t n = 0;
    long cp = 0, least = 0;
    if (c >= 0xC2 && c <= 0xDF) n = 2, cp = c & 0x1F, least = 0x80;
    else if (c >= 0xE0 && c <= 0xEF) n = 3, cp = c & 0x0F, least = 0x800;
    else if (c >= 0xF0 && c <= 0xF4) n = 4, cp = c & 0x07, least = 0x10000;
    else return -1;
    if (at + n > s.size()) return -1;
    for (std::size_t i = 1; i < n; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return -1;
        cp = (cp << 6) | (byte(at + i) & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    length = n;
    return cp;
}

// Characters that can break a line for a reader or a terminal: the C0 and
// C1 controls, DEL, and the line and paragraph separators.
bool breaksLines(long cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029; }

// A name is text of 1 to 64 bytes: UTF-8, as the client sends it, or else
// GBK, the game's own encoding (a lead byte 0x81 to 0xFE, then a byte 0x40
// to 0xFE but 0x7F), as another client might. Either way no character of
// it may break a line.
bool validName(const std::string& name) {
    if (name.empty() || name.size() > relay::kMaxName) return false;
    bool utf8 = true;
    for (std::size_t at = 0, n = 0; at < name.size() && utf8; at += n) {
        const long cp = utf8At(name, at, n);
        if (cp < 0) utf8 = false;
        else if (breaksLines(cp)) return false;
    }
    if (utf8) return true;
    for (std::size_t at = 0; at < name.size();) {
        const auto c = static_cast<unsigned char>(name[at]);
        if (c < 0x80) {
            if (breaksLines(c)) return false;
            ++at;
            continue;
        }
        if (c < 0x81 || c > 0xFE || at + 1 >= name.size()) return false;
        const auto t = static_cast<unsigned char>(name[at + 1]);
        if (t < 0x40 || t == 0x7F || t == 0xFF) return false;
        at += 2;
    }
    return true;
}

// The text as the log shows it: printable UTF-8 as it is; a backslash, and
// every byte of anything else (a control, a separator, a byte that is no
// UTF-8, such as a GBK name's), as an escape.
std::string printable(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0, n = 0; at < text.size(); at += n) {
        const long cp = utf8At(text, at, n);
        if (cp == '\\') {
            out += "\\\\";
        } else if (cp >= 0 && !breaksLines(cp)) {
            out.append(text, at, n);
        } else {
            for (std::size_t i = at; i < at + n; ++i) {
                const auto c = static_cast<unsigned char>(text[i]);
                out += "\\x";
                out += hex[c >> 4];
                out += hex[c & 0xF];
            }
        }
    }
    return out;
}

}  // namespace

Relay::Relay(Options options) : options_(std::move(options)) {
    if (!options_.logFile.empty()) logFile_.open(options_.logFile, std::ios::app);
    connect(&server_, &QTcpServer::newConnection, this, [this] { accept(); });
    clock_.start();
    connectionCap_ = std::max(1, options_.maxConnections);
    struct rlimit files {};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY)
        connectionCap_ = std::min<long>(connectionCap_, std::max<long>(1, static_cast<long>(files.rlim_cur) - kSpareHandles));
    // Login time-outs, the log's summaries, the output bound and giving
    // memory back are looked after a few times a second.
    housekeeping_.setInterval(std::clamp(options_.loginTimeoutMs / 4, 10, 40));
    connect(&housekeeping_, &QTimer::timeout, this, [this] { housekeeping(); });
    housekeeping_.start();
}

Relay::~Relay() {
    for (auto& p : peers_) {
        if (!p->socket) continue;
        QObject::disconnect(p->socket, nullptr, this, nullptr);
        p->socket->abort();
        p->socket->deleteLater();
    }
}

bool Relay::listen() {
    if (server_.listen(QHostAddress::Any, static_cast<quint16>(options_.port))) {
        log("listening on port " + std::to_string(server_.serverPort()) + ", at most " +
            std::to_string(connectionCap_) + " connections");
        return true;
    }
    log("cannot listen on port " + std::to_string(options_.port) + ": " + server_.errorString().toStdString());
    return false;
}

uint16_t Relay::port() const { return server_.serverPort(); }

void Relay::log(const std::string& line) {
    const std::string stamped =
        QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz ")).toStdString() + printable(line) + "\n";
    if (logFile_.is_open()) {
        logFile_ << stamped;
        logFile_.flush();
    } else {
        std::fputs(stamped.c_str(), stderr);
    }
}

bool Relay::pass(LogGate& g, double burst, double perSecond) {
    const qint64 now = clock_.elapsed();
    g.tokens = g.tokens < 0 ? burst : std::min(burst, g.tokens + static_cast<double>(now - g.last) * perSecond / 1000);
    g.last = now;
    if (g.tokens < 1) {
        ++g.held;
        return false;
    }
    g.tokens -= 1;
    return true;
}

std::string addressGroup(const std::string& host) {
    QHostAddress a;
    if (!a.setAddress(QString::fromStdString(host)) || a.protocol() != QAbstractSocket::IPv6Protocol) return host;
    bool v4 = false;
    const quint32 ipv4 = a.toIPv4Address(&v4);
    if (v4) return QHostAddress(ipv4).toString().toStdString();
    Q_IPV6ADDR network = a.toIPv6Address();
    for (int i = 8; i < 16; ++i) network[i] = 0;
    return QHostAddress(network).toString().toStdString() + "/64";
}

// The address's summary is written by housekeeping, once a second at most,
// and the total's likewise.
bool Relay::passHost(const std::string& host, int64_t more) {
    LogGate& g = hostGates_[addressGroup(host)];
    if (!pass(g, options_.logBurst * 5, options_.logPerSecond * 2)) {
        g.held += more;
        return false;
    }
    if (!pass(allLines_, options_.logTotalBurst, options_.logTotalPerSecond)) {
        allLines_.held += more;
        return false;
    }
    return true;
}

void Relay::note(Peer* p, const std::string& line) {
    const bool anonymous = !p->loggedIn;
    LogGate& g = anonymous ? anonymous_ : p->gate;
    const double scale = anonymous ? 10 : 1;
    if (!pass(g, options_.logBurst * scale, options_.logPerSecond * scale) || !passHost(p->host)) return;
    if (g.held > 0) {
        log(std::to_string(g.held) + " log lines about " + (anonymous ? std::string("connections without a login") : who(p)) +
            " held back");
        g.held = 0;
    }
    log(line);
}

std::vector<std::string> Relay::linkLines() const {
    std::vector<std::string> lines;
    for (const auto& [names, t] : totals_) {
        if (t.frames == 0 && t.dropped == 0) continue;
        lines.push_back(printable("link " + names.first + " -> " + names.second + ": " + std::to_string(t.frames) +
                                  " frames, " + std::to_string(t.bytes) + " bytes, " + std::to_string(t.dropped) +
                                  " dropped"));
    }
    if (olderDirections_ > 0)
        lines.push_back("links of " + std::to_string(olderDirections_) + " more directions, closed: " +
                        std::to_string(olderTotals_.frames) + " frames, " + std::to_string(olderTotals_.bytes) + " bytes, " +
                        std::to_string(olderTotals_.dropped) + " dropped");
    return lines;
}

std::string Relay::who(const Peer* p) const { return p->loggedIn ? p->name + " (" + p->address + ")" : p->address; }

Relay::Peer* Relay::named(const std::string& name) const {
    for (const auto& p : peers_)
        if (p->loggedIn && !p->closing && p->name == name) return p.get();
    return nullptr;
}

int Relay::sideOf(const Link* l, const Peer* p) { return l->side[0].peer == p ? 0 : 1; }

uint8_t Relay::slotState(const Peer* p, int slot) const {
    const Slot& s = p->slotTable[static_cast<std::size_t>(slot)];
    if (s.link) return s.link->dir[sideOf(s.link, p)].state;
    return s.waitingFor.empty() ? relay::kFree : relay::kWaiting;
}

std::string Relay::slotName(const Peer* p, int slot) const {
    const Slot& s = p->slotTable[static_cast<std::size_t>(slot)];
    if (s.link) return s.link->side[1 - sideOf(s.link, p)].peer->name;
    return s.waitingFor;
}

void Relay::queued(Peer* to, std::ptrdiff_t bytes) {
    to->queuedTo = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(to->queuedTo) + bytes);
}

void Relay::strand(Link* l, int d, int slot) {
    Direction& dir = l->dir[d];
    Peer* to = l->side[1 - d].peer;
    if (static_cast<std::size_t>(slot) < to->acksOwed.size()) to->acksOwed[static_cast<std::size_t>(slot)] += dir.inFlight;
    for (const Flight& f : dir.flight) to->stranded.push_back({f, l->side[d].peer->serial});
    dir.flight.clear();
    dir.inFlight = 0;
    settleStranded(to);
    while (to->stranded.size() > kMaxStranded) {
        to->flightTo -= to->stranded.front().frame.size;
        to->stranded.pop_front();
    }
}

void Relay::settleStranded(Peer* p) {
    if (p->stranded.empty()) return;
    const uint64_t written = p->socket ? p->sentBytes - static_cast<uint64_t>(p->socket->bytesToWrite()) : p->sentBytes;
    const auto gone = std::remove_if(p->stranded.begin(), p->stranded.end(), [&](const Stranded& f) {
        if (f.frame.end > written) return false;
        p->flightTo -= f.frame.size;
        return true;
    });
    p->stranded.erase(gone, p->stranded.end());
}

void Relay::send(Peer* p, uint8_t type, const Bytes& body) {
    if (p->closing || !p->socket) return;
    const Bytes m = relay::encode(type, body);
    p->socket->write(reinterpret_cast<const char*>(m.data()), static_cast<qint64>(m.size()));
    p->sentBytes += m.size();
    settleStranded(p);
    // The frames its window lets in are no sign of a stall.
    if (p->socket->bytesToWrite() > kStalledBytes + static_cast<qint64>(p->flightTo))
        drop(p, "stalled: it does not read what it is sent");
}

void Relay::sendSlot(Peer* p, int slot) {
    Bytes body{static_cast<uint8_t>(slot), slotState(p, slot)};
    const std::string name = slotName(p, slot);
    body.insert(body.end(), name.begin(), name.end());
    send(p, relay::kSlot, body);
}

void Relay::refuse(QTcpSocket* s, const std::string& host, const std::string& why) {
    if (pass(anonymous_, options_.logBurst * 10, options_.logPerSecond * 10) && passHost(host))
        log("connection from " + host + " refused: " + why);
    s->abort();
    s->deleteLater();
}

void Relay::accept() {
    // New connections come at a bounded rate: past it the relay stops
    // taking them for the rest of the tenth of a second (they wait in the
    // system's queue), so that a storm of connections cannot crowd out the
    // messages of the peers that are logged in.
    const qint64 now = clock_.elapsed();
    if (now - acceptWindow_ >= 100) {
        acceptWindow_ = now;
        acceptedInWindow_ = 0;
    }
    while (acceptedInWindow_ < options_.acceptsPerTenth) {
        QTcpSocket* s = server_.nextPendingConnection();
        if (!s) return;
        ++acceptedInWindow_;
        // An IPv4 peer of the dual-stack socket is named as IPv4.
        bool v4 = false;
        const quint32 ipv4 = s->peerAddress().toIPv4Address(&v4);
        const std::string host = (v4 ? QHostAddress(ipv4) : s->peerAddress()).toString().toStdString();
        // Looked up, not added: an address refused keeps no entry.
        const auto known = perHost_.find(host);
        if (known != perHost_.end() && known->second >= options_.maxPerAddress) {
            refuse(s, host, std::to_string(known->second) + " connections from that address already");
            continue;
        }
        if (static_cast<int>(peers_.size()) >= connectionCap_) {
            // Full: the connection that has waited longest without a login
            // makes room; when every one is logged in, the newcomer goes.
            auto oldest = std::find_if(peers_.begin(), peers_.end(), [](const auto& q) { return !q->loggedIn; });
            if (oldest == peers_.end()) {
                refuse(s, host, "the relay has " + std::to_string(connectionCap_) + " connections");
                continue;
            }
            drop(oldest->get(), "closed without a login to make room for a new connection");
        }
        auto peer = std::make_unique<Peer>();
        Peer* p = peer.get();
        p->socket = s;
        p->host = host;
        p->address = host + ":" + std::to_string(s->peerPort());
        p->connectedAt = clock_.elapsed();
        p->heardAt = p->connectedAt;
        p->serial = ++serials_;
        ++perHost_[host];
        s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        s->setReadBufferSize(kReadBeforeLogin);
        peers_.push_back(std::move(peer));
        connect(s, &QTcpSocket::readyRead, this, [this, p] { readFrom(p); });
        connect(s, &QTcpSocket::disconnected, this, [this, p] { drop(p, "disconnected"); });
        // A connection that waited among the pending ones may have sent its
        // login already: no new bytes would announce it.
        if (s->bytesAvailable() > 0) QMetaObject::invokeMethod(this, [this, p] { readFrom(p); }, Qt::QueuedConnection);
    }
    server_.pauseAccepting();
    QTimer::singleShot(static_cast<int>(std::max<qint64>(1, acceptWindow_ + 100 - clock_.elapsed())), this, [this] {
        server_.resumeAccepting();
        accept();
    });
}

void Relay::housekeeping() {
    const qint64 now = clock_.elapsed();
    // A few at a time: a thousand connections that came together and time
    // out together are closed over a second, between other peers' messages.
    constexpr std::size_t closedAtOnce = 32;
    std::vector<Peer*> late;
    for (const auto& p : peers_)
        if (!p->loggedIn && !p->closing && now - p->connectedAt >= options_.loginTimeoutMs && late.size() < closedAtOnce)
            late.push_back(p.get());
    for (Peer* p : late)
        drop(p, "sent no login within " + std::to_string(options_.loginTimeoutMs) + " ms; connection closed");
    std::vector<Peer*> silent;
    for (const auto& p : peers_)
        if (p->loggedIn && !p->closing && now - p->heardAt >= options_.idleTimeoutMs && silent.size() < closedAtOnce)
            silent.push_back(p.get());
    for (Peer* p : silent)
        drop(p, "sent nothing for " + std::to_string(options_.idleTimeoutMs) + " ms; connection closed");
    boundOutput();
    if (anonymous_.held > 0 && now - anonymous_.last >= 1000) {
        log(std::to_string(anonymous_.held) + " log lines about connections without a login held back");
        anonymous_.held = 0;
    }
    sweepGates(hostGates_, options_.logBurst * 5, options_.logPerSecond * 2, "log lines about connections from ",
               {allLines_, options_.logTotalBurst, options_.logTotalPerSecond});
    sweepGates(firstFrameGates_, options_.firstFrameBurst, options_.firstFramesPerSecond,
               "first-frame lines of links from ",
               {allFirstFrames_, options_.firstFrameTotalBurst, options_.firstFramesTotalPerSecond});
    // What the totals held back, in one line a second at most however many
    // addresses it came from.
    if ((allLines_.held > 0 || allFirstFrames_.held > 0) && now - totalsHeldAt_ >= 1000) {
        log(std::to_string(allLines_.held) + " log lines and " + std::to_string(allFirstFrames_.held) +
            " first-frame lines held back: the allowance of all addresses together");
        allLines_.held = allFirstFrames_.held = 0;
        totalsHeldAt_ = now;
    }
    pruneTotals();
#if defined(__GLIBC__)
    // Closed connections' buffers go back to the system, not only to the
    // allocator's free lists: once connections have stopped going for a
    // second, and once a second at most. A trim walks the whole heap and
    // holds up every link for a millisecond or two, so it waits for a flood
    // of connections that come and go to end (the caps bound what the
    // flood holds meanwhile); trimming during one tripled an honest link's
    // 99th-percentile latency.
    if (trimDue_ && now - trimmedAt_ >= 1000 && now - lastPeerFreed_ >= 1000) {
        ::malloc_trim(0);
        trimmedAt_ = now;
        trimDue_ = false;
    }
#else
    trimDue_ = false;
#endif
}

// An address's summary once it has been quiet a second; an address
// without connections, quiet for longer than it takes to fill its
// allowance again, is forgotten.
void Relay::sweepGates(std::map<std::string, LogGate>& gates, double burst, double perSecond, const std::string& what,
                       Total total) {
    const qint64 now = clock_.elapsed();
    for (auto it = gates.begin(); it != gates.end();) {
        LogGate& g = it->second;
        if (g.held > 0 && now - g.last >= 1000) {
            // Within the total: many addresses cannot write a summary each.
            if (pass(total.gate, total.burst, total.perSecond))
                log(std::to_string(g.held) + " " + what + it->first + " held back");
            else
                total.gate.held += g.held - 1;
            g.held = 0;
        }
        const bool idle = now - g.last > 1000 * burst / std::max(perSecond, 0.001);
        it = g.held == 0 && idle && !perHost_.count(it->first) ? gates.erase(it) : std::next(it);
    }
}

// The totals of the directions closed longest ago go into one sum.
void Relay::pruneTotals() {
    while (closedTotals_.size() > options_.keptTotals) {
        const auto oldest = closedTotals_.begin();
        const auto t = totals_.find(oldest->second);
        if (t != totals_.end()) {
            if (t->second.frames > 0 || t->second.dropped > 0) {
                ++olderDirections_;
                olderTotals_.frames += t->second.frames;
                olderTotals_.bytes += t->second.bytes;
                olderTotals_.dropped += t->second.dropped;
            }
            totals_.erase(t);
        }
        closedTotals_.erase(oldest);
    }
}

// The peer's reader holds what it holds: the total follows.
void Relay::account(Peer* p) {
    const std::size_t now = p->reader.pending();
    held_ = held_ - p->held + now;
    p->held = now;
}

// The peer holding the most goes first: a peer that keeps finishing small
// messages cannot make an honest frame on its way the one to go.
void Relay::boundPartials() {
    while (held_ > options_.partialBudget) {
        Peer* largest = nullptr;
        for (const auto& q : peers_)
            if (q->held > 0 && !q->closing && (!largest || q->held > largest->held)) largest = q.get();
        if (!largest) return;
        note(largest, "bad input from " + who(largest) + ": the largest of the partial messages that together passed " +
                          std::to_string(options_.partialBudget) + " bytes; connection closed");
        drop(largest, "");
    }
}

void Relay::boundOutput() {
    std::size_t total = 0;
    for (const auto& q : peers_)
        if (!q->closing && q->socket) {
            settleStranded(q.get());
            total += q->queuedTo + static_cast<std::size_t>(q->socket->bytesToWrite());
        }
    if (total <= options_.outBudget) return;
    // What each peer makes the relay hold: a sender its frames waiting and
    // in flight, a receiver what it leaves unread beyond the frames its
    // window let in. A receiver flooded by others is not the one to go;
    // frames of links closed before they were written weigh on their sender
    // (on the receiver once the sender has gone: they are what it leaves
    // unread).
    std::vector<std::pair<std::size_t, Peer*>> order;
    std::map<const Peer*, std::size_t> weight;
    std::map<uint64_t, const Peer*> bySerial;
    for (const auto& q : peers_) {
        if (q->closing || !q->socket) continue;
        const auto unread = static_cast<std::size_t>(q->socket->bytesToWrite());
        weight[q.get()] = unread > q->flightTo ? unread - q->flightTo : 0;
        bySerial[q->serial] = q.get();
    }
    for (const auto& l : links_)
        for (int d = 0; d < 2; ++d) {
            std::size_t bytes = 0;
            for (const Bytes& f : l->dir[d].queue) bytes += f.size();
            for (const Flight& f : l->dir[d].flight) bytes += f.size;
            if (auto w = weight.find(l->side[d].peer); w != weight.end()) w->second += bytes;
        }
    for (const auto& q : peers_)
        for (const Stranded& f : q->stranded) {
            const auto from = bySerial.find(f.sender);
            if (auto w = weight.find(from != bySerial.end() ? from->second : q.get()); w != weight.end())
                w->second += f.frame.size;
        }
    for (const auto& q : peers_)
        if (auto w = weight.find(q.get()); w != weight.end()) order.emplace_back(w->second, q.get());
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [w, p] : order) {
        if (total <= options_.outBudget || w == 0) return;
        if (p->closing) continue;
        drop(p, "dropped: it held the most of the output, which together passed " + std::to_string(options_.outBudget) +
                    " bytes");
        total -= std::min(total, w);
    }
}

void Relay::readFrom(Peer* p) {
    if (p->closing || !p->socket) return;
    const QByteArray data = p->socket->readAll();
    if (!data.isEmpty()) p->heardAt = clock_.elapsed();
    p->reader.append(reinterpret_cast<const uint8_t*>(data.constData()), static_cast<std::size_t>(data.size()));
    while (!p->closing) {
        if (!p->loggedIn && p->reader.announced() > kMaxBeforeLogin) {
            bad(p, "a message of " + std::to_string(p->reader.announced()) + " bytes before the login (at most " +
                       std::to_string(kMaxBeforeLogin) + ")");
            return;
        }
        std::optional<relay::Message> m = p->reader.next();
        if (!m) {
            if (p->reader.bad()) {
                bad(p, "a message length of 0 or above " + std::to_string(relay::kMaxMessage));
                return;
            }
            break;
        }
        if (!handle(p, *m)) return;
    }
    if (p->closing) return;
    account(p);
    boundPartials();
}

void Relay::bad(Peer* p, const std::string& why) {
    note(p, "bad input from " + who(p) + ": " + why + "; connection closed");
    drop(p, "");
}

// The peer goes: its links close (the other sides are told), and once the
// event that led here has finished, its socket goes too.
void Relay::drop(Peer* p, const std::string& why) {
    if (p->closing) return;
    if (!why.empty()) note(p, who(p) + " " + why);
    p->closing = true;
    // Within the address's allowance: fresh connections cannot write a line each this way.
    if (p->gate.held > 0 && passHost(p->host, p->gate.held - 1))
        log(who(p) + ": " + std::to_string(p->gate.held) + " more log lines held back");
    for (std::size_t i = 1; i < p->slotTable.size(); ++i) closeSlot(p, static_cast<int>(i), false);
    held_ -= p->held;
    p->held = 0;
    if (--perHost_[p->host] <= 0) perHost_.erase(p->host);
    if (p->socket) {
        QTcpSocket* s = p->socket;
        p->socket = nullptr;
        QObject::disconnect(s, nullptr, this, nullptr);
        s->abort();
        s->deleteLater();
    }
    auto it = std::find_if(peers_.begin(), peers_.end(), [p](const auto& q) { return q.get() == p; });
    if (it != peers_.end()) {
        // Handlers further up the stack may still hold p: free it later.
        retiredPeers_.push_back(std::move(*it));
        peers_.erase(it);
        freeRetiredLater();
    }
}

// Once control is back in the event loop nothing holds what went; should
// the relay go first (the program stopped right after), they go with it.
void Relay::freeRetiredLater() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Memory goes back to the system at the next housekeeping once
            // a peer went (a flood of closed connections left hundreds of
            // megabytes held before).
            if (!retiredPeers_.empty()) {
                trimDue_ = true;
                lastPeerFreed_ = clock_.elapsed();
            }
            retiredLinks_.clear();
            retiredPeers_.clear();
        },
        Qt::QueuedConnection);
}

bool Relay::handle(Peer* p, const relay::Message& m) {
    const Bytes& b = m.body;
    if (m.type == relay::kLogin) {
        if (p->loggedIn) return bad(p, "a second login"), false;
        login(p, b);
        return !p->closing;
    }
    if (m.type != relay::kRequest && m.type != relay::kClose && m.type != relay::kFormat && m.type != relay::kParam &&
        m.type != relay::kFrame && m.type != relay::kAck && m.type != relay::kPing && m.type != relay::kRelease)
        return bad(p, "unknown message type " + std::to_string(m.type)), false;
    if (!p->loggedIn) return bad(p, "message type " + std::to_string(m.type) + " before the login"), false;
    if (m.type == relay::kPing) {
        if (!b.empty()) return bad(p, "a ping of " + std::to_string(b.size()) + " bytes"), false;
        send(p, relay::kPong, {});
        return !p->closing;
    }
    if (b.empty()) return bad(p, "message type " + std::to_string(m.type) + " without a slot"), false;
    const int slot = b[0];
    if (slot < 1 || slot >= static_cast<int>(p->slotTable.size()))
        return bad(p, "slot " + std::to_string(slot) + " out of range 1 to " + std::to_string(p->slotTable.size() - 1)),
               false;
    switch (m.type) {
    case relay::kRequest: {
        const std::string name(b.begin() + 1, b.end());
        // An empty name frees the slot; any other is checked as login names are.
        if (!name.empty() && !validName(name))
            return bad(p, "a requested name longer than 64 bytes or holding control characters"), false;
        if (!pass(p->requests, options_.requestBurst, options_.requestsPerSecond))
            return bad(p, "requests more often than " + std::to_string(static_cast<int>(options_.requestsPerSecond)) +
                              " a second"),
                   false;
        request(p, slot, name);
        break;
    }
    case relay::kClose:
        if (b.size() != 1) return bad(p, "a close message of " + std::to_string(b.size()) + " bytes"), false;
        closeSlot(p, slot, true);
        break;
    case relay::kRelease: {
        // The link is given back only if the slot still holds it: the peer
        // may have asked for someone else in the slot since it last heard.
        const std::string name(b.begin() + 1, b.end());
        if (!validName(name)) return bad(p, "a released name that is empty, longer than 64 bytes or holds control characters"), false;
        const Slot& s = p->slotTable[static_cast<std::size_t>(slot)];
        const bool held = slotName(p, slot) == name;
        // Giving back a link the other side asked for costs nothing: that
        // side's request paid for it, and a crowd asking for one player
        // must not run him past his allowance with the links he refuses.
        const bool theirs = held && s.link && s.link->asked[1 - sideOf(s.link, p)];
        if (!theirs && !pass(p->requests, options_.requestBurst, options_.requestsPerSecond))
            return bad(p, "requests more often than " + std::to_string(static_cast<int>(options_.requestsPerSecond)) +
                              " a second"),
                   false;
        // A wait for that user ends too (a player who left the table).
        if (held) closeSlot(p, slot, true);
        break;
    }
    case relay::kFormat:
        if (b.size() - 1 > kMaxFormat) return bad(p, "a format of more than 4096 bytes"), false;
        if (!answerAllowed(p, slot)) return bad(p, "formats and parameters beyond the allowance of requests"), false;
        forward(p, slot, relay::kFormat, Bytes(b.begin() + 1, b.end()));
        break;
    case relay::kParam:
        if (b.size() != 5) return bad(p, "a parameter message of " + std::to_string(b.size()) + " bytes"), false;
        if (!answerAllowed(p, slot)) return bad(p, "formats and parameters beyond the allowance of requests"), false;
        forward(p, slot, relay::kParam, Bytes(b.begin() + 1, b.end()));
        break;
    case relay::kFrame:
        frame(p, slot, Bytes(b.begin() + 1, b.end()));
        break;
    case relay::kAck:
        if (b.size() != 1) return bad(p, "an acknowledgement of " + std::to_string(b.size()) + " bytes"), false;
        ack(p, slot);
        break;
    }
    return !p->closing;
}

// A format and a parameter answer each video request the peer got on the
// link (the asker's requests paid for them); any other counts as a request.
bool Relay::answerAllowed(Peer* p, int slot) {
    if (Link* l = p->slotTable[static_cast<std::size_t>(slot)].link) {
        int& owed = l->dir[sideOf(l, p)].answers;
        if (owed > 0) {
            --owed;
            return true;
        }
    }
    return pass(p->requests, options_.requestBurst, options_.requestsPerSecond);
}

void Relay::videoRequest(Link* l, int side, uint8_t code) {
    const Side& s = l->side[side];
    int& owed = l->dir[side].answers;
    owed = std::min(owed + 2, kMaxAnswersOwed);
    send(s.peer, relay::kVideoRequest, {static_cast<uint8_t>(s.slot), code});
}

void Relay::login(Peer* p, const Bytes& b) {
    if (b.empty() || b[0] < 1 || b[0] > relay::kMaxSlots) {
        bad(p, "a login with " + std::to_string(b.empty() ? 0 : b[0]) + " slots");
        return;
    }
    const std::string name(b.begin() + 1, b.end());
    if (!validName(name)) {
        bad(p, "a login name that is empty, longer than 64 bytes or holds control characters");
        return;
    }
    if (named(name)) {
        note(p, "login of " + name + " from " + p->address + " refused: the name is logged in");
        send(p, relay::kState, {relay::kRefused});
        return;
    }
    p->name = name;
    p->loggedIn = true;
    p->slotTable.assign(std::size_t{b[0]} + 1, Slot{});
    p->acksOwed.assign(std::size_t{b[0]} + 1, 0);
    p->socket->setReadBufferSize(kReadLoggedIn);
    note(p, "login " + who(p) + ", " + std::to_string(b[0]) + " slots");
    send(p, relay::kState, {relay::kLoggedIn});
    // Whoever asked for this name before it came gets the link now.
    for (std::size_t k = 0; k < peers_.size() && !p->closing; ++k) {
        Peer* q = peers_[k].get();
        if (q == p || !q->loggedIn || q->closing) continue;
        for (std::size_t s = 1; s < q->slotTable.size(); ++s) {
            if (q->slotTable[s].waitingFor != name) continue;
            unwait(q->slotTable[s]);
            request(q, static_cast<int>(s), name);
        }
    }
}

void Relay::request(Peer* p, int slot, const std::string& name) {
    Slot& s = p->slotTable[static_cast<std::size_t>(slot)];
    // Asked again for the user the slot is linked to: the user is asked again.
    if (s.link && slotName(p, slot) == name) {
        Link* l = s.link;
        l->asked[sideOf(l, p)] = true;
        sendSlot(p, slot);
        videoRequest(l, 1 - sideOf(l, p), relay::kAskAgain);
        return;
    }
    // A request for another user ends what the slot held; a link the other
    // side asked for is not ended silently: the peer may not have heard of
    // it yet when it chose the slot, and that side would never ask again.
    const bool other = !name.empty() && name != p->name;
    closeSlot(p, slot, false, other);
    Peer* q = named(name);
    if (!other) {
        sendSlot(p, slot);
        return;
    }
    if (!q) {
        if (waitIn(p, slot, name, true))
            note(p, p->name + " asks for " + name + " in slot " + std::to_string(slot) + ": not logged in, waiting");
        sendSlot(p, slot);
        return;
    }
    // One link per pair of users: a link the two have in other slots moves
    // to the slot asked for now.
    for (std::size_t i = 1; i < p->slotTable.size(); ++i) {
        Link* l = p->slotTable[i].link;
        if (!l || slotName(p, static_cast<int>(i)) != name) continue;
        p->slotTable[i].link = nullptr;
        // Frames on their way to the old slot are acknowledged there.
        strand(l, 1 - sideOf(l, p), static_cast<int>(i));
        l->side[sideOf(l, p)].slot = slot;
        l->asked[sideOf(l, p)] = true;
        s.link = l;
        sendSlot(p, static_cast<int>(i));
        sendSlot(p, slot);
        videoRequest(l, 1 - sideOf(l, p), relay::kAskAgain);
        return;
    }
    int free = 0;
    for (std::size_t i = 1; i < q->slotTable.size() && free == 0; ++i)
        if (q->slotTable[i].waitingFor == p->name) free = static_cast<int>(i);
    for (std::size_t i = 1; i < q->slotTable.size() && free == 0; ++i)
        if (!q->slotTable[i].link && q->slotTable[i].waitingFor.empty()) free = static_cast<int>(i);
    if (free == 0) {
        // The slot waits for one of the user's to come free: a link the user
        // gives back (a peer it will not answer) goes to the next who asked.
        if (waitIn(p, slot, name, true))
            note(p, p->name + " asks for " + name + " in slot " + std::to_string(slot) + ": " + name +
                        " has no free slot, waiting");
        sendSlot(p, slot);
        return;
    }
    linkUp(p, slot, q, free, relay::kAskFresh);
}

void Relay::linkUp(Peer* a, int slotA, Peer* b, int slotB, uint8_t code) {
    auto link = std::make_unique<Link>();
    link->side[0] = {a, slotA};
    link->side[1] = {b, slotB};
    for (int d = 0; d < 2; ++d) {
        LinkTotals& t = totals_[{link->side[d].peer->name, link->side[1 - d].peer->name}];
        if (t.links++ == 0) closedTotals_.erase(t.closedAs);
        link->dir[d].totals = &t;
    }
    link->asked[0] = true;
    unwait(a->slotTable[static_cast<std::size_t>(slotA)]);
    unwait(b->slotTable[static_cast<std::size_t>(slotB)]);
    a->slotTable[static_cast<std::size_t>(slotA)].link = link.get();
    b->slotTable[static_cast<std::size_t>(slotB)].link = link.get();
    Link* l = link.get();
    links_.push_back(std::move(link));
    note(a, "link " + a->name + " slot " + std::to_string(slotA) + " <-> " + b->name + " slot " + std::to_string(slotB));
    sendSlot(a, slotA);
    sendSlot(b, slotB);
    // One link per pair: another slot of either still waiting for the other is free again.
    for (auto [p, q] : {std::pair{a, b}, std::pair{b, a}})
        for (std::size_t i = 1; i < p->slotTable.size(); ++i)
            if (p->slotTable[i].waitingFor == q->name) {
                unwait(p->slotTable[i]);
                sendSlot(p, static_cast<int>(i));
            }
    videoRequest(l, 1, code);
}

void Relay::closeSlot(Peer* p, int slot, bool tellOwner, bool displaced) {
    Slot& s = p->slotTable[static_cast<std::size_t>(slot)];
    unwait(s);
    if (Link* l = s.link) {
        const Side other = l->side[1 - sideOf(l, p)];
        const bool theirs = l->asked[1 - sideOf(l, p)];
        s.link = nullptr;
        other.peer->slotTable[static_cast<std::size_t>(other.slot)].link = nullptr;
        // The frames still waiting go with the link; its totals are kept
        // among those of closed links.
        for (int d = 0; d < 2; ++d) {
            for (const Bytes& f : l->dir[d].queue) queued(l->side[1 - d].peer, -static_cast<std::ptrdiff_t>(f.size()));
            std::deque<Bytes>().swap(l->dir[d].queue);
            strand(l, d, l->side[1 - d].slot);
            LinkTotals& t = *l->dir[d].totals;
            if (--t.links == 0) {
                t.closedAs = ++closes_;
                closedTotals_[t.closedAs] = {l->side[d].peer->name, l->side[1 - d].peer->name};
            }
        }
        // The other side asked for it: its slot waits for p and is linked
        // again as soon as one of p's slots is free.
        const bool waits = displaced && theirs && waitIn(other.peer, other.slot, p->name, false);
        note(p, "link " + p->name + " slot " + std::to_string(slot) + " <-> " + other.peer->name + " slot " +
                    std::to_string(other.slot) + " closed" +
                    (waits ? ", " + other.peer->name + " waits for " + p->name : std::string()));
        sendSlot(other.peer, other.slot);
        // Callers further up may still hold the link: free it later.
        auto it = std::find_if(links_.begin(), links_.end(), [l](const auto& k) { return k.get() == l; });
        retiredLinks_.push_back(std::move(*it));
        links_.erase(it);
        freeRetiredLater();
        slotFreed(p->name);
        slotFreed(other.peer->name);
    }
    if (tellOwner) sendSlot(p, slot);
}

bool Relay::waitIn(Peer* p, int slot, const std::string& name, bool bounded) {
    Slot& s = p->slotTable[static_cast<std::size_t>(slot)];
    unwait(s);
    int& n = waiters_[name];
    if (bounded && n >= options_.waitersPerUser) {
        if (n == 0) waiters_.erase(name);
        note(p, p->name + " asks for " + name + " in slot " + std::to_string(slot) + ": " + std::to_string(n) +
                    " slots wait for " + name + " already, not waiting");
        return false;
    }
    ++n;
    s.waitingFor = name;
    return true;
}

void Relay::unwait(Slot& s) {
    if (s.waitingFor.empty()) return;
    const auto it = waiters_.find(s.waitingFor);
    if (it != waiters_.end() && --it->second <= 0) waiters_.erase(it);
    s.waitingFor.clear();
}

// Served once the event that freed the slot has finished: the slot may be
// taken again by the same handler (a request that moves a slot's link), and
// a peer that goes is gone by then.
void Relay::slotFreed(const std::string& name) {
    if (std::find(freedNames_.begin(), freedNames_.end(), name) != freedNames_.end()) return;
    freedNames_.push_back(name);
    if (freedNames_.size() == 1) QMetaObject::invokeMethod(this, [this] { serveWaiting(); }, Qt::QueuedConnection);
}

void Relay::serveWaiting() {
    std::vector<std::string> names;
    names.swap(freedNames_);
    for (const std::string& name : names) {
        for (std::size_t k = 0; k < peers_.size(); ++k) {
            Peer* b = named(name);
            if (!b) break;
            const auto free = std::find_if(b->slotTable.begin() + 1, b->slotTable.end(),
                                           [](const Slot& s) { return !s.link && s.waitingFor.empty(); });
            if (free == b->slotTable.end()) break;
            Peer* q = peers_[k].get();
            if (q == b || !q->loggedIn || q->closing) continue;
            for (std::size_t s = 1; s < q->slotTable.size(); ++s) {
                if (q->slotTable[s].waitingFor != name || q->slotTable[s].link) continue;
                unwait(q->slotTable[s]);
                request(q, static_cast<int>(s), name);
                break;
            }
        }
    }
}

void Relay::forward(Peer* p, int slot, uint8_t type, const Bytes& rest) {
    Link* l = p->slotTable[static_cast<std::size_t>(slot)].link;
    if (!l) return;
    const Side& other = l->side[1 - sideOf(l, p)];
    send(other.peer, type, relay::slotBody(static_cast<uint8_t>(other.slot), rest));
}

void Relay::frame(Peer* p, int slot, Bytes&& f) {
    Link* l = p->slotTable[static_cast<std::size_t>(slot)].link;
    if (!l) return;
    const int d = sideOf(l, p);
    Direction& dir = l->dir[d];
    Peer* to = l->side[1 - d].peer;
    queued(to, static_cast<std::ptrdiff_t>(f.size()));
    dir.queue.push_back(std::move(f));
    if (static_cast<int>(dir.queue.size()) > options_.queueLimit) {
        queued(to, -static_cast<std::ptrdiff_t>(dir.queue.front().size()));
        dir.queue.pop_front();
        ++dir.totals->dropped;
        // Told to slow down and sending on past the receiver's window: cut off.
        if (!pass(dir.overruns, options_.overrunBurst, options_.overrunsPerSecond)) {
            bad(p, "frames to " + to->name + " beyond its window, more than " +
                       std::to_string(static_cast<int>(options_.overrunsPerSecond)) + " a second");
            return;
        }
    }
    pump(l, d);
}

void Relay::ack(Peer* p, int slot) {
    // Frames that came to the slot on an earlier link were taken first:
    // their acknowledgements open no window of the link there now.
    if (int64_t& owed = p->acksOwed[static_cast<std::size_t>(slot)]; owed > 0) {
        --owed;
        return;
    }
    Link* l = p->slotTable[static_cast<std::size_t>(slot)].link;
    if (!l) return;
    // The acknowledging peer is the receiver of the other side's frames.
    const int d = 1 - sideOf(l, p);
    Direction& dir = l->dir[d];
    if (dir.inFlight > 0) {
        --dir.inFlight;
        p->flightTo -= dir.flight.front().size;
        dir.flight.pop_front();
    }
    pump(l, d);
}

void Relay::pump(Link* l, int d) {
    Direction& dir = l->dir[d];
    Peer* to = l->side[1 - d].peer;
    const int toSlot = l->side[1 - d].slot;
    LinkTotals& t = *dir.totals;
    while (dir.inFlight < options_.window && !dir.queue.empty()) {
        Bytes f = std::move(dir.queue.front());
        dir.queue.pop_front();
        queued(to, -static_cast<std::ptrdiff_t>(f.size()));
        ++dir.inFlight;
        dir.flight.push_back({f.size(), 0});
        to->flightTo += f.size();
        // Written whatever the peer's log allowance (link state changes of
        // a busy honest link can use it up, and this is the line that tells
        // a direction works): once per pair of names, within an allowance
        // of the sender's address of its own, so that fresh names from one
        // address cannot fill the log with it nor hide another's.
        if (t.frames == 0 &&
            pass(firstFrameGates_[addressGroup(l->side[d].peer->host)], options_.firstFrameBurst,
                 options_.firstFramesPerSecond) &&
            pass(allFirstFrames_, options_.firstFrameTotalBurst, options_.firstFramesTotalPerSecond))
            log("link " + l->side[d].peer->name + " -> " + to->name + ": first frame");
        ++t.frames;
        t.bytes += static_cast<int64_t>(f.size());
        send(to, relay::kFrame, relay::slotBody(static_cast<uint8_t>(toSlot), f));
        if (to->closing) return;  // the link went with it
        dir.flight.back().end = to->sentBytes;
    }
    checkState(l, d);
}

// The sender hears of its receiver's backlog through the slot's state.
void Relay::checkState(Link* l, int d) {
    Direction& dir = l->dir[d];
    const int backlog = dir.inFlight + static_cast<int>(dir.queue.size());
    uint8_t wanted = dir.state;
    if (dir.state == relay::kFull && backlog >= options_.slowAt) wanted = relay::kReduced;
    if (dir.state == relay::kReduced && backlog <= options_.fullAt) wanted = relay::kFull;
    if (wanted == dir.state) return;
    dir.state = wanted;
    const Side& from = l->side[d];
    note(from.peer, "link " + from.peer->name + " -> " + l->side[1 - d].peer->name + " state " + std::to_string(wanted) +
                        " (backlog " + std::to_string(backlog) + ")");
    sendSlot(from.peer, from.slot);
}

}  // namespace video_relay
