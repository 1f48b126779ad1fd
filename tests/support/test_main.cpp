// Brings up Qt offscreen before any test touches a widget; a copy started as
// a helper process runs its helper instead of the tests.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/application.h"
#include "tests/support/child_process.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    platform::ensureApplication();
    if (const int status = testsupport::RunChildIfAsked(); status >= 0) return status;
    return RUN_ALL_TESTS();
}
