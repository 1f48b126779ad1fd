// Four robot clients with the test-pattern camera at a local table, the
// video relay beside the table server: each one's frames must reach every
// other one, and no client may end before the game.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <string>

#include "robot_game.h"
#include "robot_table.h"

namespace {

TEST(RobotGame, FourRobotsWithPatternCamerasSeeEachOtherThroughTheRelay) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    robot_game::Options options = robot_table::Options(dir, 1, 3);
    options.video = true;

    const robot_game::Outcome o = robot_game::play(options);
    std::string links;
    for (const std::string& l : o.linkLines) links += l + "\n";
    EXPECT_TRUE(o.ended) << o.report();
    EXPECT_TRUE(o.clientFaults.empty()) << o.report();
    EXPECT_TRUE(o.videoFaults.empty()) << o.report() << links;
    EXPECT_EQ(o.linkLines.size(), 12u) << links;
    if (!o.passed()) dir.setAutoRemove(false);
}

// The relay goes away in the middle of the game and comes back on its port:
// every client logs in again by itself and asks for the others again, so
// that frames flow between every pair again within 10 s of its return.
TEST(RobotGame, VideoFlowsAgainBetweenEveryPairSoonAfterTheRelayCameBack) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    robot_game::Options options = robot_table::Options(dir, 2, 4);
    options.video = true;
    options.restartRelay = true;

    const robot_game::Outcome o = robot_game::play(options);
    std::string links;
    for (const std::string& l : o.linkLines) links += l + "\n";
    EXPECT_TRUE(o.ended) << o.report();
    EXPECT_TRUE(o.clientFaults.empty()) << o.report();
    EXPECT_NE(o.relayRestart.find("every direction carried frames again within"), std::string::npos) << o.relayRestart;
    EXPECT_TRUE(o.videoFaults.empty()) << o.report() << o.relayRestart << "\n" << links;
    if (!o.passed()) dir.setAutoRemove(false);
}

// The same with a watcher at the table: after the restart it asks for the
// players' streams, maybe before they do, and is refused. Its refused links
// must not keep the players' own out: every one of the 12 directions between
// the players carries frames again (the watcher's panes may stay empty).
TEST(RobotGame, EveryPlayersVideoFlowsAgainAfterTheRelayCameBackWithAWatcherAtTheTable) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    robot_game::Options options = robot_table::Options(dir, 2, 5);
    options.video = true;
    options.restartRelay = true;
    options.watchSeat = 1;

    const robot_game::Outcome o = robot_game::play(options);
    std::string links;
    for (const std::string& l : o.linkLines) links += l + "\n";
    EXPECT_TRUE(o.ended) << o.report();
    EXPECT_TRUE(o.watcher.started) << o.report();
    EXPECT_TRUE(o.clientFaults.empty()) << o.report();
    EXPECT_NE(o.relayRestart.find("every direction carried frames again within"), std::string::npos) << o.relayRestart;
    EXPECT_TRUE(o.videoFaults.empty()) << o.report() << o.relayRestart << "\n" << links;
    if (!o.passed()) dir.setAutoRemove(false);
}

// The return check on a relay log: a direction that came back late, or
// not at all, is caught; what came before the last start does not count.
TEST(RobotGame, TheReturnCheckCatchesADirectionThatCameBackLateOrNever) {
    QTemporaryDir dir;
    const std::string log = dir.filePath("relay.log").toStdString();
    {
        std::ofstream out(log);
        out << "23:59:50.000 listening on port 4000, at most 1024 connections\n"
               "23:59:51.000 link a -> b: first frame\n"
               "23:59:51.100 link b -> c: first frame\n"
               "23:59:58.000 listening on port 4000, at most 1024 connections\n"
               "23:59:59.500 link a -> b: first frame\n"
               "00:00:00.250 link b -> a: first frame\n"
               "00:00:09.000 link a -> b: first frame\n"
               "00:00:12.000 link c -> a: first frame\n";
    }
    const auto first = robot_game::firstFramesAfterStart(log);
    EXPECT_DOUBLE_EQ(first.at({"a", "b"}), 1.5);
    EXPECT_DOUBLE_EQ(first.at({"b", "a"}), 2.25);
    robot_game::Outcome o;
    robot_game::checkRelayReturn(log, {"a", "b", "c"}, 10, o);
    EXPECT_EQ(o.videoFaults, (std::vector<std::string>{"no frames from a to c after the relay came back",
                                                       "no frames from b to c after the relay came back",
                                                       "frames from c to a only 14.000000 s after the relay came back",
                                                       "no frames from c to b after the relay came back"}));
}

// The check itself: a pair of seats without frames one way is caught.
TEST(RobotGame, TheVideoCheckCatchesAPairWithoutFramesOneWay) {
    robot_game::Outcome o;
    o.linkLines = {"link robot1 -> robot2: 10 frames, 100 bytes, 0 dropped",
                   "link robot2 -> robot1: 0 frames, 0 bytes, 3 dropped"};
    robot_game::checkVideoLinks({"robot1", "robot2"}, o);
    EXPECT_EQ(o.videoFaults, std::vector<std::string>{"no frames from robot2 to robot1"});
}

}  // namespace
