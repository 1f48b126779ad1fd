// Brings up Qt offscreen before any test touches a widget.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/application.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    platform::ensureApplication();
    return RUN_ALL_TESTS();
}
