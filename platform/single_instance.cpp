#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/application.h"

namespace platform {

namespace {
int heldLock = -1;

LockFileOpener& opener() {
    static LockFileOpener f;
    return f;
}

LockFileLocker& locker() {
    static LockFileLocker f;
    return f;
}

int openLockFile(const std::string& path) {
    if (opener()) return opener()(path);
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
}

int lockWithoutWaiting(int fd) {
    if (locker()) return locker()(fd);
    return ::flock(fd, LOCK_EX | LOCK_NB);
}
}  // namespace

bool previousInstanceRunning() { return previousInstanceRunning(appPath()); }

bool previousInstanceRunning(const std::string& folder) {
    if (heldLock >= 0) return false;
    const std::string path = folder + "/.dorvana.lock";
    int fd = openLockFile(path);
    // A folder where no lock can be made cannot hold a second copy's files
    // either; the check then lets the program run.
    if (fd < 0) return false;
    if (lockWithoutWaiting(fd) != 0) {
        bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held;
    }
    heldLock = fd;
    return false;
}

bool instanceLockHeld() { return heldLock >= 0; }

void releaseInstanceLock() {
    if (heldLock >= 0) ::close(heldLock);
    heldLock = -1;
}

void setInstanceLockCalls(LockFileOpener open, LockFileLocker lock) {
    opener() = std::move(open);
    locker() = std::move(lock);
}

}  // namespace platform
