#pragma once
// INI files read and written the way the Windows private profile functions
// do for the calls the client makes: "[section]" lines and "key=value" lines,
// names matched without regard to case, values trimmed of the blanks around
// them. Texts are UTF-8 here and GBK on disk; a write keeps every other line
// of the file (comments and blank lines too) where it was and ends every line
// with CR LF. No file stays open between calls.
//
// Only the first mostBytes of a file are read (a larger file is logged on
// standard error, and its rest ignored); such a file is never written, since
// writing it whole would lose that rest.
#include <cstddef>
#include <optional>
#include <string>

namespace platform::profile {

constexpr std::size_t mostBytes = std::size_t{4} << 20;

// The value of key in section of the file, as it would land in a buffer of
// bufferSize bytes: the value trimmed of blanks (and of one pair of matching
// quotes around it), cut to at most bufferSize - 1 GBK bytes without splitting
// a character. A missing file, section or key gives defaultValue (without its
// trailing blanks), cut the same way.
std::string getString(const std::string& section, const std::string& key, const std::string& defaultValue,
                      const std::string& fileName, std::size_t bufferSize = 1024);

// Writes key=value into section, creating the file, the section and the key
// as needed. No value deletes the key; no key deletes the whole section with
// its lines. A line break in a name or value ends it there, so a write can
// never add lines of its own to the file. False when the file cannot be read
// or written; the file is then left as it was. Inside a batch the file is
// written when the batch ends, and a write is false only when the file
// cannot be read.
bool writeString(const std::string& section, const std::optional<std::string>& key,
                 const std::optional<std::string>& value, const std::string& fileName);

// The number of "key=value" lines in the section (0 when the file or the
// section is missing): the most values a count stored in the file can name.
std::size_t keyCount(const std::string& section, const std::string& fileName);

// Removes the scratch files that writes of other processes left in folder:
// a write goes to "<file>.writing<process id>" and takes the file's place
// once whole, so such a file outlives only a writer that ended in the middle
// of a save (killed, crashed). Only for a folder no other running copy of
// the program writes in (the caller holds its single-instance lock). Gives
// how many were removed.
std::size_t removeLeftScratchFiles(const std::string& folder);

// While a batch lives, the calls above read each file once and keep it parsed;
// writes change that copy, and each file written to is replaced once, whole,
// when the outermost batch ends. Reads in the batch see its writes. Batches
// nest; the user-interface thread only.
class Batch {
public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
};

}  // namespace platform::profile
