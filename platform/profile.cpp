#include "platform/profile.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/gbk.h"

namespace platform::profile {

namespace {

// Everything below works on the GBK bytes of the file. Blanks, "=", ";" and
// quotes lie below 0x40 and so are never the second byte of a GBK character;
// "]" and the letters can be, so scanning for them goes character by character.

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool isLeadByte(char c) {
    const unsigned char b = static_cast<unsigned char>(c);
    return b >= 0x81 && b <= 0xFE;
}

// Bytes of the GBK character at position i.
std::size_t characterLength(const std::string& text, std::size_t i) {
    return isLeadByte(text[i]) && i + 1 < text.size() ? 2 : 1;
}

std::string trimBlanks(const std::string& text) {
    std::size_t from = 0;
    std::size_t to = text.size();
    while (from < to && isBlank(text[from])) ++from;
    while (to > from && isBlank(text[to - 1])) --to;
    return text.substr(from, to - from);
}

// Lower-cases the ASCII letters that are characters of their own.
std::string foldCase(const std::string& text) {
    std::string out = text;
    for (std::size_t i = 0; i < out.size();) {
        const std::size_t n = characterLength(out, i);
        if (n == 1 && out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] - 'A' + 'a');
        i += n;
    }
    return out;
}

// The longest start of text that fits in limit bytes without a half character.
std::string cutToBytes(const std::string& text, std::size_t limit) {
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t n = characterLength(text, end);
        if (end + n > limit) break;
        end += n;
    }
    return text.substr(0, end);
}

std::string upToLineBreak(const std::string& text) { return text.substr(0, text.find_first_of("\r\n")); }

struct Line {
    enum Kind { Other, Section, Key };
    std::string raw;   // the bytes of the line without its line end
    Kind kind = Other;
    std::string name;  // section or key name, trimmed and case-folded
    std::string value; // key value, trimmed
};

Line parseLine(std::string raw) {
    Line line;
    line.raw = std::move(raw);
    std::size_t start = 0;
    while (start < line.raw.size() && isBlank(line.raw[start])) ++start;
    if (start == line.raw.size() || line.raw[start] == ';') return line;
    if (line.raw[start] == '[') {
        // The name runs to the last "]"; a header without one still opens a section.
        std::size_t close = std::string::npos;
        for (std::size_t i = start + 1; i < line.raw.size(); i += characterLength(line.raw, i))
            if (line.raw[i] == ']') close = i;
        const std::size_t end = close == std::string::npos ? line.raw.size() : close;
        line.kind = Line::Section;
        line.name = foldCase(trimBlanks(line.raw.substr(start + 1, end - start - 1)));
        return line;
    }
    const std::size_t equals = line.raw.find('=', start);
    if (equals == std::string::npos) return line;
    line.kind = Line::Key;
    line.name = foldCase(trimBlanks(line.raw.substr(start, equals - start)));
    line.value = trimBlanks(line.raw.substr(equals + 1));
    return line;
}

struct File {
    bool exists = false;
    bool readable = true;
    std::vector<Line> lines;
};

File readFile(const std::string& fileName) {
    File file;
    std::error_code error;
    file.exists = !fileName.empty() && std::filesystem::is_regular_file(fileName, error);
    if (!file.exists) {
        // Something that is there but is no file (a folder) can be neither read nor written.
        file.readable = fileName.empty() || !std::filesystem::exists(fileName, error);
        return file;
    }
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        file.readable = false;
        return file;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t from = 0;
    while (from < bytes.size()) {
        std::size_t end = bytes.find('\n', from);
        if (end == std::string::npos) end = bytes.size();
        std::string raw = bytes.substr(from, end - from);
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        file.lines.push_back(parseLine(std::move(raw)));
        from = end + 1;
    }
    return file;
}

// The new contents go to a scratch file beside the old one, which takes the
// old one's place only once it is written whole: a write that fails halfway
// (a full disk) leaves the file as it was.
bool writeFile(const std::string& fileName, const std::vector<Line>& lines) {
    if (fileName.empty()) return false;
    std::error_code error;
    if (std::filesystem::exists(fileName, error) && access(fileName.c_str(), W_OK) != 0) return false;
    std::string bytes;
    for (const Line& line : lines) bytes += line.raw + "\r\n";
    const std::string scratch = fileName + ".writing" + std::to_string(getpid());
    {
        std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::filesystem::remove(scratch, error);
            return false;
        }
    }
    std::filesystem::rename(scratch, fileName, error);
    if (error) {
        std::filesystem::remove(scratch, error);
        return false;
    }
    return true;
}

// Index of the first header of the section, or lines.size().
std::size_t findSection(const std::vector<Line>& lines, const std::string& folded) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].kind == Line::Section && lines[i].name == folded) return i;
    return lines.size();
}

// One past the last line of the section whose header is at index header.
std::size_t sectionEnd(const std::vector<Line>& lines, std::size_t header) {
    std::size_t i = header + 1;
    while (i < lines.size() && lines[i].kind != Line::Section) ++i;
    return i;
}

std::size_t findKey(const std::vector<Line>& lines, std::size_t header, std::size_t end, const std::string& folded) {
    for (std::size_t i = header + 1; i < end; ++i)
        if (lines[i].kind == Line::Key && lines[i].name == folded) return i;
    return end;
}

std::string stripQuotes(const std::string& value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

}  // namespace

std::string getString(const std::string& section, const std::string& key, const std::string& defaultValue,
                      const std::string& fileName, std::size_t bufferSize) {
    const std::size_t limit = bufferSize > 0 ? bufferSize - 1 : 0;
    std::string fallback = toGbk(defaultValue);
    while (!fallback.empty() && isBlank(fallback.back())) fallback.pop_back();

    const File file = readFile(fileName);
    const std::size_t header = findSection(file.lines, foldCase(trimBlanks(toGbk(section))));
    if (header == file.lines.size()) return fromGbk(cutToBytes(fallback, limit));
    const std::size_t end = sectionEnd(file.lines, header);
    const std::size_t at = findKey(file.lines, header, end, foldCase(trimBlanks(toGbk(key))));
    if (at == end) return fromGbk(cutToBytes(fallback, limit));
    return fromGbk(cutToBytes(stripQuotes(file.lines[at].value), limit));
}

bool writeString(const std::string& section, const std::optional<std::string>& key,
                 const std::optional<std::string>& value, const std::string& fileName) {
    File file = readFile(fileName);
    if (!file.readable) return false;
    std::vector<Line>& lines = file.lines;

    const std::string sectionName = trimBlanks(toGbk(upToLineBreak(section)));
    const std::size_t header = findSection(lines, foldCase(sectionName));
    const bool haveSection = header < lines.size();
    const std::size_t end = haveSection ? sectionEnd(lines, header) : lines.size();

    if (!key) {
        if (!haveSection) return true;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(header), lines.begin() + static_cast<std::ptrdiff_t>(end));
        return writeFile(fileName, lines);
    }

    const std::string keyName = trimBlanks(toGbk(upToLineBreak(*key)));
    const std::size_t at = haveSection ? findKey(lines, header, end, foldCase(keyName)) : end;
    const bool haveKey = haveSection && at < end;

    if (!value) {
        if (!haveKey) return true;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
        return writeFile(fileName, lines);
    }

    const std::string valueBytes = toGbk(upToLineBreak(*value));
    if (haveKey) {
        // The key keeps its spelling in the file; only its value changes.
        std::string raw = lines[at].raw;
        lines[at] = parseLine(raw.substr(0, raw.find('=')) + "=" + valueBytes);
    } else if (haveSection) {
        // A new key goes after the section's last non-blank line, so blank
        // lines before the next section stay where they are.
        std::size_t after = header + 1;
        for (std::size_t i = header + 1; i < end; ++i)
            if (!trimBlanks(lines[i].raw).empty()) after = i + 1;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(after), parseLine(keyName + "=" + valueBytes));
    } else {
        lines.push_back(parseLine("[" + sectionName + "]"));
        lines.push_back(parseLine(keyName + "=" + valueBytes));
    }
    return writeFile(fileName, lines);
}

}  // namespace platform::profile
