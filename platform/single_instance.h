#pragma once
// Whether another copy of the program runs from the same program folder.
// Each copy keeps its log, results and scratch files in its program folder,
// so seats that share a machine each run from a folder of their own (with
// their own copy or hard link of the program) and do not count as copies of
// each other.
#include <functional>
#include <string>

namespace platform {

// True when another running process holds the program folder's lock. The
// first call that finds the lock free takes it for the rest of the process;
// the system lets go of it when the process ends in any way, a crash
// included, so a lock is never left stuck. A lock file that cannot be made
// or a lock the file system refuses (a network folder) finds no other copy
// either: the program runs, but without the lock.
bool previousInstanceRunning();
// The same for the given folder (tests).
bool previousInstanceRunning(const std::string& folder);
// Whether this process holds the lock. Only then is the folder known to be
// this copy's alone, and files another process left there its to tidy.
bool instanceLockHeld();
// Lets go of the lock this process holds (tests).
void releaseInstanceLock();

// The two system calls of the check, as open(2) and flock(2) make them: the
// lock file's descriptor or -1, and 0 or -1, with errno set on failure.
// Tests replace them to make the lock fail the ways a folder can make it
// fail; an empty function restores the system's call.
using LockFileOpener = std::function<int(const std::string& path)>;
using LockFileLocker = std::function<int(int fd)>;
void setInstanceLockCalls(LockFileOpener open, LockFileLocker lock);

}  // namespace platform
