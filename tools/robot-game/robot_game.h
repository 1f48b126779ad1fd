// A robot game: a local table laid out as a hall installs it (a program
// folder per seat beside the shared sound folders), the table server, one
// stand-in hall per seat and four clients in robot mode (the first, if asked,
// a player who lets its countdowns answer), offscreen. It plays
// one whole game and checks it afterwards from the server's output and log
// and from the results file each client left in its program folder.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace robot_game {

// The programs a table needs.
struct Programs {
    std::string client;  // dorvana
    std::string hall;    // tools/hall
    std::string server;  // table-server
    std::string sounds;  // the folder holding music/ and mj/ (may be missing)
    std::string relay;   // video-relay
};

// Where a build puts them: bin/, tools/hall/, sounds/common.
Programs programsIn(const std::string& buildDir);

struct Options {
    Programs programs;
    std::string tableDir;      // laid out afresh: seat1..seat4, common, server.log
    int hands = 2;
    uint64_t seed = 1;
    double timeScale = 1.0;    // the clients' DORVANA_TIME_SCALE; the server's waits shrink with it
    double limitSeconds = 0;   // wall-clock limit of the game; 0 picks one from hands and time scale
    // The wall-clock seconds the server's waits have beyond their scaled
    // defaults, which no time scale shrinks (drawing, starting processes, a
    // busy machine's scheduling).
    double loadMarginSeconds = 3.0;
    bool echo = false;         // print the server's lines (hands, refusals) as they come
    bool video = false;        // run the video relay; the robots get the test-pattern camera
    int watchSeat = -1;        // 0..3: a watcher client of that seat joins during the first hand
    int watchAfterDiscards = 4;  // ... once this many tiles of it have been discarded
    // With a watcher: the watched seat answers one turn a hand this many
    // seconds late (its client is stopped meanwhile), past the watcher's own
    // countdown; 0 for never.
    double lateAnswerSeconds = 0;
    int cutLinks = 0;          // cut the first robot's link this many times at random points of hands
    int cutWatcher = 0;        // with a watcher: cut its link this many times at random points of hands
    // Cut the first robot's link this many times silently, in the middle of
    // hands before the last: from a frame of play on, nothing is carried
    // either way and nothing is closed (as a proxy whose path beyond died).
    int cutSilent = 0;
    // The first robot's client (the one the cuts fall on) runs with robot
    // mode off, as a person who never clicks: its own countdowns answer for
    // it (the 8 s turn countdown, the dealer-bet prompt's, the 15 s ready
    // countdown).
    bool countdownPlayer = false;
    bool restartRelay = false;   // with video: once frames flowed between every pair (and a watcher is at the table), restart the relay
};

// What became of the link cuts (Options::cutLinks): the first robot's client
// reaches the server through a relay in this program, which cuts the link
// in the middle of hands, just before (or partway into) a frame the server
// sent it, so that frame and whatever followed are lost with the link; or,
// for half of the cuts, just before (or partway into) an answer the client
// sent (a discard, a claim or pass, a dealer bet), lost with the link.
struct CutOutcome {
    int wanted = 0;
    int made = 0;            // links cut
    int partial = 0;         // of those, cut partway into a frame
    int answers = 0;         // of those, cut on an answer of the client's
    int answersPartial = 0;  // ... partway into it
    std::map<std::string, int> lost;  // what the cut frames were: "own draw", "discard", ...
    int reconnected = 0;     // reconnects the server took back (its log)
    std::vector<double> delays;  // seconds from each link's loss to its reconnect, at the server
    int resent = 0;          // frames the server sent again after them
    int askedAgain = 0;      // questions the server asked the seat again after them
    int timeouts = 0;        // questions to the cut seat the server stopped waiting for
    // Silent cuts (Options::cutSilent), counted in made as well: the link
    // carries nothing more either way and nothing is closed; the client
    // must find the silence and reconnect by itself.
    int silentWanted = 0;
    int silent = 0;                    // silent cuts made
    std::vector<int> silentTokens;     // the session token of each one's first frame not carried
    std::vector<double> silentDelays;  // seconds from each to the reconnect's answer passing back
    std::vector<double> silentClosed;  // seconds from each to the client's closing its end of the link
    int silentTimeouts = 0;  // questions the server stopped waiting for while the seat's link carried nothing
    std::vector<std::string> faults;
    std::string summary() const;  // one line for the game's report
};

// What became of the watcher (Options::watchSeat).
struct WatcherOutcome {
    int seat = -1;
    bool started = false;    // its client was started during the game
    std::string joined;      // the server's note of the table it was shown: "in hand 1 after 5 discards, ..."
    int framesShown = 0;     // frames the server sent it
    int framesSent = 0;      // frames it sent
    int refused = 0;         // of those, refused by the server
    int lateAnswers = 0;     // turns the watched seat answered late (Options::lateAnswerSeconds)
    int handsChecked = 0;    // hands whose end it showed as the server had it
    // Options::cutWatcher: its link cut through a relay as the first robot's
    // is (from the first hand it saw dealt), each cut to be taken back by a
    // reconnect (reconnected and resent from the server's log).
    CutOutcome cuts;
    std::vector<std::string> faults;
    std::string summary() const;  // one line for the game's report
};

struct Outcome {
    bool ended = false;        // the server ended the game within the limit, with status 0
    int serverExit = -1;
    double seconds = 0;        // from the server's start to its end
    int handsPlayed = 0;
    int framesIn = 0;          // frames the server received
    int framesOut = 0;         // frames the server sent
    int timeouts = 0;          // questions the server stopped waiting for (a seat that did not answer)
    std::vector<std::string> handLines;  // the server's lines of each hand
    std::vector<std::string> refusals;   // the server's "refused:" lines
    std::vector<std::string> gridFaults;     // client frames off the 272-byte grid
    std::vector<std::string> resultFaults;   // results files that disagree with the settlement
    std::vector<std::string> clientFaults;   // clients that ended before the game did
    std::vector<std::string> linkLines;      // with video: the relay's totals, "link A -> B: ..."
    std::vector<std::string> videoFaults;    // with video: pairs of seats between which no frame flowed
    std::string relayRestart;                // with restartRelay: when, and how soon frames flowed again
    bool watched = false;
    WatcherOutcome watcher;
    CutOutcome cuts;
    // Each client's use of the machine over the game, from /proc just before
    // it is ended: processor time (user and system) and peak resident memory.
    struct Usage {
        std::string name;
        double cpuSeconds = 0;
        long peakKilobytes = 0;
    };
    std::vector<Usage> usage;
    bool passed() const {
        return ended && refusals.empty() && gridFaults.empty() && resultFaults.empty() && clientFaults.empty() &&
               videoFaults.empty() && watcher.faults.empty() && cuts.faults.empty();
    }
    std::string report() const;  // every fault, one a line
};

// Makes tableDir afresh: seatN/dorvana (a hard link of the client, or a
// copy), seatN/chat.ini when chatIni is given, common/music and common/mj
// (links to the built sounds). Returns false with a reason on failure.
bool layOutTable(const std::string& tableDir, const Programs& programs, const std::string& chatIni, std::string& error);

// Plays one game; needs a QCoreApplication. Every process it starts is ended
// before it returns.
Outcome play(const Options& options);

// A process's processor time (user and system, seconds) and peak resident
// memory (kB) from /proc; false when it is gone.
bool processUsage(long pid, double& cpuSeconds, long& peakKilobytes);

// The checks of play(), on their own, for what a finished game left behind.
// seats: the seat folders in order, login names robot1..robot4.
void checkServerLog(const std::string& logFile, Outcome& outcome);
// With video: every ordered pair of the names must have a link line with
// at least one frame.
void checkVideoLinks(const std::vector<std::string>& names, Outcome& outcome);
// How long after the relay's last start (its "listening on port" line) each
// direction carried its first frame, from the relay's log: seconds by
// (sender, receiver).
std::map<std::pair<std::string, std::string>, double> firstFramesAfterStart(const std::string& relayLog);
// With restartRelay: every ordered pair of the names must have carried a
// frame again within withinSeconds of the relay's return.
void checkRelayReturn(const std::string& relayLog, const std::vector<std::string>& names, double withinSeconds,
                      Outcome& outcome);
// firstSection: the hand number under which a client keeps the game's first
// hand (a watcher who joined during it never saw it start, and counts it 0).
void checkResultsFiles(const std::vector<std::string>& seatDirs, const std::vector<std::string>& names,
                       Outcome& outcome, int firstSection = 1);
// The watcher's part of the server's log: that it was shown the table in
// the middle of the first hand, was refused nothing and stayed connected
// until the table closed, or came back by a reconnect whenever its link was
// lost (with outcome.watcher.cuts.wanted, every cut made and taken back).
// name: its login name. (Its results file is checked by play(), with
// checkResultsFiles.)
void checkWatcherLog(const std::string& logFile, const std::string& name, Outcome& outcome);
// The end of every hand the watcher showed against the server's own state:
// the watched seat's revealed tiles (all face up) and the number of tiles in
// each seat's hand record, from the watcher's debug log in watcherDir and
// the server's "revealed seat" lines; from the hand it was shown on.
void checkWatchedHands(const std::string& logFile, const std::string& watcherDir, Outcome& outcome);
// The cut seat's part of the server's log: each cut taken back by a
// reconnect, and nothing played for the seat by time-out, but while its link
// carried nothing after a silent cut (from the frame whose token the cut
// noted to the reconnect). name: its login name; outcome.cuts.made and
// silentTokens: the cuts made.
void checkCutSeatLog(const std::string& logFile, const std::string& name, Outcome& outcome);

}  // namespace robot_game
