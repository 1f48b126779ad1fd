// Four robot clients with the test-pattern camera at a local table, the
// video relay beside the table server: each one's frames must reach every
// other one, and no client may end before the game.
#include <gtest/gtest.h>

#include <QTemporaryDir>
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

// The check itself: a pair of seats without frames one way is caught.
TEST(RobotGame, TheVideoCheckCatchesAPairWithoutFramesOneWay) {
    robot_game::Outcome o;
    o.linkLines = {"link robot1 -> robot2: 10 frames, 100 bytes, 0 dropped",
                   "link robot2 -> robot1: 0 frames, 0 bytes, 3 dropped"};
    robot_game::checkVideoLinks({"robot1", "robot2"}, o);
    EXPECT_EQ(o.videoFaults, std::vector<std::string>{"no frames from robot2 to robot1"});
}

}  // namespace
