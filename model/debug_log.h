#pragma once
// The debug log: two text files beside the program, named after the main
// window's caption followed by "log.txt" and "log2.txt", only ever appended
// to. The first entry of a run first writes a banner with the own seat into
// both files. GBK text, CR LF line ends.
#include <cstdint>
#include <string>

namespace model {

struct DebugLog {
    // -1 once this run's banner is in both files.
    int16_t logBanner = 0;

    void reset() { *this = DebugLog{}; }
};

// Appends one entry (the text, four spaces, the date and time in parentheses,
// a line end and an empty line) to log file 2 when secondFile is not 0, else
// to log file 1. Creates a missing file empty first. A file that cannot be
// created or appended to is a file failure for the caller.
void WriteLog(const std::string& text, int16_t secondFile);

// The two files' full paths: the program folder, the main window's caption
// at the time of the call, then "log.txt" or "log2.txt".
std::string LogFileName(int16_t secondFile);

}  // namespace model
