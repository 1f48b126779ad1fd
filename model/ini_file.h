#pragma once
// The client's one way to read and write settings files in INI form (the
// quick-phrase file, the results file). An instance only names its file;
// every operation goes to the file afresh and reports no failure, except
// inside an IniBatch, where the file is read once and written once.
#include <cstddef>
#include <string>

#include "platform/profile.h"

namespace model {

class classIniFile {
public:
    // The full path of the file every operation works on.
    std::string INIFileName;

    // Writes value under key in section; the file, the section and the key
    // are created when missing.
    void WriteIniKey(const std::string& section, const std::string& key, const std::string& value) const;
    // The value of key in section, trimmed of the spaces at its ends and cut
    // at 1023 bytes; the empty text when the key, the section or the file is
    // missing.
    std::string GetIniKey(const std::string& section, const std::string& key) const;
    // Removes the key from the section.
    void DelIniKey(const std::string& section, const std::string& key) const;
    // Removes the whole section with its keys.
    void DelIniSec(const std::string& section) const;
    // INIFileName := folder and file name joined by exactly one separator
    // (separators at the end of the folder and the start of the name dropped).
    void SetIniPath(const std::string& folder, const std::string& fileName);
    // The number of keys in the section: the most lines a count read from
    // the file can stand for.
    std::size_t CountIniKeys(const std::string& section) const;
};

// Calls made while one lives read each file once and write it once, when it
// ends (a procedure that reads or writes many keys holds one).
using IniBatch = platform::profile::Batch;

}  // namespace model
