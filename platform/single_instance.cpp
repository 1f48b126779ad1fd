#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/application.h"

namespace platform {

namespace {
int heldLock = -1;
}

bool previousInstanceRunning() { return previousInstanceRunning(appPath()); }

bool previousInstanceRunning(const std::string& folder) {
    if (heldLock >= 0) return false;
    const std::string path = folder + "/.dorvana.lock";
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A folder where no lock can be made cannot hold a second copy's files
    // either; the check then lets the program run.
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held;
    }
    heldLock = fd;
    return false;
}

void releaseInstanceLock() {
    if (heldLock >= 0) ::close(heldLock);
    heldLock = -1;
}

}  // namespace platform
