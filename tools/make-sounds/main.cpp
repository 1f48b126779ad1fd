// Makes the table's sounds: the six sound effects, synthesised with sox, and
// every spoken voice file the client can ask for, spoken in Mandarin by
// espeak-ng. The voice file names come from the client's own name building
// (model/voice_names.h); this tool only decides what each file says and in
// which voice.
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "model/ini_file.h"
#include "model/voice_names.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

const char* const usage =
    "usage: make-sounds [--chat-ini FILE] MUSIC_DIR VOICE_DIR\n"
    "\n"
    "Writes the table's sounds as WAV files (PCM, 16 bits, mono, 44100 Hz):\n"
    "\n"
    "MUSIC_DIR (the hall's common/music folder) gets the six sound effects:\n"
    "  majiang.wav   the background track; it loops without a click\n"
    "  dapai.wav     a tile knocked on the table (a discard)\n"
    "  qupai.wav     tiles taken from the wall\n"
    "  xipai.wav     the tiles shuffled while the walls are built\n"
    "  zhise.wav     the dice rolling\n"
    "  tishi.wav     the tick of the turn countdown\n"
    "\n"
    "VOICE_DIR (the hall's common/mj folder) gets every voice file the client\n"
    "can name, spoken in Mandarin: the 34 tile names for discards, the claims\n"
    "(chow, pung, kong, the Red Dragon's kong, the wild tile's kong, win) and the\n"
    "quick phrases, in each voice the client gives its players (three female and\n"
    "two male voice sets, in both dialect codes) and under the names a player\n"
    "record has before the voices are given out (empty voice texts). Files that\n"
    "say the same thing in the same voice are hard links of one file.\n"
    "\n"
    "--chat-ini FILE  the quick-phrase file the seats use (GBK, section\n"
    "                 \"Phrase2\": \"num\" and the phrases 1 to num); its phrases\n"
    "                 are spoken. Without it no phrase voices are written.\n"
    "\n"
    "Needs sox and espeak-ng on the PATH (scripts/setup installs them). Existing\n"
    "files of the same names are replaced; other files are left alone. Exit\n"
    "status 0 when every file was written, 1 on a failure, 2 on bad arguments.\n";

constexpr int sampleRate = 44100;

// ---- running the synthesisers ----

// Runs one program with its arguments (no shell), its output discarded;
// true when it exits with status 0.
bool run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string describe(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& a : args) text += (text.empty() ? "" : " ") + a;
    return text;
}

// A job is a list of commands run in order; jobs run side by side.
using Job = std::vector<std::vector<std::string>>;

bool runJobs(const std::vector<Job>& jobs) {
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    std::mutex report;
    auto worker = [&] {
        for (size_t i = next++; i < jobs.size() && ok; i = next++) {
            for (const std::vector<std::string>& command : jobs[i]) {
                if (!run(command)) {
                    std::lock_guard<std::mutex> lock(report);
                    std::fprintf(stderr, "make-sounds: failed: %s\n", describe(command).c_str());
                    ok = false;
                    break;
                }
            }
        }
    };
    const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < count; ++t) threads.emplace_back(worker);
    for (std::thread& t : threads) t.join();
    return ok;
}

// sox arguments that write the format every file of the set has.
std::vector<std::string> soxOut(const fs::path& file) {
    return {"-r", std::to_string(sampleRate), "-b", "16", "-c", "1", "-e", "signed-integer", file.string()};
}

std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", s);
    return text;
}

// ---- the sound effects ----

// A tile knocked on wood: a plucked click over a burst of noise, dying away
// within `ring` seconds, then silence to `length` seconds.
std::vector<std::string> knock(const fs::path& out, int pitchHz, double ring, double length, double gainDb) {
    return concat(concat({"sox", "-n"}, soxOut(out)),
                  {"synth", seconds(ring), "pluck", std::to_string(pitchHz), "synth", seconds(ring), "brownnoise",
                   "mix", "highpass", "250", "lowpass", "6000", "fade", "l", "0.0005", seconds(ring),
                   seconds(ring - 0.0005), "gain", "-n", seconds(gainDb), "pad", "0", seconds(std::max(length - ring, 0.0))});
}

// Sound files built from pieces: each piece is made, then the pieces are
// joined end to end and the result brought to a peak level.
struct Sequence {
    Job commands;
    std::vector<std::string> pieces;
};

void addPiece(Sequence& seq, const std::vector<std::string>& command, const fs::path& file) {
    seq.commands.push_back(command);
    seq.pieces.push_back(file.string());
}

Job join(Sequence seq, const fs::path& out, double peakDb) {
    std::vector<std::string> command = {"sox"};
    command.insert(command.end(), seq.pieces.begin(), seq.pieces.end());
    command = concat(command, soxOut(out));
    command = concat(command, {"gain", "-n", seconds(peakDb)});
    seq.commands.push_back(command);
    return seq.commands;
}

// The background track: a plucked pentatonic tune over a soft bass, in beats
// of 0.6 s. Every note fades in from silence and out to silence within its
// own span, and the pieces are joined end to end, so the track starts and
// ends on silence: looped, the end runs into the start without a click.
Job backgroundTrack(const fs::path& out, const fs::path& work) {
    const double beat = 0.6;
    // Semitones from A4; "-" holds the note before it one beat longer.
    const char* const tune[] = {"0",  "2",  "5",  "-",  "2",  "0",  "-3", "-",  "-5", "-3", "0",
                                "2",  "0",  "-",  "-",  "-",  "5",  "7",  "5",  "2",  "0",  "2",
                                "0",  "-3", "-5", "-7", "-5", "-3", "-7", "-",  "-",  "-"};
    const int bass[] = {-19, -22, -26, -24, -19, -22, -24, -19};  // one note a bar of four beats

    Sequence melody;
    const int beats = static_cast<int>(std::size(tune));
    for (int i = 0; i < beats;) {
        int length = 1;
        while (i + length < beats && std::strcmp(tune[i + length], "-") == 0) ++length;
        const double span = beat * length;
        const fs::path piece = work / ("tune" + std::to_string(i) + ".wav");
        addPiece(melody,
                 concat(concat({"sox", "-n"}, soxOut(piece)),
                        {"synth", seconds(span), "pluck", std::string("%") + tune[i], "fade", "q", "0.005",
                         seconds(span), seconds(std::min(span * 0.5, 0.4))}),
                 piece);
        i += length;
    }
    Job commands = join(melody, work / "tune.wav", -4);

    Sequence low;
    for (size_t b = 0; b < std::size(bass); ++b) {
        const fs::path piece = work / ("bass" + std::to_string(b) + ".wav");
        const double span = beat * 4;
        addPiece(low,
                 concat(concat({"sox", "-n"}, soxOut(piece)),
                        {"synth", seconds(span), "sine", "%" + std::to_string(bass[b]), "synth", seconds(span), "sine",
                         "mix", "%" + std::to_string(bass[b] + 12), "fade", "h", "0.3", seconds(span), "1.2"}),
                 piece);
    }
    for (const auto& c : join(low, work / "bass.wav", -10)) commands.push_back(c);

    commands.push_back(concat(concat({"sox", "-m", "-v", "1", (work / "tune.wav").string(), "-v", "1",
                                      (work / "bass.wav").string()},
                                     soxOut(out)),
                              {"gain", "-n", "-6"}));
    return commands;
}

std::vector<Job> effects(const fs::path& music, const fs::path& work) {
    std::vector<Job> jobs;
    jobs.push_back(backgroundTrack(music / "majiang.wav", work / "majiang"));
    jobs.push_back({knock(music / "dapai.wav", 1700, 0.08, 0.15, -1)});

    // Two tiles lifted and set down in quick succession.
    Sequence take;
    addPiece(take, knock(work / "qupai" / "a.wav", 2600, 0.05, 0.08, -9), work / "qupai" / "a.wav");
    addPiece(take, knock(work / "qupai" / "b.wav", 3100, 0.05, 0.1, -6), work / "qupai" / "b.wav");
    jobs.push_back(join(take, music / "qupai.wav", -5));

    // Tiles rattling against each other: noise chopped by two tremolos.
    jobs.push_back({concat(concat({"sox", "-n"}, soxOut(music / "xipai.wav")),
                           {"synth", "1.6", "pinknoise", "tremolo", "19", "95", "tremolo", "7.3", "60", "highpass",
                            "800", "lowpass", "6000", "fade", "h", "0.15", "1.6", "0.4", "gain", "-n", "-6"})});

    // Two dice hitting the table, bouncing ever shorter and softer.
    Sequence dice;
    const double gaps[] = {0.16, 0.12, 0.09, 0.07, 0.05, 0.04};
    for (size_t i = 0; i < std::size(gaps); ++i) {
        const fs::path piece = work / "zhise" / (std::to_string(i) + ".wav");
        addPiece(dice,
                 knock(piece, 1300 + 90 * static_cast<int>(i), std::min(gaps[i], 0.06), gaps[i],
                       -1.0 - 2.5 * static_cast<double>(i)),
                 piece);
    }
    jobs.push_back(join(dice, music / "zhise.wav", -3));

    // A short bell-like tick.
    jobs.push_back({concat(concat({"sox", "-n"}, soxOut(music / "tishi.wav")),
                           {"synth", "0.15", "sine", "1760", "synth", "0.15", "sine", "mix", "2637", "fade", "l",
                            "0.002", "0.15", "0.148", "gain", "-n", "-4"})});
    return jobs;
}

// ---- the voices ----

// What the voices say: a suffix of the voice file name and the Chinese text.
struct Utterance {
    std::string suffix;
    std::string text;
};

std::vector<Utterance> utterances(const std::vector<std::string>& phrases) {
    std::vector<Utterance> all;
    const char* const ranks[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
    const char* const honours[] = {"东风", "南风", "西风", "北风", "红中", "发财", "白板"};
    // Tile codes: the suit bit in the high nibble, the rank in the low one.
    for (int r = 1; r <= 7; ++r) all.push_back({model::TileVoiceSuffix(static_cast<int16_t>(0x10 + r)), honours[r - 1]});
    const struct {
        int bit;
        const char* name;
    } suits[] = {{2, "条"}, {4, "万"}, {8, "筒"}};
    for (const auto& suit : suits)
        for (int r = 1; r <= 9; ++r)
            all.push_back({model::TileVoiceSuffix(static_cast<int16_t>(suit.bit * 16 + r)),
                           std::string(ranks[r - 1]) + suit.name});
    all.push_back({model::chowVoiceSuffix, "吃"});
    all.push_back({model::pungVoiceSuffix, "碰"});
    all.push_back({model::kongVoiceSuffix, "杠"});
    all.push_back({model::redDragonKongVoiceSuffix, "红中杠"});
    all.push_back({model::wildKongVoiceSuffix, "财神杠"});
    all.push_back({model::winVoiceSuffix, "胡"});
    for (size_t n = 1; n <= phrases.size(); ++n)
        all.push_back({model::PhraseVoiceSuffix(model::quickPhraseCode, static_cast<int16_t>(n)), phrases[n - 1]});
    return all;
}

// The espeak-ng voice of each voice set, by sex.
std::string speakerFor(uint8_t sex, const std::string& voiceSet) {
    static const std::map<std::string, std::string> female = {{"10", "f2"}, {"20", "f3"}, {"30", "f4"}};
    static const std::map<std::string, std::string> male = {{"10", "m1"}, {"30", "m3"}};
    const auto& table = sex == 0 ? female : male;
    const auto found = table.find(voiceSet);
    return found == table.end() ? std::string() : found->second;
}

// Speaks text into out: espeak-ng reads the Chinese as Mandarin (its pinyin
// voice, so that the dictionary's pinyin is read as pinyin), then sox trims
// the silence at both ends (fading the cut edges), brings the peak to -1 dB
// and writes the set's format.
Job speak(const std::string& speaker, const std::string& text, const fs::path& out, const fs::path& work) {
    const fs::path raw = work / (out.filename().string() + ".raw.wav");
    if (text.empty())  // an empty phrase: a moment of silence
        return {concat(concat({"sox", "-n"}, soxOut(out)), {"trim", "0", "0.2"})};
    return {{"espeak-ng", "-v", "cmn-latn-pinyin+" + speaker, "-s", "150", "-w", raw.string(), text},
            concat(concat({"sox", raw.string()}, soxOut(out)),
                   {"silence", "1", "0.01", "0.3%", "reverse", "silence", "1", "0.01", "0.3%", "fade", "q", "0.02",
                    "reverse", "fade", "q", "0.005", "norm", "-1", "pad", "0.02", "0.05"}),
            {"rm", "-f", raw.string()}};
}

struct VoiceFields {
    std::string voiceA, voiceB;
    uint8_t sex = 0, voiceDigit = 0;
};

// Every value the voice fields of a player record take on the local table,
// grouped by the voice that speaks for them (the first of each group is the
// one synthesised; the others are linked to it).
std::vector<std::vector<VoiceFields>> voiceGroups() {
    const std::string dialects[] = {model::standardDialect, model::otherDialect};
    std::vector<std::vector<VoiceFields>> groups;
    for (uint8_t sex : {uint8_t{0}, uint8_t{1}}) {
        // The voices the assignment gives, in both dialects.
        std::set<std::string> sets;
        if (sex == 0)
            sets.insert(model::femaleVoiceSets.begin(), model::femaleVoiceSets.end());
        else
            sets.insert(model::maleVoiceSets.begin(), model::maleVoiceSets.end());
        const size_t first = groups.size();
        for (const std::string& set : sets) {
            std::vector<VoiceFields> group;
            for (const std::string& dialect : dialects) group.push_back({dialect, set, sex, model::VoiceDigitForSex(sex)});
            groups.push_back(group);
        }
        // Before the first assignment a record holds the voice texts the
        // local table server sends (none) and a voice digit of 0, or the digit
        // an earlier game's assignment left to the seat; the dialect switch
        // sets the dialect code of such a record too. These speak in the
        // first voice of their sex.
        for (const std::string& dialect : {std::string(), dialects[0], dialects[1]})
            for (uint8_t digit : {uint8_t{0}, model::VoiceDigitForSex(0), model::VoiceDigitForSex(1)})
                groups[first].push_back({dialect, "", sex, digit});
    }
    return groups;
}

// The quick phrases of the file, read as the client reads them.
std::vector<std::string> quickPhrases(const std::string& chatIni) {
    std::vector<std::string> phrases;
    if (chatIni.empty()) return phrases;
    model::classIniFile ini;
    ini.INIFileName = chatIni;
    const std::string num = ini.GetIniKey("Phrase2", "num");
    char* end = nullptr;
    double count = std::strtod(num.c_str(), &end);
    if (end == num.c_str() || !std::isfinite(count)) count = 0;
    // A phrase list longer than any window would show is a broken file.
    count = std::clamp(std::nearbyint(count), 0.0, 999.0);
    for (int n = 1; n <= static_cast<int>(count); ++n) phrases.push_back(ini.GetIniKey("Phrase2", std::to_string(n)));
    return phrases;
}

bool link(const fs::path& from, const fs::path& to) {
    std::error_code error;
    fs::remove(to, error);
    fs::create_hard_link(from, to, error);
    if (!error) return true;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
    if (error) std::fprintf(stderr, "make-sounds: cannot write %s: %s\n", to.c_str(), error.message().c_str());
    return !error;
}

}  // namespace

int main(int argc, char** argv) {
    std::string chatIni;
    std::vector<std::string> dirs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(usage, stdout);
            return 0;
        }
        if (a == "--chat-ini" && i + 1 < argc) {
            chatIni = argv[++i];
        } else if (!a.empty() && a[0] == '-') {
            std::fputs(usage, stderr);
            return 2;
        } else {
            dirs.push_back(a);
        }
    }
    if (dirs.size() != 2) {
        std::fputs(usage, stderr);
        return 2;
    }
    if (!chatIni.empty() && !fs::is_regular_file(chatIni)) {
        std::fprintf(stderr, "make-sounds: no quick-phrase file %s\n", chatIni.c_str());
        return 2;
    }
    for (const char* tool : {"sox", "espeak-ng"}) {
        if (!run({tool, "--version"})) {
            std::fprintf(stderr, "make-sounds: %s is not installed (scripts/setup installs it)\n", tool);
            return 1;
        }
    }

    const fs::path music = dirs[0], voices = dirs[1];
    std::error_code error;
    std::string pattern = (fs::temp_directory_path(error) / "make-sounds.XXXXXX").string();
    if (error || !mkdtemp(pattern.data())) {
        std::perror("make-sounds: temporary folder");
        return 1;
    }
    const fs::path work = pattern;
    for (const fs::path& dir : {music, voices, work / "majiang", work / "qupai", work / "zhise", work / "voices"}) {
        fs::create_directories(dir, error);
        if (error) {
            std::fprintf(stderr, "make-sounds: cannot make %s: %s\n", dir.c_str(), error.message().c_str());
            return 1;
        }
    }

    std::vector<Job> jobs = effects(music, work);
    const std::vector<Utterance> said = utterances(quickPhrases(chatIni));
    const std::vector<std::vector<VoiceFields>> groups = voiceGroups();
    for (const std::vector<VoiceFields>& group : groups) {
        const VoiceFields& v = group.front();
        const std::string speaker = speakerFor(v.sex, v.voiceB);
        if (speaker.empty()) {
            std::fprintf(stderr, "make-sounds: no speaker for the voice set %s\n", v.voiceB.c_str());
            fs::remove_all(work, error);
            return 1;
        }
        for (const Utterance& u : said)
            jobs.push_back(speak(speaker, u.text, voices / model::VoiceFileName(v.voiceA, v.voiceB, v.sex,
                                                                                v.voiceDigit, u.suffix),
                                 work / "voices"));
    }
    const bool made = runJobs(jobs);
    bool linked = made;
    for (const std::vector<VoiceFields>& group : groups) {
        const VoiceFields& v = group.front();
        for (size_t i = 1; linked && i < group.size(); ++i) {
            const VoiceFields& w = group[i];
            for (const Utterance& u : said)
                linked = linked && link(voices / model::VoiceFileName(v.voiceA, v.voiceB, v.sex, v.voiceDigit, u.suffix),
                                        voices / model::VoiceFileName(w.voiceA, w.voiceB, w.sex, w.voiceDigit, u.suffix));
        }
    }
    fs::remove_all(work, error);
    return linked ? 0 : 1;
}
