// Brings up Qt offscreen before any test touches a widget; a copy started as
// a helper process runs its helper instead of the tests.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/application.h"
#include "platform/failure.h"
#include "tests/support/browser_engine.h"
#include "tests/support/child_process.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    platform::ensureApplication();
    if (const int status = testsupport::RunChildIfAsked(); status >= 0) return status;
    const int status = RUN_ALL_TESTS();
    if (testsupport::BrowserEngineLoaded()) {
        // The application object is never destroyed, as in the client, so
        // the browser engine's threads run on until the process ends. Exit
        // handlers freeing Qt's statics beside them now and then found the
        // heap corrupt and aborted a run whose tests had all passed. Such a
        // process ends as the client does, at once.
        platform::exitAtOnce(status);
    }
    return status;
}
