#include "platform/gbk.h"

#include <iconv.h>

#include <cerrno>

namespace platform {

namespace {

// Bytes of the UTF-8 character that starts at data: its lead byte's length
// when that many bytes remain and the ones after the lead are continuation
// bytes, else 1 (a malformed byte stands alone).
std::size_t utf8CharacterLength(const char* data, std::size_t left) {
    const unsigned char c = static_cast<unsigned char>(data[0]);
    std::size_t n = 1;
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) n = 3;
    else if (c >= 0xF0 && c <= 0xF4) n = 4;
    if (n > left) return 1;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(data[k]) & 0xC0) != 0x80) return 1;
    return n;
}

// Converts one way, replacing what cannot be converted by "?" and going on.
std::string convert(const char* to, const char* from, const char* data, std::size_t size, std::size_t badStep) {
    // Plain ASCII is the same bytes in both (most INI names and keys, numbers):
    // no converter needs opening for it.
    std::size_t ascii = 0;
    while (ascii < size && static_cast<unsigned char>(data[ascii]) < 0x80) ++ascii;
    if (ascii == size) return std::string(data, size);
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(data, size);
    std::string out;
    out.reserve(size * 2);
    char buffer[256];
    char* in = const_cast<char*>(data);
    std::size_t left = size;
    while (left > 0) {
        char* o = buffer;
        std::size_t room = sizeof buffer;
        std::size_t r = iconv(cd, &in, &left, &o, &room);
        out.append(buffer, static_cast<std::size_t>(o - buffer));
        if (r == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL (a sequence cut off at the end): one "?" for it.
            out += '?';
            // UTF-8 input: skip the whole unencodable character, but only the
            // first byte of a malformed one, so the bytes after it still count.
            std::size_t skip = badStep ? badStep : utf8CharacterLength(in, left);
            if (skip > left) skip = left;
            in += skip;
            left -= skip;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace

std::string toGbk(const std::string& utf8) { return convert("GBK", "UTF-8", utf8.data(), utf8.size(), 0); }

std::string fromGbk(const char* data, std::size_t size) {
    // A bad GBK byte is skipped on its own: the next one may start a good character.
    return convert("UTF-8", "GBK", data, size, 1);
}

std::string fromGbk(const std::string& gbk) { return fromGbk(gbk.data(), gbk.size()); }

std::vector<std::string> utf8Characters(const std::string& utf8) {
    std::vector<std::string> chars;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t n = utf8CharacterLength(utf8.data() + i, utf8.size() - i);
        chars.push_back(utf8.substr(i, n));
        i += n;
    }
    return chars;
}

std::size_t characterCount(const std::string& utf8) { return utf8Characters(utf8).size(); }

std::string leftCharacters(const std::string& utf8, std::size_t count) {
    std::string out;
    std::size_t n = 0;
    for (const std::string& c : utf8Characters(utf8)) {
        if (n++ >= count) break;
        out += c;
    }
    return out;
}

std::size_t gbkLength(const std::string& utf8) { return toGbk(utf8).size(); }

bool isSingleByteCharacter(const std::string& character) { return gbkLength(character) <= 1; }

}  // namespace platform
