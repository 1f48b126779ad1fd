// A stand-in for the game hall: it owns a window that the client finds by
// its title, starts the client with its command line, prints what the client
// tells it, answers the client's restore and minimise commands, and posts
// the client the codes it reads from its standard input.
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QSocketNotifier>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/failure.h"
#include "platform/hall_link.h"

namespace {

const char* const usage =
    "usage: hall [--title TITLE] -- PROGRAM ARGUMENT\n"
    "\n"
    "Registers a window titled TITLE (\"Vantor山庄\" by default) that the client\n"
    "finds by its title, then starts PROGRAM with the one ARGUMENT (the client's\n"
    "command line of thirteen \"$\"-ended fields). PROGRAM's standard output and\n"
    "error pass straight through. The hall ends when PROGRAM ends, with PROGRAM's\n"
    "exit status (128 + the signal's number when a signal ended it, which the hall\n"
    "also names on its standard error).\n"
    "\n"
    "Standard output: one line, flushed at once, for everything the client sends,\n"
    "each after a time stamp (HH:MM:SS.mmm):\n"
    "  received 0x16      a code the client posted (0x16 connecting, 0x303 seated,\n"
    "                     0x400 free, 0x455 hand started, 0x465 busy,\n"
    "                     0x466 reconnecting)\n"
    "  restore            the client restored the hall window (answered at once)\n"
    "  minimise           the client minimised the hall window (answered at once)\n"
    "\n"
    "Standard input: one command a line:\n"
    "  post CODE          posts CODE (0x465, or decimal) to the client's window:\n"
    "                     0x465 asks whether a hand is in progress, 0x303 asks the\n"
    "                     client to leave unless busy, 0x400 to leave now, 0x16 to\n"
    "                     connect again\n"
    "  quit               ends the hall at once, and with it the window the client\n"
    "                     looks for; PROGRAM is left running and finds the hall gone\n"
    "\n"
    "The client's window is the one titled with the client's caption: field 13 of\n"
    "ARGUMENT when field 11 is 1 (robot mode), else \"korvet\"; a window of PROGRAM's\n"
    "own process is preferred when several have that title.\n";

void say(const std::string& what) {
    const std::string stamp = QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")).toStdString();
    std::fprintf(stdout, "%s %s\n", stamp.c_str(), what.c_str());
    std::fflush(stdout);
}

std::string hex(uint32_t code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", code);
    return text;
}

// The caption the client gives its main window for this command line.
std::string clientCaption(const std::string& line) {
    std::string rest = line;
    while (!rest.empty() && rest.front() == ' ') rest.erase(rest.begin());
    while (!rest.empty() && rest.back() == ' ') rest.pop_back();
    std::string fields[14];
    for (int i = 1; i <= 13; ++i) {
        std::size_t end = rest.find('$');
        if (end == std::string::npos) break;
        fields[i] = rest.substr(0, end);
        rest = rest.substr(end + 1);
    }
    const bool robot = !fields[11].empty() && std::strtod(fields[11].c_str(), nullptr) == 1.0;
    return robot ? fields[13] : "korvet";
}

}  // namespace

int main(int argc, char** argv) {
    std::string title = "Vantor山庄";
    int at = 1;
    for (; at < argc; ++at) {
        const std::string a = argv[at];
        if (a == "--help" || a == "-h") {
            std::fputs(usage, stdout);
            return 0;
        }
        if (a == "--title" && at + 1 < argc) {
            title = argv[++at];
        } else if (a == "--") {
            ++at;
            break;
        } else {
            std::fputs(usage, stderr);
            return 2;
        }
    }
    if (argc - at != 2) {
        std::fputs(usage, stderr);
        return 2;
    }
    const std::string program = argv[at];
    const std::string argument = argv[at + 1];
    const std::string caption = clientCaption(argument);

    QCoreApplication app(argc, argv);

    platform::hall::Window window;
    if (!window.setTitle(title)) {
        std::fprintf(stderr, "hall: cannot register a window titled %s\n", title.c_str());
        return 1;
    }
    window.setWindowProc([](platform::hall::WindowHandle, uint32_t code, int32_t wParam, int32_t) -> int32_t {
        if (code == platform::hall::WM_SYSCOMMAND && wParam == platform::hall::SC_RESTORE) say("restore");
        else if (code == platform::hall::WM_SYSCOMMAND && wParam == platform::hall::SC_MINIMIZE) say("minimise");
        else say("received " + hex(code));
        return 0;
    });

    QProcess client;
    client.setProcessChannelMode(QProcess::ForwardedChannels);
    client.setProgram(QString::fromStdString(program));
    client.setArguments({QString::fromStdString(argument)});
    QObject::connect(&client, &QProcess::finished, &app, [&](int status, QProcess::ExitStatus how) {
        if (how == QProcess::NormalExit) return app.exit(status);
        // Ended by a signal: Qt's exit code is then the signal's number (SIGKILL
        // when it gives none), named here so that a player ended by SIGKILL,
        // SIGPIPE or SIGSEGV can be told apart; the status is the shell's.
        const int signal = status > 0 && status < 128 ? status : 9;
        std::fprintf(stderr, "hall: %s ended by signal %d\n", program.c_str(), signal);
        app.exit(128 + signal);
    });
    QObject::connect(&client, &QProcess::errorOccurred, &app, [&](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart) return;
        std::fprintf(stderr, "hall: cannot start %s\n", program.c_str());
        app.exit(127);
    });

    // Commands from standard input, a line at a time.
    std::string pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[512];
        ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false);  // no more commands; the hall goes on
            return;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (words.isEmpty()) continue;
            if (words[0] == QLatin1String("quit")) {
                window.setTitle("");
                // The client is not ended with the hall: it is left to find the hall gone.
                platform::exitAtOnce(0);
            }
            bool ok = false;
            const uint32_t code = words.size() == 2 ? words[1].toUInt(&ok, 0) : 0;
            if (words[0] != QLatin1String("post") || !ok) {
                std::fprintf(stderr, "hall: unknown command: %s\n", line.c_str());
                continue;
            }
            const auto pid = static_cast<int64_t>(client.processId());
            platform::hall::WindowHandle target = platform::hall::findWindowOfProcess(caption, pid);
            if (target == 0) target = platform::hall::findWindow(caption);
            if (target == 0 || !platform::hall::postMessage(target, code)) {
                std::fprintf(stderr, "hall: no client window titled %s\n", caption.c_str());
            }
        }
    });

    client.start();
    client.closeWriteChannel();  // the hall's own input holds its commands
    return app.exec();
}
