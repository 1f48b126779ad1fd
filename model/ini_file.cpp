#include "model/ini_file.h"

#include <algorithm>
#include <optional>

#include "platform/profile.h"

namespace model {

namespace {
// The client reads every value through a buffer of this many bytes.
constexpr std::size_t valueBuffer = 1024;

bool isSeparator(char c) { return c == '/' || c == '\\'; }
}  // namespace

void classIniFile::WriteIniKey(const std::string& section, const std::string& key, const std::string& value) const {
    platform::profile::writeString(section, key, value, INIFileName);
}

std::string classIniFile::GetIniKey(const std::string& section, const std::string& key) const {
    // The read lands in a buffer of spaces and ends with a NUL; the spaces at
    // both ends of the buffer are trimmed, then every NUL left is removed. So
    // the NUL shields spaces at the value's end that the read itself kept.
    std::string buffer = platform::profile::getString(section, key, "", INIFileName, valueBuffer);
    buffer += '\0';
    buffer += ' ';
    const std::size_t from = buffer.find_first_not_of(' ');
    const std::size_t to = buffer.find_last_not_of(' ');
    buffer = from == std::string::npos ? std::string() : buffer.substr(from, to - from + 1);
    buffer.erase(std::remove(buffer.begin(), buffer.end(), '\0'), buffer.end());
    return buffer;
}

void classIniFile::DelIniKey(const std::string& section, const std::string& key) const {
    platform::profile::writeString(section, key, std::nullopt, INIFileName);
}

void classIniFile::DelIniSec(const std::string& section) const {
    platform::profile::writeString(section, std::nullopt, std::nullopt, INIFileName);
}

std::size_t classIniFile::CountIniKeys(const std::string& section) const {
    return platform::profile::keyCount(section, INIFileName);
}

void classIniFile::SetIniPath(const std::string& folder, const std::string& fileName) {
    std::size_t folderEnd = folder.size();
    while (folderEnd > 0 && isSeparator(folder[folderEnd - 1])) --folderEnd;
    std::size_t nameStart = 0;
    while (nameStart < fileName.size() && isSeparator(fileName[nameStart])) ++nameStart;
    INIFileName = folder.substr(0, folderEnd) + "/" + fileName.substr(nameStart);
}

}  // namespace model
