#include "platform/hall_link.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

#include "platform/failure.h"

namespace platform::hall {

namespace {

constexpr int defaultAnswerTimeout = 5000;
constexpr size_t messageSize = 12;
constexpr size_t answerSize = 4;

struct LinkState {
    int answerTimeout = defaultAnswerTimeout;
    WindowHandle nextHandle = 0x10;
    std::map<std::string, WindowHandle> handleOfPath;
    std::map<WindowHandle, std::string> pathOfHandle;
    std::map<std::string, Window*> localWindows;  // by socket path
    uint64_t lastStamp = 0;
};

// Never destroyed: windows unregister here when they go, and windows held by
// statics (the forms) go in the exit handlers, in whatever order those run.
LinkState& link() {
    static LinkState& s = *new LinkState;
    return s;
}

WindowHandle handleFor(const std::string& path) {
    LinkState& s = link();
    auto it = s.handleOfPath.find(path);
    if (it != s.handleOfPath.end()) return it->second;
    WindowHandle h = s.nextHandle++;
    s.handleOfPath[path] = h;
    s.pathOfHandle[h] = path;
    return h;
}

std::string folderPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    if (runtime && *runtime && ::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode)) return std::string(runtime) + "/dorvana-windows";
    return "/tmp/dorvana-windows-" + std::to_string(::getuid());
}

// Creates the folder, private to the user; refuses one that someone else
// owns (a shared /tmp).
bool ensureFolder(const std::string& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

// The start of the socket names of every window with this title.
std::string titleKey(const std::string& title) {
    QByteArray hash = QCryptographicHash::hash(QByteArray(title.data(), static_cast<qsizetype>(title.size())), QCryptographicHash::Sha256);
    return hash.toHex().left(24).toStdString() + "-";
}

uint64_t registrationStamp() {
    timespec ts {};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    uint64_t now = static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
    LinkState& s = link();
    if (now <= s.lastStamp) now = s.lastStamp + 1;
    s.lastStamp = now;
    return now;
}

pid_t ownerOf(const std::string& name) {
    size_t dash = name.rfind('-');
    if (dash == std::string::npos) return 0;
    return static_cast<pid_t>(std::atol(name.c_str() + dash + 1));
}

bool processGone(pid_t pid) { return pid <= 0 || (::kill(pid, 0) != 0 && errno == ESRCH); }

bool fillAddress(const std::string& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size());
    return true;
}

enum class Probe { Live, Gone };

// Whether a window listens on the socket, without waiting: a listener whose
// queue is full is busy, not gone.
Probe probe(const std::string& path) {
    sockaddr_un addr {};
    if (!fillAddress(path, addr)) return Probe::Gone;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return Probe::Gone;
    int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    int err = errno;
    ::close(fd);
    if (rc == 0 || err == EAGAIN || err == EINPROGRESS) return Probe::Live;
    return Probe::Gone;
}

// A socket file whose process has ended is cleared away; one whose process
// still runs may be a window between binding and listening, and stays.
void clearIfStale(const std::string& folder, const std::string& name) {
    if (processGone(ownerOf(name))) ::unlink((folder + "/" + name).c_str());
}

// Clears away the sockets of every process that has ended (an immediate
// end or a crash leaves its socket file behind).
void sweep(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(dir)) {
            if (e->d_name[0] != '.') names.emplace_back(e->d_name);
        }
        ::closedir(dir);
    }
    for (const std::string& name : names) clearIfStale(folder, name);
}

// Connects with the sends and receives bounded by the answer time; -1 when
// nothing listens.
int connectTo(const std::string& path, int timeoutMs) {
    sockaddr_un addr {};
    if (!fillAddress(path, addr)) return -1;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    timeval tv {timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void putInt32(unsigned char* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(v >> (8 * i));
}

uint32_t getInt32(const unsigned char* in) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(in[i]) << (8 * i);
    return v;
}

bool writeMessage(int fd, uint32_t code, int32_t wParam, int32_t lParam) {
    unsigned char msg[messageSize];
    putInt32(msg, code);
    putInt32(msg + 4, static_cast<uint32_t>(wParam));
    putInt32(msg + 8, static_cast<uint32_t>(lParam));
    size_t done = 0;
    while (done < messageSize) {
        ssize_t n = ::send(fd, msg + done, messageSize - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Waits for the 4-byte answer until the deadline; nothing when the window
// closed the connection or stayed silent.
std::optional<int32_t> readAnswer(int fd, int timeoutMs) {
    unsigned char answer[answerSize];
    size_t got = 0;
    timespec start {};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    while (got < answerSize) {
        timespec now {};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        long elapsed = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
        if (elapsed >= timeoutMs) return std::nullopt;
        pollfd p {fd, POLLIN, 0};
        int rc = ::poll(&p, 1, static_cast<int>(timeoutMs - elapsed));
        if (rc < 0 && errno == EINTR) continue;
        if (rc <= 0) return std::nullopt;
        ssize_t n = ::recv(fd, answer + got, answerSize - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        got += static_cast<size_t>(n);
    }
    return static_cast<int32_t>(getInt32(answer));
}

}  // namespace

std::string windowFolder() {
    std::string folder = folderPath();
    ensureFolder(folder);
    return folder;
}

void setAnswerTimeoutMilliseconds(int milliseconds) { link().answerTimeout = milliseconds > 0 ? milliseconds : defaultAnswerTimeout; }
int answerTimeoutMilliseconds() { return link().answerTimeout; }

namespace {

// The newest live window with this title, of the one process when pid > 0.
WindowHandle lookUp(const std::string& title, int64_t pid) {
    if (title.empty()) return 0;
    std::string folder = folderPath();
    std::string key = titleKey(title);
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(dir)) {
            if (std::strncmp(e->d_name, key.c_str(), key.size()) == 0) names.emplace_back(e->d_name);
        }
        ::closedir(dir);
    }
    // Newest registration first: the names carry a fixed-width time stamp.
    std::sort(names.begin(), names.end(), std::greater<>());
    for (const std::string& name : names) {
        std::string path = folder + "/" + name;
        if (pid > 0 && ownerOf(name) != pid) continue;
        if (link().localWindows.count(path) || probe(path) == Probe::Live) return handleFor(path);
        clearIfStale(folder, name);
    }
    return 0;
}

}  // namespace

WindowHandle findWindow(const std::string& title) { return lookUp(title, 0); }

WindowHandle findWindowOfProcess(const std::string& title, int64_t processId) {
    return processId > 0 ? lookUp(title, processId) : 0;
}

bool postMessage(WindowHandle window, uint32_t code, int32_t wParam, int32_t lParam) {
    auto it = link().pathOfHandle.find(window);
    if (it == link().pathOfHandle.end()) return false;
    int fd = connectTo(it->second, link().answerTimeout);
    if (fd < 0) return false;
    bool ok = writeMessage(fd, code, wParam, lParam);
    ::close(fd);
    return ok;
}

std::optional<int32_t> sendMessage(WindowHandle window, uint32_t code, int32_t wParam, int32_t lParam) {
    auto it = link().pathOfHandle.find(window);
    if (it == link().pathOfHandle.end()) return std::nullopt;
    auto local = link().localWindows.find(it->second);
    if (local != link().localWindows.end()) return callWindowProc(local->second->windowProc(), window, code, wParam, lParam);
    int timeout = link().answerTimeout;
    int fd = connectTo(it->second, timeout);
    if (fd < 0) return std::nullopt;
    std::optional<int32_t> answer;
    if (writeMessage(fd, code, wParam, lParam)) answer = readAnswer(fd, timeout);
    ::close(fd);
    return answer;
}

int32_t callWindowProc(const WindowProc& proc, WindowHandle window, uint32_t code, int32_t wParam, int32_t lParam) {
    return proc ? proc(window, code, wParam, lParam) : 0;
}

// The receiving side. Each message comes on a connection of its own; they
// are handled in the order the connections were accepted, which is the
// order they were sent in. A connection that closes without a whole
// message (a lookup's probe) is dropped.
struct Window::Impl {
    Window& owner;
    std::string title;
    std::string path;
    WindowHandle handle = 0;
    WindowProc proc;
    QLocalServer* server = nullptr;
    struct Incoming {
        QPointer<QLocalSocket> socket;
        QByteArray bytes;
    };
    std::deque<Incoming> incoming;
    // Lets pump() see that a window procedure destroyed its own window.
    std::shared_ptr<int> alive = std::make_shared<int>(0);

    explicit Impl(Window& w) : owner(w) {}
    ~Impl() { stop(); }

    void stop() {
        if (!path.empty()) link().localWindows.erase(path);
        for (Incoming& in : incoming) {
            if (QLocalSocket* s = in.socket.data()) {
                QObject::disconnect(s, nullptr, nullptr, nullptr);
                s->abort();
                s->deleteLater();
            }
        }
        incoming.clear();
        if (server) {
            QObject::disconnect(server, nullptr, nullptr, nullptr);
            server->close();  // removes the socket file
            server->deleteLater();
            server = nullptr;
        }
        path.clear();
        handle = 0;
    }

    bool start(const std::string& newTitle) {
        stop();
        title = newTitle;
        if (title.empty()) return true;
        std::string folder = folderPath();
        if (!ensureFolder(folder)) return false;
        sweep(folder);
        char stamp[17];
        std::snprintf(stamp, sizeof stamp, "%016llx", static_cast<unsigned long long>(registrationStamp()));
        std::string name = titleKey(title) + stamp + "-" + std::to_string(::getpid());
        std::string full = folder + "/" + name;
        sockaddr_un addr {};
        if (!fillAddress(full, addr)) return false;
        server = new QLocalServer();
        server->setSocketOptions(QLocalServer::UserAccessOption);
        if (!server->listen(QString::fromStdString(full))) {
            delete server;
            server = nullptr;
            return false;
        }
        path = full;
        handle = handleFor(path);
        link().localWindows[path] = &owner;
        QObject::connect(server, &QLocalServer::newConnection, server, [this] { accept(); });
        return true;
    }

    void accept() {
        while (server && server->hasPendingConnections()) {
            QLocalSocket* s = server->nextPendingConnection();
            if (!s) break;
            incoming.push_back({s, {}});
            QObject::connect(s, &QLocalSocket::readyRead, s, [this] { pump(); });
            QObject::connect(s, &QLocalSocket::disconnected, s, [this] { pump(); });
        }
        pump();
    }

    // Handles every whole message that is due. A window procedure may wait
    // while handling events, so a later message can be handled inside it:
    // each entry leaves the queue before its procedure runs.
    void pump() {
        for (;;) {
            bool handled = false;
            for (auto it = incoming.begin(); it != incoming.end();) {
                QLocalSocket* s = it->socket.data();
                if (s && it->bytes.size() < static_cast<qsizetype>(messageSize)) it->bytes += s->read(static_cast<qint64>(messageSize) - it->bytes.size());
                if (it->bytes.size() >= static_cast<qsizetype>(messageSize)) {
                    Incoming in = std::move(*it);
                    incoming.erase(it);
                    std::weak_ptr<int> stillAlive = alive;
                    deliver(in);
                    if (stillAlive.expired()) return;
                    handled = true;
                    break;  // the queue may have changed meanwhile
                }
                if (!s || s->state() != QLocalSocket::ConnectedState) {
                    if (s) s->deleteLater();
                    it = incoming.erase(it);
                    continue;
                }
                ++it;
            }
            if (!handled) return;
        }
    }

    void deliver(Incoming& in) {
        const auto* b = reinterpret_cast<const unsigned char*>(in.bytes.constData());
        uint32_t code = getInt32(b);
        auto wParam = static_cast<int32_t>(getInt32(b + 4));
        auto lParam = static_cast<int32_t>(getInt32(b + 8));
        int32_t result = 0;
        WindowHandle self = handle;
        WindowProc current = proc;  // the procedure may replace itself
        guardEvent([&] { result = callWindowProc(current, self, code, wParam, lParam); });
        QLocalSocket* s = in.socket.data();
        if (!s) return;
        QObject::disconnect(s, nullptr, nullptr, nullptr);
        if (s->state() == QLocalSocket::ConnectedState) {
            unsigned char answer[answerSize];
            putInt32(answer, static_cast<uint32_t>(result));
            s->write(reinterpret_cast<const char*>(answer), answerSize);
            s->flush();
            s->disconnectFromServer();
        }
        s->deleteLater();
    }
};

Window::Window() : impl_(std::make_unique<Impl>(*this)) {}

Window::Window(const std::string& title) : Window() {
    if (!setTitle(title)) fail(FailureKind::Device, "cannot make a window findable by its title");
}

Window::~Window() = default;

bool Window::setTitle(const std::string& title) {
    if (title == impl_->title && (title.empty() || impl_->server)) return true;
    return impl_->start(title);
}

const std::string& Window::title() const { return impl_->title; }
WindowHandle Window::handle() const { return impl_->handle; }

WindowProc Window::setWindowProc(WindowProc proc) {
    WindowProc previous = std::move(impl_->proc);
    impl_->proc = std::move(proc);
    return previous;
}

const WindowProc& Window::windowProc() const { return impl_->proc; }

}  // namespace platform::hall
