#include "model/voice_names.h"

#include "platform/gbk.h"

namespace model {

namespace {
// The voice texts and the phrase character come from the server's frames; a
// path separator or a control character in them would lead the name out of
// the voice folder or cut it short.
bool fitsInName(const std::string& text) {
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || c == '/' || c == '\\') return false;
    }
    return true;
}
}  // namespace

std::string VoiceFileName(const std::string& voiceA, const std::string& voiceB, uint8_t sex, uint8_t voiceDigit,
                          const std::string& suffix) {
    if (suffix.empty() || !fitsInName(voiceA) || !fitsInName(voiceB) || !fitsInName(suffix)) return "";
    return "v" + voiceA + voiceB + std::to_string(sex) + std::to_string(voiceDigit) + suffix;
}

std::string TileVoiceSuffix(int16_t tile) {
    const int nibble = (tile / 16) % 16;
    const int suitDigit = nibble == 4 ? 8 : nibble == 8 ? 4 : nibble;
    return std::to_string(suitDigit) + std::to_string(tile % 16) + ".wav";
}

std::string PhraseVoiceSuffix(int16_t code, int16_t number) {
    // The code comes from a received frame (0..255); it is read as a GBK
    // byte, like every text from a frame. A byte above 127 alone is no GBK
    // character of a file name the set has, and nothing plays.
    const unsigned c = static_cast<unsigned>(code) & 0xFF;
    if (c < 0x20 || c == '/' || c == '\\') return "";
    return platform::fromGbk(std::string(1, static_cast<char>(c))) + std::to_string(number) + ".wav";
}

uint8_t VoiceDigitForSex(uint8_t sex) { return sex == 0 ? 2 : 3; }

}  // namespace model
