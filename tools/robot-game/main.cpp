// robot-game: plays whole games of four robot clients at a local table, one
// after another, and reports what happened.
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "robot_game.h"

namespace {

const char* const usage =
    "usage: robot-game [--games G] [--hands N] [--seed S] [--time-scale X] [--table DIR]\n"
    "                  [--build DIR] [--limit SECONDS] [--echo] [--keep-going] [--watch SEAT]\n"
    "                  [--video] [--restart-relay] [--late-answer SECONDS] [--cut-links N]\n"
    "                  [--cut-watcher N] [--cut-silent N] [--countdown-player]\n"
    "\n"
    "Lays out a local table in DIR (default: table-robots in the build folder),\n"
    "starts the table server, a stand-in hall per seat and four clients in robot\n"
    "mode, offscreen, and plays G games (default 1) of N hands (default 2), the\n"
    "first with seed S (default 1), the next with S+1 and so on. X is the\n"
    "clients' time scale (default 1, normal speed); the server's waits shrink\n"
    "with it, plus 3 s that do not, for a loaded machine. --echo prints the server's\n"
    "lines of each hand as they come.\n"
    "--watch SEAT (0 to 3) adds a watcher client of that seat, offscreen, which\n"
    "joins after a few discards of the first hand; the game then also needs the\n"
    "watcher shown the table in the middle of that hand, refused nothing and still\n"
    "there when the table closes (one more line per game: watcher of seat ...), and\n"
    "at the end of every hand it saw, the watched seat's hand shown face up as the\n"
    "server holds it and every seat's hand record as long as the server's.\n"
    "--late-answer SECONDS (with --watch): once a hand the watched seat answers its\n"
    "turn after a draw that many seconds late (its client is stopped meanwhile), past\n"
    "the watcher's own countdown; the game then also needs one such late answer.\n"
    "--video runs the video relay beside the server and gives every robot the\n"
    "test-pattern camera; a game then passes only if frames flowed both ways\n"
    "between every pair of seats (the relay's link lines follow the game line).\n"
    "--cut-links N cuts the first robot's link N times a game, at random points of\n"
    "hands (through a relay in this program): half of the cuts before or partway\n"
    "into a frame the server sent it, half before or partway into an answer it\n"
    "sent (a discard, a claim or pass, a dealer bet), lost with the link; the game\n"
    "then also needs every cut taken back by a reconnect\n"
    "and nothing played for that seat by the server's time-out (one more line per\n"
    "game: link cuts of robot1 ...).\n"
    "--cut-watcher N (with --watch) cuts the watcher's link N times a game in the same\n"
    "way, from the hand it is shown on; the game then also needs every cut taken\n"
    "back by a reconnect and, as always, the end of every hand it saw shown as the\n"
    "server has it (the watcher's line then counts the cuts).\n"
    "--cut-silent N cuts the first robot's link N times a game silently, in the middle\n"
    "of hands before the last (through the same relay): from a frame of play the\n"
    "server sent on, nothing is carried either way and nothing is closed, the bytes\n"
    "of both ends read and thrown away, as by a proxy whose path beyond died; the\n"
    "client must find the silence itself. The game then also needs every silent cut\n"
    "taken back by a reconnect, and time-outs of that seat only while its link\n"
    "carried nothing (the link cuts line then gives the silent cuts, the time from\n"
    "each to its reconnect's answer and those time-outs). It combines with --cut-links.\n"
    "--countdown-player runs the first robot's client (the one the cuts fall on) with\n"
    "robot mode off, as a person who never clicks: its own countdowns answer for it\n"
    "(the 8 s turn countdown, the dealer-bet prompt's, the 15 s ready countdown), so\n"
    "its answers come as late as a person's may; the checks are the same.\n"
    "--restart-relay (with --video) stops the relay once frames flowed between\n"
    "every pair (and, with --watch, the watcher is at the table) and starts it again\n"
    "on its port; the game then also needs frames between every pair of players\n"
    "again within 10 s of its return (one more line: relay restarted ...).\n"
    "\n"
    "After each game one line: game K: seed S, H hands, T s, frames IN in / OUT out,\n"
    "R refused, W time-outs (questions a robot left unanswered), and PASS or FAIL with the faults on the lines after it, then a line per client:\n"
    "its processor time over the game and its peak resident memory (from /proc). At the end:\n"
    "games played, frames exchanged, refusals, failures. The games stop at the first\n"
    "failure unless --keep-going. Exit status 0 when every game passed, 1 otherwise,\n"
    "2 for bad options.\n";

bool number(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end && *end == 0 && end != text;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int games = 1;
    bool keepGoing = false;
    robot_game::Options options;
    // The build folder is the one this program was built into (bin/..).
    std::string build = std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()).parent_path().string();
    std::string table;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        double v = 0;
        if (a == "--help" || a == "-h") {
            std::fputs(usage, stdout);
            return 0;
        } else if (a == "--echo") {
            options.echo = true;
        } else if (a == "--video") {
            options.video = true;
        } else if (a == "--countdown-player") {
            options.countdownPlayer = true;
        } else if (a == "--restart-relay") {
            options.restartRelay = true;
        } else if (a == "--keep-going") {
            keepGoing = true;
        } else if (a == "--table" && hasValue) {
            table = argv[++i];
        } else if (a == "--build" && hasValue) {
            build = argv[++i];
        } else if (a == "--watch" && hasValue && std::strlen(argv[i + 1]) == 1 && argv[i + 1][0] >= '0' &&
                   argv[i + 1][0] <= '3') {
            options.watchSeat = argv[++i][0] - '0';
        } else if (hasValue && number(argv[i + 1], v) && v > 0) {
            ++i;
            if (a == "--games" && v == static_cast<int>(v)) games = static_cast<int>(v);
            else if (a == "--hands" && v == static_cast<int>(v) && v <= 1000) options.hands = static_cast<int>(v);
            else if (a == "--seed" && v == static_cast<uint64_t>(v)) options.seed = static_cast<uint64_t>(v);
            else if (a == "--time-scale") options.timeScale = v;
            else if (a == "--limit") options.limitSeconds = v;
            else if (a == "--late-answer") options.lateAnswerSeconds = v;
            else if (a == "--cut-links" && v == static_cast<int>(v)) options.cutLinks = static_cast<int>(v);
            else if (a == "--cut-watcher" && v == static_cast<int>(v)) options.cutWatcher = static_cast<int>(v);
            else if (a == "--cut-silent" && v == static_cast<int>(v)) options.cutSilent = static_cast<int>(v);
            else {
                std::fputs(usage, stderr);
                return 2;
            }
        } else {
            std::fputs(usage, stderr);
            return 2;
        }
    }
    options.programs = robot_game::programsIn(build);
    options.tableDir = table.empty() ? build + "/table-robots" : table;

    long framesIn = 0, framesOut = 0, refusals = 0, timeouts = 0;
    int played = 0, failures = 0;
    const uint64_t firstSeed = options.seed;
    for (int g = 1; g <= games; ++g) {
        options.seed = firstSeed + static_cast<uint64_t>(g - 1);
        const robot_game::Outcome o = robot_game::play(options);
        ++played;
        framesIn += o.framesIn;
        framesOut += o.framesOut;
        refusals += static_cast<long>(o.refusals.size());
        timeouts += o.timeouts;
        std::printf("game %d: seed %llu, %d hands, %.1f s, frames %d in / %d out, %zu refused, %d time-outs, %s\n", g,
                    static_cast<unsigned long long>(options.seed), o.handsPlayed, o.seconds, o.framesIn,
                    o.framesOut, o.refusals.size(), o.timeouts, o.passed() ? "PASS" : "FAIL");
        if (o.watched) std::printf("%s\n", o.watcher.summary().c_str());
        if (options.cutLinks > 0 || options.cutSilent > 0) std::printf("%s\n", o.cuts.summary().c_str());
        if (!o.relayRestart.empty()) std::printf("%s\n", o.relayRestart.c_str());
        for (const std::string& line : o.linkLines) std::printf("  %s\n", line.c_str());
        for (const auto& u : o.usage)
            std::printf("  %s: CPU %.2f s, peak memory %.1f MB\n", u.name.c_str(), u.cpuSeconds, u.peakKilobytes / 1024.0);
        if (!o.passed()) {
            ++failures;
            std::fputs(o.report().c_str(), stdout);
        }
        std::fflush(stdout);
        if (!o.passed() && !keepGoing) break;
    }
    std::printf("games played %d, frames exchanged %ld (%ld in, %ld out), refusals %ld, time-outs %ld, failures %d\n",
                played, framesIn + framesOut, framesIn, framesOut, refusals, timeouts, failures);
    return failures == 0 ? 0 : 1;
}
