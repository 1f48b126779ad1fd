#pragma once
// Whether another copy of the program runs from the same program folder.
// Each copy keeps its log, results and scratch files in its program folder,
// so seats that share a machine each run from a folder of their own (with
// their own copy or hard link of the program) and do not count as copies of
// each other.
#include <string>

namespace platform {

// True when another running process holds the program folder's lock. The
// first call that finds the lock free takes it for the rest of the process;
// the system lets go of it when the process ends in any way, a crash
// included, so a lock is never left stuck.
bool previousInstanceRunning();
// The same for the given folder (tests).
bool previousInstanceRunning(const std::string& folder);
// Lets go of the lock this process holds (tests).
void releaseInstanceLock();

}  // namespace platform
