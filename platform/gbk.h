#pragma once
// GBK (code page 936), the encoding of every text that crosses the wire or
// sits in the client's files. Inside the program texts are UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// UTF-8 to GBK; a character GBK lacks becomes "?", as the original's
// conversion did.
std::string toGbk(const std::string& utf8);
// GBK to UTF-8; a byte sequence that is not GBK becomes "?" and decoding
// never reads past size.
std::string fromGbk(const char* data, std::size_t size);
std::string fromGbk(const std::string& gbk);

// The characters of a UTF-8 text, each as its own UTF-8 string. A malformed
// byte counts as one character of its own.
std::vector<std::string> utf8Characters(const std::string& utf8);
std::size_t characterCount(const std::string& utf8);
// The first count characters of a text.
std::string leftCharacters(const std::string& utf8, std::size_t count);

// Bytes the text takes in GBK.
std::size_t gbkLength(const std::string& utf8);
// True when the character (one UTF-8 character) takes one byte in GBK.
bool isSingleByteCharacter(const std::string& character);

}  // namespace platform
