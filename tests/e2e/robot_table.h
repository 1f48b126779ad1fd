#pragma once
// The robot table the end-to-end games play at: this build's programs, the
// table's files in the test's scratch folder, and time run ten times fast.
#include <QTemporaryDir>
#include <string>

#include "robot_game.h"

namespace robot_table {

inline robot_game::Options Options(const QTemporaryDir& dir, int hands, int seed) {
    robot_game::Options options;
    options.programs = robot_game::programsIn(DORVANA_BINARY_DIR);
    options.tableDir = dir.path().toStdString() + "/table";
    options.hands = hands;
    options.seed = seed;
    options.timeScale = 10;
    return options;
}

// The server's lines of each hand, for a failure's message.
inline std::string HandLines(const robot_game::Outcome& o) {
    std::string lines;
    for (const std::string& l : o.handLines) lines += l + "\n";
    return lines;
}

}  // namespace robot_table
