// The single-instance lock: a second copy from the same program folder is
// seen, copies in other folders are not, and a copy that crashed leaves no
// lock behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <utility>
#include <vector>

#include "platform/single_instance.h"

namespace {

class SingleInstance : public ::testing::Test {
protected:
    void TearDown() override {
        for (pid_t pid : children) crash(pid);
        platform::releaseInstanceLock();
    }

    // Another copy of the program: a child process that makes the check and
    // then stays (holding the lock when it found none). Returns what it found.
    bool otherCopyFindsOneRunning(const std::string& folder) {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        pid_t pid = ::fork();
        if (pid == 0) {
            platform::releaseInstanceLock();  // a new program holds nothing of this one's
            char answer = platform::previousInstanceRunning(folder) ? 'y' : 'n';
            (void)!::write(ready[1], &answer, 1);
            for (;;) ::pause();
        }
        children.push_back(pid);
        char answer = 0;
        EXPECT_EQ(::read(ready[0], &answer, 1), 1);
        ::close(ready[0]);
        ::close(ready[1]);
        return answer == 'y';
    }

    static void crash(pid_t pid) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }

    std::vector<pid_t> children;
    QTemporaryDir folder, other;
};

TEST_F(SingleInstance, ASecondCopyInTheSameFolderIsSeenOneInAnotherFolderIsNot) {
    const std::string here = folder.path().toStdString();
    EXPECT_FALSE(otherCopyFindsOneRunning(here));
    EXPECT_TRUE(platform::previousInstanceRunning(here));
    EXPECT_FALSE(platform::instanceLockHeld());
    EXPECT_TRUE(otherCopyFindsOneRunning(here));
    EXPECT_FALSE(platform::previousInstanceRunning(other.path().toStdString()));  // a seat of its own
}

TEST_F(SingleInstance, ACrashedCopyLeavesNoLockBehind) {
    const std::string here = folder.path().toStdString();
    EXPECT_FALSE(otherCopyFindsOneRunning(here));
    crash(children.back());
    children.pop_back();
    EXPECT_FALSE(platform::previousInstanceRunning(here));
    EXPECT_TRUE(platform::instanceLockHeld());
    EXPECT_TRUE(otherCopyFindsOneRunning(here));  // this process holds it now
}

}  // namespace
