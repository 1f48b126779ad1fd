// The client ends with _exit, which skips the leak check a normal exit
// makes; in the sanitizer build the process runs that check itself before
// such an end. Only the sanitizer build has a leak check to show.
#include <gtest/gtest.h>

#if defined(DORVANA_LEAK_CHECK)

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include "platform/failure.h"
#include "tests/support/child_process.h"

namespace {

// The leaked block's address, kept only in a form no scan takes for a pointer.
volatile uintptr_t hiddenBlock = 0;

// Ends as the client ends when its event loop or an event handler ends it,
// after leaking one block of 77 bytes when DORVANA_TEST_LEAK is set.
int EndAtOnce() {
    if (std::getenv("DORVANA_TEST_LEAK")) {
        // Made on a thread that is gone before the check, so no stack or
        // register of a live thread still holds the address.
        std::thread([] {
            char* block = new char[77];
            block[0] = 1;
            hiddenBlock = ~reinterpret_cast<uintptr_t>(block);
        }).join();
    }
    platform::endAtEventEdge(0, "");
    return 5;  // never reached
}
const bool endAtOnceRegistered = testsupport::RegisterChild("end-at-once", EndAtOnce);

struct Ended {
    int status = -1;
    QString reports;  // every sanitizer report the process wrote
};

// Runs the helper with its sanitizer reports sent to a folder of its own, not
// to the run's report folder: the leak it is made to have is no fault.
Ended RunEndAtOnce(bool leak) {
    Ended ended;
    QTemporaryDir reports;
    EXPECT_TRUE(reports.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QString options = env.value("ASAN_OPTIONS");
    options.remove(QRegularExpression("(^|:)log_path=[^:]*"));
    options += ":detect_leaks=1:log_path=" + reports.filePath("asan");
    env.insert("ASAN_OPTIONS", options);
    env.insert(testsupport::childVariable, "end-at-once");
    if (leak) env.insert("DORVANA_TEST_LEAK", "1");
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {});
    EXPECT_TRUE(child.waitForStarted(60000));
    EXPECT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    ended.status = child.exitCode();
    for (const QString& name : QDir(reports.path()).entryList(QDir::Files)) {
        QFile file(reports.filePath(name));
        if (file.open(QIODevice::ReadOnly)) ended.reports += QString::fromUtf8(file.readAll());
    }
    return ended;
}

TEST(LeakCheck, AProcessThatEndsAtOnceIsCheckedForLeaks) {
    const Ended leaking = RunEndAtOnce(true);
    EXPECT_NE(leaking.status, 0) << "a leak fails the process";
    EXPECT_TRUE(leaking.reports.contains("ERROR: LeakSanitizer: detected memory leaks")) << leaking.reports.toStdString();
    EXPECT_TRUE(leaking.reports.contains("Direct leak of 77 byte(s) in 1 object(s)")) << leaking.reports.toStdString();

    const Ended clean = RunEndAtOnce(false);
    EXPECT_EQ(clean.status, 0);
    EXPECT_TRUE(clean.reports.isEmpty()) << clean.reports.toStdString();
}

}  // namespace

#endif
