// Brings up Qt offscreen before any test touches a widget; a copy started as
// a helper process runs its helper instead of the tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/application.h"
#include "platform/failure.h"
#include "tests/support/browser_engine.h"
#include "tests/support/child_process.h"

namespace {

// The program's end reaching the edge of an event handler ends the process
// at once, with the status it names (0 for most ends). In a test that did
// not ask for it, that would end the whole test program in the middle of
// the test with status 0, and the run would count it as passed. So each
// test starts with a handler that fails the test instead; a test that
// expects the end installs its own.
class UnexpectedEndFails : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        platform::setProgramEndHandler([](int status, const std::string& reason) {
            ADD_FAILURE() << "the program ended at an event's edge with status " << status
                          << (reason.empty() ? std::string() : ": " + reason);
        });
    }
    void OnTestEnd(const ::testing::TestInfo&) override { platform::setProgramEndHandler({}); }
};

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new UnexpectedEndFails);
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
