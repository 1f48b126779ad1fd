#include "platform/profile.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gbk.h"

namespace platform::profile {

namespace {

// Everything below works on the GBK bytes of the file. Blanks, "=", ";" and
// quotes lie below 0x40 and so are never the second byte of a GBK character;
// "]" and the letters can be, so scanning for them goes character by character.

constexpr std::size_t none = static_cast<std::size_t>(-1);

// A write's scratch file is the file's name, this mark and the writer's
// process id.
constexpr char scratchMark[] = ".writing";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool isLeadByte(char c) {
    const unsigned char b = static_cast<unsigned char>(c);
    return b >= 0x81 && b <= 0xFE;
}

// Bytes of the GBK character at position i.
std::size_t characterLength(std::string_view text, std::size_t i) {
    return isLeadByte(text[i]) && i + 1 < text.size() ? 2 : 1;
}

std::string_view trimBlanks(std::string_view text) {
    std::size_t from = 0;
    std::size_t to = text.size();
    while (from < to && isBlank(text[from])) ++from;
    while (to > from && isBlank(text[to - 1])) --to;
    return text.substr(from, to - from);
}

// Lower-cases the ASCII letters that are characters of their own.
std::string foldCase(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size();) {
        const std::size_t n = characterLength(out, i);
        if (n == 1 && out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] - 'A' + 'a');
        i += n;
    }
    return out;
}

// The longest start of text that fits in limit bytes without a half character.
std::string cutToBytes(std::string_view text, std::size_t limit) {
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t n = characterLength(text, end);
        if (end + n > limit) break;
        end += n;
    }
    return std::string(text.substr(0, end));
}

std::string upToLineBreak(const std::string& text) { return text.substr(0, text.find_first_of("\r\n")); }

std::string_view stripQuotes(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// --- One line of the file, looked at in place.

enum class Kind { Other, Section, Key };

std::size_t firstNonBlank(std::string_view raw) {
    std::size_t start = 0;
    while (start < raw.size() && isBlank(raw[start])) ++start;
    return start;
}

Kind kindOf(std::string_view raw) {
    const std::size_t start = firstNonBlank(raw);
    if (start == raw.size() || raw[start] == ';') return Kind::Other;
    if (raw[start] == '[') return Kind::Section;
    return raw.find('=', start) == std::string_view::npos ? Kind::Other : Kind::Key;
}

// The folded name of a section header. The name runs to the last "]"; a
// header without one still opens a section.
std::string sectionName(std::string_view raw) {
    const std::size_t start = firstNonBlank(raw);
    std::size_t close = std::string_view::npos;
    for (std::size_t i = start + 1; i < raw.size(); i += characterLength(raw, i))
        if (raw[i] == ']') close = i;
    const std::size_t end = close == std::string_view::npos ? raw.size() : close;
    return foldCase(trimBlanks(raw.substr(start + 1, end - start - 1)));
}

std::string keyName(std::string_view raw) {
    const std::size_t start = firstNonBlank(raw);
    return foldCase(trimBlanks(raw.substr(start, raw.find('=', start) - start)));
}

std::string_view keyValue(std::string_view raw) { return trimBlanks(raw.substr(raw.find('=') + 1)); }

uint64_t hashOf(const std::string& name) {
    uint64_t h = 1469598103934665603ULL;
    for (const char c : name) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    return h;
}

// --- A whole file, parsed once.

// Where a line's bytes lie in the document's text.
struct Span {
    uint32_t at = 0;
    uint32_t size = 0;
};

// A section with more lines than this gets a key index when it is searched.
constexpr std::size_t linearSearchLines = 32;

struct Document {
    bool exists = false;
    bool readable = true;
    bool partial = false;  // the file is larger than mostBytes; only its start is here
    bool dirty = false;    // changed inside a batch, to be written when it ends
    std::string text;      // the bytes read, then the bytes of every line written since
    std::vector<Span> lines;
    std::vector<uint32_t> headers;  // line index of each section header, in file order

    // The last section searched for, and where it was found (none: missing).
    bool lastKnown = false;
    std::string lastName;
    std::size_t lastSection = none;
    // The key index of one section: (hash of the folded key, line index
    // from the section's header), sorted.
    std::size_t indexedSection = none;
    std::vector<std::pair<uint64_t, uint32_t>> keyIndex;

    std::string_view line(std::size_t i) const { return std::string_view(text).substr(lines[i].at, lines[i].size); }
    std::size_t sectionEnd(std::size_t s) const { return s + 1 < headers.size() ? headers[s + 1] : lines.size(); }

    Span store(std::string_view raw) {
        const Span span{static_cast<uint32_t>(text.size()), static_cast<uint32_t>(raw.size())};
        text.append(raw);
        return span;
    }

    // The first section of that folded name.
    std::size_t findSection(const std::string& folded) {
        if (lastKnown && lastName == folded) return lastSection;
        std::size_t found = none;
        for (std::size_t s = 0; s < headers.size() && found == none; ++s)
            if (sectionName(line(headers[s])) == folded) found = s;
        lastKnown = true;
        lastName = folded;
        lastSection = found;
        return found;
    }

    void indexKeys(std::size_t s) {
        if (indexedSection == s) return;
        keyIndex.clear();
        const std::size_t header = headers[s];
        for (std::size_t i = header + 1; i < sectionEnd(s); ++i)
            if (kindOf(line(i)) == Kind::Key) keyIndex.emplace_back(hashOf(keyName(line(i))), static_cast<uint32_t>(i - header));
        std::sort(keyIndex.begin(), keyIndex.end());
        indexedSection = s;
    }

    // Line index of the section's first key of that folded name, or none.
    std::size_t findKey(std::size_t s, const std::string& folded) {
        const std::size_t header = headers[s];
        const std::size_t end = sectionEnd(s);
        if (end - header - 1 <= linearSearchLines) {
            for (std::size_t i = header + 1; i < end; ++i)
                if (kindOf(line(i)) == Kind::Key && keyName(line(i)) == folded) return i;
            return none;
        }
        indexKeys(s);
        const uint64_t h = hashOf(folded);
        for (auto it = std::lower_bound(keyIndex.begin(), keyIndex.end(), std::make_pair(h, uint32_t{0}));
             it != keyIndex.end() && it->first == h; ++it)
            if (keyName(line(header + it->second)) == folded) return header + it->second;
        return none;
    }

    std::size_t keysIn(std::size_t s) const {
        std::size_t n = 0;
        for (std::size_t i = headers[s] + 1; i < sectionEnd(s); ++i) n += kindOf(line(i)) == Kind::Key;
        return n;
    }

    void replaceLine(std::size_t i, std::string_view raw) { lines[i] = store(raw); }

    // A key line into section s at line index i (after its header).
    void insertLine(std::size_t s, std::size_t i, std::string_view raw) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i), store(raw));
        for (std::size_t t = s + 1; t < headers.size(); ++t) ++headers[t];
        if (indexedSection != s) return;
        const uint32_t rel = static_cast<uint32_t>(i - headers[s]);
        for (auto& entry : keyIndex)
            if (entry.second >= rel) ++entry.second;
        const auto entry = std::make_pair(hashOf(keyName(raw)), rel);
        keyIndex.insert(std::lower_bound(keyIndex.begin(), keyIndex.end(), entry), entry);
    }

    void eraseLine(std::size_t s, std::size_t i) {
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
        for (std::size_t t = s + 1; t < headers.size(); ++t) --headers[t];
        if (indexedSection != s) return;
        const uint32_t rel = static_cast<uint32_t>(i - headers[s]);
        std::erase_if(keyIndex, [rel](const auto& entry) { return entry.second == rel; });
        for (auto& entry : keyIndex)
            if (entry.second > rel) --entry.second;
    }

    void appendSection(std::string_view header, std::string_view keyLine, const std::string& folded) {
        headers.push_back(static_cast<uint32_t>(lines.size()));
        lines.push_back(store(header));
        lines.push_back(store(keyLine));
        if (findSection(folded) == none) lastSection = headers.size() - 1;
    }

    void eraseSection(std::size_t s) {
        const std::size_t from = headers[s];
        const std::size_t count = sectionEnd(s) - from;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.begin() + static_cast<std::ptrdiff_t>(from + count));
        headers.erase(headers.begin() + static_cast<std::ptrdiff_t>(s));
        for (std::size_t t = s; t < headers.size(); ++t) headers[t] = static_cast<uint32_t>(headers[t] - count);
        lastKnown = false;
        indexedSection = none;
        keyIndex.clear();
    }
};

Document readDocument(const std::string& fileName) {
    Document doc;
    std::error_code error;
    doc.exists = !fileName.empty() && std::filesystem::is_regular_file(fileName, error);
    if (!doc.exists) {
        // Something that is there but is no file (a folder) can be neither read nor written.
        doc.readable = fileName.empty() || !std::filesystem::exists(fileName, error);
        return doc;
    }
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        doc.readable = false;
        return doc;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    const std::size_t want = size > 0 ? std::min(static_cast<std::size_t>(size), mostBytes) : 0;
    doc.text.resize(want);
    in.read(doc.text.data(), static_cast<std::streamsize>(want));
    doc.text.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    if (size > static_cast<std::streamoff>(mostBytes)) {
        // The last line read may be cut anywhere: it goes with the rest.
        doc.partial = true;
        const std::size_t lastBreak = doc.text.rfind('\n');
        if (lastBreak != std::string::npos) doc.text.resize(lastBreak + 1);
        std::fprintf(stderr, "%s: %lld bytes, more than an INI file may have; only the first %zu are read\n",
                     fileName.c_str(), static_cast<long long>(size), doc.text.size());
    }
    doc.text.shrink_to_fit();
    std::size_t from = 0;
    while (from < doc.text.size()) {
        std::size_t end = doc.text.find('\n', from);
        if (end == std::string::npos) end = doc.text.size();
        std::size_t to = end;
        if (to > from && doc.text[to - 1] == '\r') --to;
        const Span span{static_cast<uint32_t>(from), static_cast<uint32_t>(to - from)};
        if (kindOf(std::string_view(doc.text).substr(from, to - from)) == Kind::Section)
            doc.headers.push_back(static_cast<uint32_t>(doc.lines.size()));
        doc.lines.push_back(span);
        from = end + 1;
    }
    return doc;
}

// The new contents go to a scratch file beside the old one, which takes the
// old one's place only once it is written whole: a write that fails halfway
// (a full disk) leaves the file as it was.
bool writeDocument(const std::string& fileName, const Document& doc) {
    if (fileName.empty()) return false;
    if (doc.partial) {
        std::fprintf(stderr, "%s: not written, since only its start was read\n", fileName.c_str());
        return false;
    }
    std::error_code error;
    if (std::filesystem::exists(fileName, error) && access(fileName.c_str(), W_OK) != 0) return false;
    std::string bytes;
    std::size_t total = 0;
    for (const Span& span : doc.lines) total += span.size + 2;
    bytes.reserve(total);
    for (std::size_t i = 0; i < doc.lines.size(); ++i) {
        bytes.append(doc.line(i));
        bytes.append("\r\n");
    }
    const std::string scratch = fileName + scratchMark + std::to_string(getpid());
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

// The files of the running batch, by name, as read and changed so far.
int batchDepth = 0;
std::map<std::string, Document> batchFiles;

// The document a call works on: the batch's copy, or a fresh one of the
// caller's own outside a batch.
Document& documentFor(const std::string& fileName, Document& scratch) {
    if (batchDepth == 0) {
        scratch = readDocument(fileName);
        return scratch;
    }
    auto it = batchFiles.find(fileName);
    if (it == batchFiles.end()) it = batchFiles.emplace(fileName, readDocument(fileName)).first;
    return it->second;
}

// A changed document goes to disk now, or at the end of the batch.
bool changed(const std::string& fileName, Document& doc) {
    if (batchDepth > 0) {
        doc.dirty = true;
        return true;
    }
    return writeDocument(fileName, doc);
}

}  // namespace

std::string getString(const std::string& section, const std::string& key, const std::string& defaultValue,
                      const std::string& fileName, std::size_t bufferSize) {
    const std::size_t limit = bufferSize > 0 ? bufferSize - 1 : 0;
    std::string fallback = toGbk(defaultValue);
    while (!fallback.empty() && isBlank(fallback.back())) fallback.pop_back();

    Document scratch;
    Document& doc = documentFor(fileName, scratch);
    const std::size_t s = doc.findSection(foldCase(trimBlanks(toGbk(section))));
    if (s == none) return fromGbk(cutToBytes(fallback, limit));
    const std::size_t at = doc.findKey(s, foldCase(trimBlanks(toGbk(key))));
    if (at == none) return fromGbk(cutToBytes(fallback, limit));
    return fromGbk(cutToBytes(stripQuotes(keyValue(doc.line(at))), limit));
}

bool writeString(const std::string& section, const std::optional<std::string>& key,
                 const std::optional<std::string>& value, const std::string& fileName) {
    Document scratch;
    Document& doc = documentFor(fileName, scratch);
    if (!doc.readable) return false;

    const std::string sectionName = std::string(trimBlanks(toGbk(upToLineBreak(section))));
    const std::string foldedSection = foldCase(sectionName);
    const std::size_t s = doc.findSection(foldedSection);

    if (!key) {
        if (s == none) return true;
        doc.eraseSection(s);
        return changed(fileName, doc);
    }

    const std::string keyName = std::string(trimBlanks(toGbk(upToLineBreak(*key))));
    const std::size_t at = s == none ? none : doc.findKey(s, foldCase(keyName));

    if (!value) {
        if (at == none) return true;
        doc.eraseLine(s, at);
        return changed(fileName, doc);
    }

    const std::string valueBytes = toGbk(upToLineBreak(*value));
    if (at != none) {
        // The key keeps its spelling in the file; only its value changes.
        const std::string_view raw = doc.line(at);
        doc.replaceLine(at, std::string(raw.substr(0, raw.find('='))) + "=" + valueBytes);
    } else if (s != none) {
        // A new key goes after the section's last non-blank line, so blank
        // lines before the next section stay where they are.
        const std::size_t header = doc.headers[s];
        std::size_t after = header + 1;
        for (std::size_t i = doc.sectionEnd(s); i > header + 1; --i)
            if (!trimBlanks(doc.line(i - 1)).empty()) {
                after = i;
                break;
            }
        doc.insertLine(s, after, keyName + "=" + valueBytes);
    } else {
        doc.appendSection("[" + sectionName + "]", keyName + "=" + valueBytes, foldedSection);
    }
    return changed(fileName, doc);
}

std::size_t keyCount(const std::string& section, const std::string& fileName) {
    Document scratch;
    Document& doc = documentFor(fileName, scratch);
    const std::size_t s = doc.findSection(foldCase(trimBlanks(toGbk(section))));
    return s == none ? 0 : doc.keysIn(s);
}

std::size_t removeLeftScratchFiles(const std::string& folder) {
    const std::string own = std::to_string(getpid());
    std::vector<std::filesystem::path> left;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        const std::size_t mark = name.rfind(scratchMark);
        if (mark == std::string::npos || mark == 0) continue;
        const std::string_view pid = std::string_view(name).substr(mark + sizeof scratchMark - 1);
        if (pid.empty() || pid.size() > 10 || pid.find_first_not_of("0123456789") != std::string_view::npos) continue;
        if (pid == own) continue;
        std::error_code kind;
        if (it->symlink_status(kind).type() != std::filesystem::file_type::regular) continue;
        left.push_back(it->path());
    }
    std::size_t removed = 0;
    for (const auto& path : left) removed += std::filesystem::remove(path, error) ? 1 : 0;
    return removed;
}

Batch::Batch() { ++batchDepth; }

Batch::~Batch() {
    if (--batchDepth > 0) return;
    std::map<std::string, Document> files;
    files.swap(batchFiles);
    for (auto& [name, doc] : files)
        if (doc.dirty) writeDocument(name, doc);
}

}  // namespace platform::profile
