// video-relay --port P [--log FILE] [--idle-timeout MS]
//
// Prints "listening P" once it listens (P is the port it got; --port 0 lets
// the system choose). On SIGTERM or SIGINT it prints one line per direction
// of a link that carried frames, "link A -> B: N frames, B bytes, D dropped"
// (the totals of links closed long ago summed up in a last line, "links of
// N more directions, closed: ..."), and exits with status 0.
// --idle-timeout MS: how long a logged-in peer may send nothing before it is
// dropped (tests shorten it).
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include "relay.h"

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char c = 1;
    [[maybe_unused]] ssize_t n = ::write(signalPipe[1], &c, 1);
}

int usage(const std::string& error) {
    std::fprintf(stderr, "video-relay: %s\nusage: video-relay --port P [--log FILE] [--idle-timeout MS]\n", error.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    video_relay::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--port" || a == "--log" || a == "--idle-timeout") && i + 1 >= argc) return usage(a + " needs a value");
        if (a == "--port") {
            char* end = nullptr;
            const long port = std::strtol(argv[++i], &end, 10);
            if (!end || *end != 0 || port < 0 || port > 65535) return usage("bad port " + std::string(argv[i]));
            options.port = static_cast<int>(port);
        } else if (a == "--idle-timeout") {
            char* end = nullptr;
            const long ms = std::strtol(argv[++i], &end, 10);
            if (!end || *end != 0 || ms < 100 || ms > 3600000) return usage("bad idle time-out " + std::string(argv[i]));
            options.idleTimeoutMs = static_cast<int>(ms);
        } else if (a == "--log") {
            options.logFile = argv[++i];
        } else if (a == "--help" || a == "-h") {
            std::printf("usage: video-relay --port P [--log FILE] [--idle-timeout MS]\n");
            return 0;
        } else {
            return usage("unknown argument " + a);
        }
    }

    // As many file handles as the system lets this process have: the
    // relay takes connections up to what they allow.
    struct rlimit files {};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }

    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return usage("no signal pipe");
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    video_relay::Relay relay(options);
    if (!relay.listen()) return 1;
    std::printf("listening %u\n", static_cast<unsigned>(relay.port()));
    std::fflush(stdout);

    QSocketNotifier notifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        char c;
        [[maybe_unused]] ssize_t n = ::read(signalPipe[0], &c, 1);
        for (const std::string& line : relay.linkLines()) std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        relay.log("stopped by a signal");
        QCoreApplication::exit(0);
    });
    return app.exec();
}
