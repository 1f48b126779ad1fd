// The table's sounds as the build makes them (tools/make-sounds into
// sounds/common of the build folder): every file the client can ask for is
// there under the name the client builds, every file is a WAV file the sound
// device takes, and the background track loops without a click.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>
#include <string>
#include <vector>

#include "model/ini_file.h"
#include "model/sound.h"
#include "model/state.h"
#include "model/voice_names.h"
#include "platform/application.h"
#include "platform/sound_device.h"

namespace fs = std::filesystem;

namespace {

const fs::path builtSet = fs::path(DORVANA_BINARY_DIR) / "sounds" / "common";
// The quick phrases the seats of the local table use (the folder of test
// data need not exist, so the path is made by text, not by the file system).
const fs::path defaultChatIni =
    (fs::path(DORVANA_TEST_DATA) / ".." / ".." / "tools" / "make-sounds" / "chat.ini").lexically_normal();

// ---- the names ----

TEST(VoiceNames, AreBuiltFromTheVoiceFieldsAndTheSuffix) {
    const struct {
        std::string voiceA, voiceB;
        uint8_t sex, digit;
        std::string suffix, name;
    } cases[] = {
        {"00", "10", 0, 2, "01.wav", "v00100201.wav"},
        {"27", "30", 1, 3, "09.wav", "v27301309.wav"},
        {"", "", 1, 0, "a1.wav", "v10a1.wav"},  // a record before the voices are given out
        {"00", "20", 12, 3, "11.wav", "v002012311.wav"},  // a sex byte of two digits stays two digits
        {"sc", "7", 255, 255, "x", "vsc7255255x"},
        // Voice texts from a frame cannot lead out of the voice folder or cut the name.
        {"/.", "./", 0, 2, "11.wav", ""},
        {"00", "1\\", 0, 2, "11.wav", ""},
        {std::string("0\0", 2), "10", 0, 2, "11.wav", ""},
        {"00", "10", 0, 2, "", ""},  // no suffix: nothing to speak
    };
    for (const auto& c : cases)
        EXPECT_EQ(model::VoiceFileName(c.voiceA, c.voiceB, c.sex, c.digit, c.suffix), c.name) << c.name;
}

TEST(VoiceNames, TileSuffixExchangesCharactersAndDots) {
    const struct {
        int16_t tile;
        const char* suffix;
    } cases[] = {
        {0x11, "11.wav"},    // East
        {0x15, "15.wav"},    // Red Dragon
        {0x17, "17.wav"},    // White Dragon
        {0x22, "22.wav"},    // 2 of bamboo
        {0x43, "83.wav"},    // 3 of characters
        {0x45, "85.wav"},    // 5 of characters
        {0x83, "43.wav"},    // 3 of dots
        {0x89, "49.wav"},    // 9 of dots
        {0x4045, "85.wav"},  // the discard mark above the tile is not part of it
    };
    for (const auto& c : cases) EXPECT_EQ(model::TileVoiceSuffix(c.tile), c.suffix) << c.tile;
}

TEST(VoiceNames, PhraseSuffixIsTheCodesCharacterAndTheNumber) {
    EXPECT_EQ(model::PhraseVoiceSuffix(model::quickPhraseCode, 2), "a2.wav");
    EXPECT_EQ(model::PhraseVoiceSuffix(98, 12), "b12.wav");
    EXPECT_EQ(model::PhraseVoiceSuffix(97, 0), "a0.wav");
    // A code above 127 is read as a GBK byte, as the chat text around it is;
    // alone it is no character, and never a lone byte in the name.
    EXPECT_EQ(model::PhraseVoiceSuffix(0xE9, 1), "?1.wav");
    // A path separator or a control character from a frame names no file.
    for (int16_t code : {0, 9, 31, 47, 92}) {
        EXPECT_EQ(model::PhraseVoiceSuffix(code, 1), "") << code;
        EXPECT_EQ(model::VoiceFileName("00", "10", 0, 2, model::PhraseVoiceSuffix(code, 1)), "") << code;
    }
}

// ---- the built set ----

// The voice fields a player record holds on the local table, each group
// speaking with one voice.
struct Fields {
    std::string voiceA, voiceB;
    uint8_t sex, digit;
};

std::vector<Fields> everyVoiceFieldValue() {
    std::vector<Fields> all;
    const std::string dialects[] = {model::standardDialect, model::otherDialect};
    for (const std::string& dialect : dialects) {
        for (const char* set : model::femaleVoiceSets) all.push_back({dialect, set, 0, model::VoiceDigitForSex(0)});
        for (const char* set : model::maleVoiceSets) all.push_back({dialect, set, 1, model::VoiceDigitForSex(1)});
    }
    // Before the voices are given out: the empty voice texts the local table
    // server sends, with no dialect or one the sound settings switched to,
    // and a voice digit of 0 or one an earlier game left.
    for (const std::string& dialect : {std::string(), dialects[0], dialects[1]})
        for (uint8_t sex : {0, 1})
            for (uint8_t digit : {uint8_t{0}, model::VoiceDigitForSex(0), model::VoiceDigitForSex(1)})
                all.push_back({dialect, "", sex, digit});
    return all;
}

std::vector<std::string> everyVoiceSuffix() {
    std::vector<std::string> all;
    for (int rank = 1; rank <= 7; ++rank) all.push_back(model::TileVoiceSuffix(static_cast<int16_t>(0x10 + rank)));
    for (int suitBit : {2, 4, 8})
        for (int rank = 1; rank <= 9; ++rank)
            all.push_back(model::TileVoiceSuffix(static_cast<int16_t>(suitBit * 16 + rank)));
    for (const char* claim : {model::chowVoiceSuffix, model::pungVoiceSuffix, model::kongVoiceSuffix,
                              model::redDragonKongVoiceSuffix, model::wildKongVoiceSuffix, model::winVoiceSuffix})
        all.push_back(claim);
    model::classIniFile chat;
    chat.INIFileName = defaultChatIni.string();
    const int phrases = std::atoi(chat.GetIniKey("Phrase2", "num").c_str());
    EXPECT_GT(phrases, 0) << "the default quick-phrase file has no voice phrases";
    for (int n = 1; n <= phrases; ++n)
        all.push_back(model::PhraseVoiceSuffix(model::quickPhraseCode, static_cast<int16_t>(n)));
    return all;
}

struct Wave {
    std::string problem;  // empty when the file is a whole WAV file
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    std::vector<int16_t> samples;  // 16-bit files only
};

uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Reads a WAV file whole: the RIFF size matches the file, the format chunk
// comes before a data chunk that lies inside the file and holds whole frames.
Wave readWave(const fs::path& file) {
    Wave w;
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF" ||
        std::string(bytes.begin() + 8, bytes.begin() + 12) != "WAVE") {
        w.problem = "not a RIFF WAVE file";
        return w;
    }
    if (le32(&bytes[4]) + 8 != bytes.size()) {
        w.problem = "the RIFF size does not match the file";
        return w;
    }
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string id(bytes.begin() + at, bytes.begin() + at + 4);
        const size_t size = le32(&bytes[at + 4]);
        const size_t body = at + 8;
        if (body + size > bytes.size()) {
            w.problem = "chunk " + id + " runs past the end of the file";
            return w;
        }
        if (id == "fmt " && size >= 16) {
            w.format = le16(&bytes[body]);
            w.channels = le16(&bytes[body + 2]);
            w.rate = le32(&bytes[body + 4]);
            w.bits = le16(&bytes[body + 14]);
        } else if (id == "data") {
            if (w.channels == 0 || w.bits == 0) {
                w.problem = "data before the format";
            } else if (size == 0 || size % (w.channels * w.bits / 8) != 0) {
                w.problem = "no whole frames of data";
            } else if (w.bits == 16) {
                for (size_t i = body; i + 1 < body + size; i += 2)
                    w.samples.push_back(static_cast<int16_t>(le16(&bytes[i])));
            }
            return w;
        }
        at = body + size + (size & 1);
    }
    w.problem = "no data chunk";
    return w;
}

int peak(const std::vector<int16_t>& samples) {
    int p = 0;
    for (int16_t s : samples) p = std::max(p, std::abs(static_cast<int>(s)));
    return p;
}

// A table laid out as the hall installs one: a program folder beside the
// shared "common" folder, which here is the built set.
class BuiltSet : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::is_directory(builtSet / "music")) << builtSet << ": build the sounds target first";
        table_ = fs::temp_directory_path() / ("dorvana-sounds-" + std::to_string(::getpid()));
        fs::create_directories(table_ / "seat1");
        fs::create_directory_symlink(builtSet, table_ / "common");
        model::state.reset();
        platform::setAppPath((table_ / "seat1").string());
        model::InitSoundFiles();
    }
    void TearDown() override {
        model::state.reset();
        std::error_code error;
        fs::remove_all(table_, error);
    }
    fs::path table_;
};

TEST_F(BuiltSet, HasEveryFileTheClientNames) {
    const model::SoundState& sound = model::state.sound;
    for (int i = 1; i <= 6; ++i) EXPECT_TRUE(platform::isPlayableWave(sound.soundFile(i))) << sound.soundFile(i);

    std::vector<std::string> missing;
    size_t names = 0;
    const std::vector<std::string> suffixes = everyVoiceSuffix();
    for (const Fields& f : everyVoiceFieldValue()) {
        for (const std::string& suffix : suffixes) {
            const std::string name = model::VoiceFileName(f.voiceA, f.voiceB, f.sex, f.digit, suffix);
            ++names;
            if (!platform::isPlayableWave(sound.voiceDir + name)) missing.push_back(name);
        }
    }
    EXPECT_TRUE(missing.empty()) << missing.size() << " of " << names << " voice files missing, the first "
                                 << missing.front();
}

TEST_F(BuiltSet, EveryFileIsAWholeWaveOfOneFormat) {
    size_t files = 0;
    for (const fs::path& folder : {builtSet / "music", builtSet / "mj"}) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            ++files;
            const fs::path file = entry.path();
            EXPECT_TRUE(platform::isPlayableWave(file.string())) << file;
            const Wave w = readWave(file);
            ASSERT_EQ(w.problem, "") << file;
            EXPECT_EQ(w.format, 1) << file;
            EXPECT_EQ(w.channels, 1) << file;
            EXPECT_EQ(w.bits, 16) << file;
            EXPECT_EQ(w.rate, 44100u) << file;
            // Something to hear: a peak of at least a quarter of full scale.
            EXPECT_GT(peak(w.samples), 8192) << file;
        }
    }
    EXPECT_GT(files, 6u);
}

TEST_F(BuiltSet, EveryVoiceSaysSomethingOfItsOwnInEachFile) {
    // Two suffixes with one recording would mean a tile, claim or phrase
    // spoken with another's words.
    const std::vector<std::string> suffixes = everyVoiceSuffix();
    for (uint8_t sex : {0, 1}) {
        const std::string set = sex == 0 ? model::femaleVoiceSets[0] : model::maleVoiceSets[0];
        std::set<std::vector<int16_t>> recordings;
        for (const std::string& suffix : suffixes)
            recordings.insert(readWave(model::state.sound.voiceDir +
                                       model::VoiceFileName(model::standardDialect, set, sex,
                                                            model::VoiceDigitForSex(sex), suffix))
                                  .samples);
        EXPECT_EQ(recordings.size(), suffixes.size()) << "sex " << int(sex);
    }
}

TEST_F(BuiltSet, EachVoiceSetSoundsDifferent) {
    // The same tile in the five voices the assignment gives: five recordings.
    std::set<std::vector<int16_t>> recordings;
    std::set<std::string> given;
    for (const char* set : model::femaleVoiceSets) given.insert(std::string("0") + set);
    for (const char* set : model::maleVoiceSets) given.insert(std::string("1") + set);
    for (const std::string& g : given) {
        const uint8_t sex = static_cast<uint8_t>(g[0] - '0');
        const std::string name = model::VoiceFileName(model::standardDialect, g.substr(1), sex,
                                                      model::VoiceDigitForSex(sex), model::TileVoiceSuffix(0x45));
        recordings.insert(readWave(model::state.sound.voiceDir + name).samples);
    }
    EXPECT_EQ(recordings.size(), given.size());
}

TEST_F(BuiltSet, BackgroundTrackLoopsWithoutAClick) {
    const Wave w = readWave(model::state.sound.soundFile(1));
    ASSERT_EQ(w.problem, "");
    ASSERT_GT(w.samples.size(), 5u * w.rate) << "a loop of some seconds";
    // Looped, the last sample is followed by the first: the step between them
    // is below 0.5% of full scale, where a click is not heard.
    const int seam = std::abs(w.samples.back() - w.samples.front());
    EXPECT_LT(seam, 164) << "first " << w.samples.front() << ", last " << w.samples.back();
    // And the track does not fade to silence long before its end.
    const std::vector<int16_t> lastSecond(w.samples.end() - w.rate, w.samples.end());
    EXPECT_GT(peak(lastSecond), 1000);
}

}  // namespace
