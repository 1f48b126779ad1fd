// A whole game of two hands at a local table: the table server, a stand-in
// hall per seat and four clients in robot mode, offscreen, with the clock
// running fast. The game must end cleanly; every frame a client sent must
// sit on the 272-byte grid; the server must have refused nothing (so each
// client kept its hand as the server dealt it, or its robot would have
// discarded or claimed what it does not hold); and each client's results
// file must agree with the server's settlement of every hand.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "robot_game.h"
#include "robot_table.h"

namespace {

// From the server's log: the seconds from each turn or claim offer to the
// seat seated under `name` to its answer (its next discard or operation in).
// A question that a reconnect came between, or that the server played by
// its time-out, counts for nothing; frames sent again are no questions.
std::vector<double> answerSeconds(const std::string& logFile, const std::string& name) {
    std::ifstream in(logFile);
    std::vector<double> took;
    std::string seat, line;
    long long asked = -1;
    int resent = 0;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        long long ms = 0;
        std::string what, a, b, c;
        words >> ms >> what >> a >> b >> c;
        if (what == "seated" && b == name) seat = a;
        if (seat.empty()) continue;
        if (what == "reconnected" && a == seat + ":") {
            resent = std::atoi(b.c_str());
            asked = -1;
        }
        if (what == "time-out:") asked = -1;
        if (what == "out" && b == seat && resent > 0) {
            --resent;
        } else if (what == "out" && b == seat && c.rfind("TURN(", 0) == 0) {
            asked = ms;
        } else if (what == "in" && b == seat && asked >= 0 &&
                   (c.rfind("DISCARD(", 0) == 0 || c.rfind("OPERATION(", 0) == 0)) {
            took.push_back((ms - asked) / 1000.0);
            asked = -1;
        }
    }
    return took;
}

TEST(RobotGame, FourRobotsPlayTwoHandsThatAgreeWithTheServer) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    robot_game::Options options = robot_table::Options(dir, 2, 7);

    const robot_game::Outcome o = robot_game::play(options);
    const std::string lines = robot_table::HandLines(o);
    EXPECT_TRUE(o.ended) << o.report() << lines;
    EXPECT_EQ(o.handsPlayed, 2) << lines;
    EXPECT_TRUE(o.refusals.empty()) << o.report();
    EXPECT_TRUE(o.gridFaults.empty()) << o.report();
    EXPECT_TRUE(o.resultFaults.empty()) << o.report() << lines;
    EXPECT_TRUE(o.clientFaults.empty()) << o.report();
    EXPECT_GT(o.framesIn, 0);
    // Not a failure of the game, but a robot that leaves a question to the
    // server's time-out is worth a look.
    if (o.timeouts > 0) std::printf("the server stopped waiting for an answer %d times\n", o.timeouts);
    if (!o.passed()) dir.setAutoRemove(false);  // the seats' logs and the server's log stay for a look
}

// The same table with a watcher of seat 2, a client of its own started
// after a few discards of the first hand: the server shows it the table in
// the middle of that hand, and it follows the game to the end. It must not
// end early, must send nothing the server refuses (a watcher plays
// nothing), must still be there when the table closes, and its results file
// must hold every hand's settlement as its seat saw it.
TEST(RobotGame, AWatcherJoinsDuringTheFirstHandAndFollowsTheGameToItsEnd) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Seed 3: its second hand gives a seat four flowers, more than a hand row holds when each adds a slot.
    robot_game::Options options = robot_table::Options(dir, 2, 3);
    options.watchSeat = 2;
    // Once a hand the watched seat answers long after the watcher's countdown
    // for it has run out: the watcher must not play for it meanwhile.
    options.lateAnswerSeconds = 2;

    const robot_game::Outcome o = robot_game::play(options);
    const std::string lines = robot_table::HandLines(o);
    EXPECT_TRUE(o.ended) << o.report() << lines;
    EXPECT_EQ(o.handsPlayed, 2) << lines;
    ASSERT_TRUE(o.watched);
    EXPECT_TRUE(o.watcher.started);
    EXPECT_EQ(o.watcher.joined.rfind("in hand 1 after ", 0), 0u) << o.watcher.summary();
    EXPECT_GT(o.watcher.framesShown, 10) << "more than the login and the snapshot";
    EXPECT_EQ(o.watcher.refused, 0);
    EXPECT_GE(o.watcher.lateAnswers, 1) << o.watcher.summary();
    EXPECT_EQ(o.watcher.handsChecked, 2) << "every hand's end shown as the server had it: " << o.report();
    EXPECT_TRUE(o.watcher.faults.empty()) << o.report();
    EXPECT_TRUE(o.passed()) << o.report() << lines;
    std::printf("%s\n", o.watcher.summary().c_str());
    if (!o.passed()) dir.setAutoRemove(false);
}

// The same table with the watcher's link cut a few times in the middle of
// hands, before or partway into a frame the server sent it: each time its
// client reconnects with the token of the last frame it took in, the server
// sends again what it missed, and its table goes on with the hand: the end
// of every hand it saw is shown as the server has it, as without the cuts.
TEST(RobotGame, AWatcherWhoseLinkIsCutCatchesUpWithTheHand) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Seed 1 puts the first cut in the hand the watcher joined, before its
    // end: a watcher shown a hand under way must come back into it too.
    robot_game::Options options = robot_table::Options(dir, 2, 1);
    options.watchSeat = 2;
    options.cutWatcher = 3;

    const robot_game::Outcome o = robot_game::play(options);
    const std::string lines = robot_table::HandLines(o);
    EXPECT_TRUE(o.ended) << o.report() << lines;
    EXPECT_EQ(o.handsPlayed, 2) << lines;
    EXPECT_EQ(o.watcher.cuts.made, 3) << o.watcher.summary();
    EXPECT_EQ(o.watcher.cuts.reconnected, 3) << o.watcher.summary();
    EXPECT_EQ(o.watcher.refused, 0);
    EXPECT_EQ(o.watcher.handsChecked, 2) << "every hand's end shown as the server had it: " << o.report();
    EXPECT_TRUE(o.passed()) << o.report() << lines;
    std::printf("%s\n", o.watcher.summary().c_str());
    if (!o.passed()) dir.setAutoRemove(false);
}

// The watcher's end of each hand against the server's reveal: a missing
// tile, a tile left face down, a record of the wrong length and a hand it
// noted nothing of are each caught; a hand that agrees counts as checked.
TEST(RobotGame, ChecksCatchAWatcherWhoseTableDriftsFromTheServer) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string root = dir.path().toStdString();
    const std::string watcher = root + "/watcher";
    std::filesystem::create_directories(watcher);
    {
        std::ofstream log(root + "/server.log");
        for (int hand : {1, 2, 3})
            log << "   " << 1000 * hand << " hand " << hand << " revealed seat 0: 11 12 13\n"
                << "   " << 1000 * hand << " hand " << hand << " revealed seat 1: 21 22 23 24\n"
                << "   " << 1000 * hand << " hand " << hand << " revealed seat 2: 31\n"
                << "   " << 1000 * hand << " hand " << hand << " revealed seat 3:\n";
        std::ofstream notes(watcher + "/Dorvana麻将log.txt");
        // Hand 1 (the watcher's 0) as the server had it, the watched tiles in another order.
        notes << "watched hand 0: seat 2 tiles 24 21 22 23; face down 0; counts 2:4 1:3 8:0 4:1    (2024)\r\n\r\n"
              // Hand 2: a tile short, one face down, two records of the wrong length.
              << "watched hand 1: seat 2 tiles 21 22 23; face down 1; counts 2:3 1:4 8:0 4:1    (2024)\r\n\r\n";
    }
    robot_game::Outcome o;
    o.watcher.seat = 1;
    o.watcher.joined = "in hand 1 after 4 discards, 81 tiles in the wall";
    robot_game::checkWatchedHands(root + "/server.log", watcher, o);
    EXPECT_EQ(o.watcher.handsChecked, 1) << o.report();
    const std::string report = o.report();
    EXPECT_NE(report.find("hand 2: watched hand 21 22 23, server 21 22 23 24"), std::string::npos) << report;
    EXPECT_NE(report.find("hand 2: 1 of the watched tiles face down"), std::string::npos) << report;
    EXPECT_NE(report.find("hand 2: seat 0 held 4 tiles in its record, server 3"), std::string::npos) << report;
    EXPECT_NE(report.find("hand 2: seat 1 held 3 tiles in its record, server 4"), std::string::npos) << report;
    EXPECT_NE(report.find("hand 3: it noted no end of the hand"), std::string::npos) << report;
    EXPECT_EQ(o.watcher.faults.size(), 5u) << report;
}

// The first robot's link is cut at random points of its hands, before or
// partway into a frame the server sent it (and once into an answer of its
// own, as half of the cuts fall): each time its client reconnects
// with the token of the last frame it took in, the server sends again what
// the cut lost, and the game goes on as if nothing had happened: nothing
// refused, nothing played for the cut seat by the server's time-out, every
// frame on the grid with a token the server gave, and every results file
// agreeing with the server.
TEST(RobotGame, LinksCutInTheMiddleOfHandsLoseNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    robot_game::Options options = robot_table::Options(dir, 2, 5);
    options.cutLinks = 3;

    const robot_game::Outcome o = robot_game::play(options);
    const std::string lines = robot_table::HandLines(o);
    EXPECT_EQ(o.cuts.made, 3) << o.cuts.summary();
    EXPECT_EQ(o.cuts.reconnected, 3) << o.cuts.summary();
    EXPECT_EQ(o.cuts.timeouts, 0) << o.cuts.summary();
    EXPECT_TRUE(o.refusals.empty()) << o.report();
    EXPECT_TRUE(o.passed()) << o.report() << lines;
    std::printf("%s\n", o.cuts.summary().c_str());
    if (!o.passed()) dir.setAutoRemove(false);
}

// Silent cuts: from a frame of play in the first hand on, the first robot's
// link carries nothing either way and nothing is closed, as through a proxy
// whose path beyond died. Its client finds the silence by itself, closes the
// link and reconnects; the server sends again what the path lost, and the
// game goes on: nothing refused, the seat played by the server's time-out
// only while its link carried nothing, every results file agreeing.
TEST(RobotGame, ASilentLinkInTheMiddleOfAHandIsFoundAndTakenBack) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    robot_game::Options options = robot_table::Options(dir, 2, 3);
    options.cutSilent = 1;

    const robot_game::Outcome o = robot_game::play(options);
    const std::string lines = robot_table::HandLines(o);
    EXPECT_EQ(o.cuts.silent, 1) << o.cuts.summary();
    EXPECT_EQ(o.cuts.silentDelays.size(), 1u) << o.cuts.summary();
    EXPECT_EQ(o.cuts.reconnected, 1) << o.cuts.summary();
    EXPECT_EQ(o.cuts.timeouts, 0) << o.cuts.summary();
    EXPECT_TRUE(o.refusals.empty()) << o.report();
    EXPECT_TRUE(o.passed()) << o.report() << lines;
    std::printf("%s\n", o.cuts.summary().c_str());
    if (!o.passed()) dir.setAutoRemove(false);
}

// The same silent cut, the cut seat's client now with robot mode off, as a
// person who never clicks: its own countdowns answer every question (the
// turn countdown, the dealer-bet prompt's, the ready countdown), in their
// own time. It finds the silence and comes back as a robot does; nothing is
// refused, nothing played for it outside the silence, every results file
// agrees. The waits that matter are measured at normal speed (see
// docs/robot-games.md); here the server's waits keep 6 s that do not shrink
// rather than a robot's 3 s. A countdown answers only after its steps, each
// a run of the client's scheduler (8 for a turn, 15 for the ready), and a
// busy machine delays every run: beside twelve games on two cores its
// slowest ready came 2.8 s after the question, and once, on a busy shared
// machine, a question went past the 4.5 s a robot's margin leaves.
TEST(RobotGame, ASilentLinkFoundByAPlayerWhoLetsTheCountdownsAnswer) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    robot_game::Options options = robot_table::Options(dir, 2, 3);
    options.cutSilent = 1;
    options.countdownPlayer = true;
    options.loadMarginSeconds = 6;

    const robot_game::Outcome o = robot_game::play(options);
    const std::string lines = robot_table::HandLines(o);
    EXPECT_EQ(o.cuts.silent, 1) << o.cuts.summary();
    EXPECT_EQ(o.cuts.reconnected, 1) << o.cuts.summary();
    EXPECT_EQ(o.cuts.timeouts, 0) << o.cuts.summary();
    EXPECT_TRUE(o.refusals.empty()) << o.report();
    EXPECT_TRUE(o.passed()) << o.report() << lines;
    // Its turns and claim offers were answered by its 8 s countdown (0.8 s
    // at this time scale), a robot's at once (a few hundredths of a second).
    std::vector<double> took = answerSeconds(options.tableDir + "/server.log", "robot1");
    ASSERT_GT(took.size(), 10u);
    std::sort(took.begin(), took.end());
    EXPECT_GT(took[took.size() / 2], 0.7) << "the median answer came before the countdown ran out";
    std::printf("%s\n", o.cuts.summary().c_str());
    if (!o.passed()) dir.setAutoRemove(false);
}

// Cuts both ways: half of them just before or partway into an answer the
// first robot's client sent (a discard, a claim or pass, a dealer bet), the
// answer lost with the link, the other half on frames the server sent it.
// After each reconnect the server asks again what it still waits for and the
// client answers it (the same answer when it had answered), so nothing is
// played for the cut seat by the server's time-out, nothing is refused, and
// every results file agrees with the server.
TEST(RobotGame, LinksCutBothWaysLoseNoAnswer) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    robot_game::Options options = robot_table::Options(dir, 2, 7);
    options.cutLinks = 8;

    const robot_game::Outcome o = robot_game::play(options);
    const std::string lines = robot_table::HandLines(o);
    EXPECT_EQ(o.cuts.made, 8) << o.cuts.summary();
    EXPECT_EQ(o.cuts.answers, 4) << o.cuts.summary();
    EXPECT_EQ(o.cuts.reconnected, 8) << o.cuts.summary();
    EXPECT_GT(o.cuts.askedAgain, 0) << o.cuts.summary();
    EXPECT_EQ(o.cuts.timeouts, 0) << o.cuts.summary();
    EXPECT_TRUE(o.refusals.empty()) << o.report();
    EXPECT_TRUE(o.passed()) << o.report() << lines;
    std::printf("%s\n", o.cuts.summary().c_str());
    if (!o.passed()) dir.setAutoRemove(false);
}

// The checks themselves, on what a game leaves behind: a results file that
// disagrees with the server, and a frame off the grid, are caught.
TEST(RobotGame, ChecksCatchAResultThatDisagreesAndAFrameOffTheGrid) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string seat = dir.path().toStdString();
    robot_game::Outcome o;
    o.handLines = {"hand 1: winner 1",
                   "seat 0 robot1: hand 1b | melds - | result -330 | coins 9670",
                   "seat 1 robot2: hand 1b | melds - | result +320 | coins 10320",
                   "seat 2 robot3: hand 1b | melds - | result 0 | coins 10000",
                   "seat 3 robot4: hand 1b | melds - | result 0 | coins 10000"};
    // robot2 sits at seat 1: its own list is seat 1, then seats 0, 3, 2.
    {
        std::ofstream f(seat + "/info.vq");
        f << "[juNum:1]\r\ncount( 4 )=1\r\ncount( 4 )( 0 )=\xd7\xee\xd6\xd5\xb7\xd6\xa3\xba" "320\xbd\xf0\xb1\xd2\r\n"
          << "count( 5 )( 0 )=-330\r\ncount( 6 )( 0 )=0\r\ncount( 7 )( 0 )=7\r\n";
    }
    robot_game::checkResultsFiles({seat}, {"robot2"}, o);
    ASSERT_EQ(o.resultFaults.size(), 1u) << o.report();
    EXPECT_EQ(o.resultFaults[0], "robot2 hand 1 seat 2: results file 7, server 0");

    {
        std::ofstream f(seat + "/server.log");
        f << "       10 out seat 0 MSG_LOGIN(18) 00000012000000000000000000000001" << std::string(488, '0') << "abcd\n"
          << "       11 in  seat 0 MSG_KEEPALIVE(24) 00000018" << std::string(512, '0') << "abcd\n"
          << "       12 in  seat 0 MSG_KEEPALIVE(24) 00000018" << std::string(512, '0') << "abce\n"
          << "       13 in  seat 0 MSG_DISCARD(2) 0000000200000100\n"
          << "       14 in  seat 0 ?(4608) 0000120000000000\n"
          << "       15 time-out: claims pass\n";
    }
    robot_game::checkServerLog(seat + "/server.log", o);
    EXPECT_EQ(o.framesIn, 4);
    EXPECT_EQ(o.framesOut, 1);
    EXPECT_EQ(o.timeouts, 1);
    ASSERT_EQ(o.gridFaults.size(), 3u) << o.report();
    EXPECT_NE(o.gridFaults[0].find("session token"), std::string::npos) << "a token moved is a frame shifted";
    EXPECT_NE(o.gridFaults[1].find("session token"), std::string::npos) << "a discard that lost the token";
    EXPECT_NE(o.gridFaults[2].find("no client frame"), std::string::npos);
}

// The watcher's checks on the server's log: shown the table between hands
// instead of during the first, a frame refused, gone before the table closed.
TEST(RobotGame, WatcherChecksCatchALateJoinARefusalAndAnEarlyLeave) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string log = dir.path().toStdString() + "/server.log";
    auto check = [&](const std::string& text) {
        {
            std::ofstream f(log);
            f << text;
        }
        robot_game::Outcome o;
        o.ended = true;
        o.watcher.seat = 1;
        o.watcher.started = true;
        robot_game::checkWatcherLog(log, "watcher", o);
        return o.watcher;
    };
    const std::string login = "  10 out seat w0 LOGIN(18) 0000001200\n";
    const std::string joined = "  11 watcher watcher of seat 1: snapshot in hand 1 after 4 discards, 80 tiles in the wall\n";
    const std::string closed = "  90 out seat w0 TABLE_CLOSED(22) 0000001600\n";
    const robot_game::WatcherOutcome good = check(login + joined + "  12 in  seat w0 KEEPALIVE(24) 00000018\n" + closed +
                                                  "  91 watcher watcher left\n");
    EXPECT_TRUE(good.faults.empty()) << good.faults.front();
    EXPECT_EQ(good.framesShown, 2);
    EXPECT_EQ(good.framesSent, 1);
    EXPECT_EQ(good.joined, "in hand 1 after 4 discards, 80 tiles in the wall");

    const robot_game::WatcherOutcome late =
        check(login + "  11 watcher watcher of seat 1: snapshot after hand 1, 60 tiles in the wall\n" + closed);
    ASSERT_EQ(late.faults.size(), 1u);
    EXPECT_NE(late.faults[0].find("not in the middle of the first hand"), std::string::npos);
    const robot_game::WatcherOutcome dealt =
        check(login + "  11 watcher watcher of seat 1: snapshot in hand 1 after 0 discards, 90 tiles in the wall\n" + closed);
    EXPECT_EQ(dealt.faults.size(), 1u) << "right after the deal is not a few turns in";

    const robot_game::WatcherOutcome bad = check(login + joined +
                                                 "  12 refused: watcher watcher DISCARD(2): a watcher does not play\n" +
                                                 "  13 watcher watcher disconnected\n" + closed);
    ASSERT_EQ(bad.faults.size(), 2u);
    EXPECT_EQ(bad.refused, 1);
    EXPECT_NE(bad.faults[0].find("refused 1"), std::string::npos);
    EXPECT_NE(bad.faults[1].find("before the table closed"), std::string::npos);

    // A lost link taken back by a reconnect is no leave; with cuts made,
    // each must be taken back.
    const std::string cut = "  13 watcher watcher disconnected\n  14 watcher watcher reconnected: 5 frames sent again\n";
    const robot_game::WatcherOutcome back = check(login + joined + cut + closed);
    EXPECT_TRUE(back.faults.empty()) << back.faults.front();
    EXPECT_EQ(back.cuts.reconnected, 1);
    EXPECT_EQ(back.cuts.resent, 5);
    {
        std::ofstream f(log);
        f << login << joined << cut << "  15 watcher watcher disconnected\n" << closed;
    }
    robot_game::Outcome o;
    o.ended = true;
    o.watcher.seat = 1;
    o.watcher.started = true;
    o.watcher.cuts.wanted = 2;
    o.watcher.cuts.made = 2;
    robot_game::checkWatcherLog(log, "watcher", o);
    ASSERT_EQ(o.watcher.faults.size(), 2u);
    EXPECT_NE(o.watcher.faults[0].find("before the table closed"), std::string::npos) << o.watcher.faults[0];
    EXPECT_NE(o.watcher.faults[1].find("2 links cut, 1 taken back"), std::string::npos) << o.watcher.faults[1];
}

// The cut seat's checks on the server's log: a time-out that answered for
// it (a discard, or among the seats of a claims note) and a cut that no
// reconnect took back are caught; time-outs of other seats are not its.
TEST(RobotGame, CutChecksCatchATimeOutOfTheCutSeatAndACutNotTakenBack) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string log = dir.path().toStdString() + "/server.log";
    auto check = [&](const std::string& text, int made) {
        {
            std::ofstream f(log);
            f << "  5 seated 0 robot2\n  6 seated 1 robot1\n" << text;
        }
        robot_game::Outcome o;
        o.cuts.wanted = 2;
        o.cuts.made = made;
        robot_game::checkCutSeatLog(log, "robot1", o);
        return o.cuts;
    };
    const std::string back = "  20 reconnected 1: 3 frames sent again\n  40 reconnected 1: 0 frames sent again\n";
    const robot_game::CutOutcome good =
        check(back + "  30 time-out: seat 0 discards\n  31 time-out: claims pass, seats 0 2\n", 2);
    EXPECT_TRUE(good.faults.empty()) << good.faults.front();
    EXPECT_EQ(good.reconnected, 2);
    EXPECT_EQ(good.resent, 3);
    EXPECT_EQ(good.timeouts, 0);

    const robot_game::CutOutcome bad =
        check(back + "  30 time-out: seat 1 discards\n  31 time-out: claims pass, seats 0 1\n  32 time-out: dealer bets, seats 1\n", 3);
    EXPECT_EQ(bad.timeouts, 3);
    ASSERT_EQ(bad.faults.size(), 2u);
    EXPECT_NE(bad.faults[0].find("3 links cut, 2 taken back"), std::string::npos) << bad.faults[0];
    EXPECT_NE(bad.faults[1].find("3 times"), std::string::npos) << bad.faults[1];

    const robot_game::CutOutcome few = check(back.substr(0, back.find('\n') + 1), 1);
    ASSERT_EQ(few.faults.size(), 1u);
    EXPECT_NE(few.faults[0].find("only 1 of 2"), std::string::npos) << few.faults[0];
}

// After a silent cut the server plays the seat by time-out while its link
// carries nothing, from the frame the cut kept from the client (known by its
// token) to the reconnect; a time-out of the seat before or after that, or
// one of a silent cut whose frame the log lacks, is a fault.
TEST(RobotGame, SilentCutChecksAllowTimeOutsOnlyWhileTheLinkCarriedNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string log = dir.path().toStdString() + "/server.log";
    // A frame to seat 1 with a token in bytes 260-261, as the log writes
    // it: its bytes in hex without the trailing zeros, so that a token with
    // a low byte of 0 ends the line short of the frame's 262nd byte.
    auto keptWith = [](int token) {
        char hex[5];
        std::snprintf(hex, sizeof hex, "%04x", token);
        std::string bytes = "0000000501" + std::string(2 * 255, '0') + hex;
        while (bytes.size() >= 2 && bytes.compare(bytes.size() - 2, 2, "00") == 0) bytes.resize(bytes.size() - 2);
        return "  20 out seat 1 DRAW(5) " + bytes + "\n";
    };
    const std::string kept = keptWith(0x0102);
    auto check = [&](const std::string& text, std::vector<int> tokens) {
        {
            std::ofstream f(log);
            f << "  5 seated 0 robot2\n  6 seated 1 robot1\n" << text;
        }
        robot_game::Outcome o;
        o.cuts.wanted = o.cuts.made = o.cuts.silent = o.cuts.silentWanted = 1;
        o.cuts.silentTokens = tokens;
        o.cuts.silentDelays = {6.5};
        robot_game::checkCutSeatLog(log, "robot1", o);
        return o.cuts;
    };
    const std::string during = "  30 time-out: seat 1 discards\n  31 time-out: claims pass, seats 0 1\n";
    const std::string back = "  40 reconnected 1: 7 frames sent again\n";
    for (const int token : {0x0102, 0x9e00}) {
        SCOPED_TRACE(token);
        const robot_game::CutOutcome good = check(keptWith(token) + during + back, {token});
        EXPECT_TRUE(good.faults.empty()) << good.faults.front();
        EXPECT_EQ(good.silentTimeouts, 2);
        EXPECT_EQ(good.timeouts, 0);
        EXPECT_EQ(good.reconnected, 1);
    }

    const robot_game::CutOutcome outside =
        check("  10 time-out: seat 1 discards\n" + kept + back + "  50 time-out: seat 1 discards\n", {0x0102});
    EXPECT_EQ(outside.timeouts, 2);
    EXPECT_EQ(outside.silentTimeouts, 0);
    ASSERT_EQ(outside.faults.size(), 1u);
    EXPECT_NE(outside.faults[0].find("2 times while its link carried frames"), std::string::npos) << outside.faults[0];
    // Each is named, with when the seat was last asked and where it fell.
    EXPECT_NE(outside.faults[0].find("at 0.01 s: time-out: seat 1 discards; last asked at never, last heard from at "
                                     "never, before any reconnect"),
              std::string::npos)
        << outside.faults[0];
    EXPECT_NE(outside.faults[0].find("at 0.05 s: time-out: seat 1 discards; last asked at never, last heard from at "
                                     "never, 1 reconnects so far, the last at 0.04 s"),
              std::string::npos)
        << outside.faults[0];

    const robot_game::CutOutcome unknown = check(kept + during + back, {0x0103});
    EXPECT_EQ(unknown.timeouts, 2) << "a window that never opened allows nothing";
    ASSERT_EQ(unknown.faults.size(), 2u);
    EXPECT_NE(unknown.faults[1].find("no frame with the token of silent cut 1"), std::string::npos) << unknown.faults[1];
}

}  // namespace
