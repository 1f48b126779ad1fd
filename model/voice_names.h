#pragma once
// The names of the spoken voice files. A seat speaks from the voice folder
// (SoundState::voiceDir) in a voice of its own: the file name is "v", the
// player's dialect code (voiceA) and voice set (voiceB), the sex and the voice
// digit in decimal, then a suffix that says what is spoken: a discarded tile,
// a claim, or a quick phrase. Pure functions: they only build texts.
#include <array>
#include <cstdint>
#include <string>

namespace model {

// "v" & voiceA & voiceB & sex & voiceDigit & suffix, the two numbers in
// decimal without leading zeros. The name within the voice folder; callers put
// voiceDir in front of it. No suffix, or a voice text or suffix holding a path
// separator or a control character, gives the empty name: no file, nothing
// plays.
std::string VoiceFileName(const std::string& voiceA, const std::string& voiceB, uint8_t sex, uint8_t voiceDigit,
                          const std::string& suffix);

// The suffix of a discarded tile's voice: the suit digit, the rank in decimal,
// ".wav". The suit digit is the tile's suit bit with characters and dots
// exchanged (honours 1, bamboo 2, characters 8, dots 4), so the 3 of
// characters is spoken from "...83.wav" and the 3 of dots from "...43.wav".
std::string TileVoiceSuffix(int16_t tile);

// The suffix of a voice phrase: the character whose code is `code`, `number`
// in decimal, ".wav". The quick phrases send quickPhraseCode, so phrase n of
// the quick-phrase list is spoken from "...a<n>.wav". A control character, "/"
// or "\\" gives the empty suffix, which VoiceFileName turns into no name.
std::string PhraseVoiceSuffix(int16_t code, int16_t number);
constexpr int16_t quickPhraseCode = 97;  // "a"

// The claim voices. A one-tile kong of the Red Dragon and one of the wild
// tile have words of their own on the watcher's table.
inline constexpr const char* chowVoiceSuffix = "01.wav";
inline constexpr const char* pungVoiceSuffix = "02.wav";
inline constexpr const char* kongVoiceSuffix = "03.wav";
inline constexpr const char* redDragonKongVoiceSuffix = "04.wav";
inline constexpr const char* wildKongVoiceSuffix = "05.wav";
inline constexpr const char* winVoiceSuffix = "09.wav";

// The dialect codes of voiceA: the standard voices, and the other dialect the
// sound settings switch all four seats to.
inline constexpr const char* standardDialect = "00";
inline constexpr const char* otherDialect = "27";

// The voice sets (voiceB) the voice assignment gives, by the variant it draws:
// six female variants and five male ones, several sharing a set.
inline constexpr std::array<const char*, 6> femaleVoiceSets = {"10", "20", "30", "10", "20", "30"};
inline constexpr std::array<const char*, 5> maleVoiceSets = {"10", "30", "10", "30", "10"};

// The voice digit the assignment gives a player of this sex: 2 for 0
// (female), 3 for any other value.
uint8_t VoiceDigitForSex(uint8_t sex);

}  // namespace model
