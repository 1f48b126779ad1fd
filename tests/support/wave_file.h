#pragma once
// A short, silent 16-bit mono PCM WAV file, for tests that need a sound the
// sound device accepts.
#include <cstdint>
#include <fstream>
#include <string>

namespace testsupport {

inline void WriteSilentWave(const std::string& path) {
    auto le32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto le16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    const std::string data(800, '\0');
    const std::string fmt = le16(1) + le16(1) + le32(8000) + le32(16000) + le16(2) + le16(16);
    const std::string body =
        "WAVE" + std::string("fmt ") + le32(16) + fmt + "data" + le32(static_cast<uint32_t>(data.size())) + data;
    std::ofstream(path, std::ios::binary) << "RIFF" << le32(static_cast<uint32_t>(body.size())) << body;
}

}  // namespace testsupport
