// file-bench [--runs N] [--hands H] [--junk-mb M] [--skip NAMES]
// Times the client's own file work on large files, through the same calls
// the client makes, offscreen:
//   - saving one hand's score board into a results file that already holds
//     H hands (default 1,000), and loading a hand back from it;
//   - loading a hand whose stored counts were tampered with (99,999 lines
//     a list) from that file;
//   - opening the quick-phrase window on a chat.ini of M MB of junk (default
//     52): its time and how much the peak resident memory grew meanwhile;
//     and on a chat.ini whose sections claim 30,000 phrases and hold
//     100,000 keys.
// Prints one line per measurement: the median and the slowest of the runs.
// --skip leaves out the measurements named in NAMES, any of save, load,
// counts, junk, phrases.
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "chat/chat_windows.h"
#include "display/score.h"
#include "model/image_resource.h"
#include "model/ini_file.h"
#include "platform/application.h"
#include "platform/gbk.h"
#include "resources/forms/huifu.h"
#include "resources/forms/score_form.h"

namespace {

namespace fs = std::filesystem;

// A board line as the score sheet writes them, in GBK.
std::string boardLine(int list, int line) {
    return platform::toGbk("      顶  庄    " + std::to_string(10 * list + line) + "个");
}

// A results file of the given number of hands, each with eight lists of
// eight lines: 72 keys a hand, as SaveRoundResult writes them.
std::string resultsFile(int hands) {
    std::string text;
    for (int n = 1; n <= hands; ++n) {
        text += "[juNum:" + std::to_string(n) + "]\r\n";
        for (int i = 0; i <= 7; ++i) {
            text += "count( " + std::to_string(i) + " )=8\r\n";
            for (int j = 0; j < 8; ++j)
                text += "count( " + std::to_string(i) + " )( " + std::to_string(j) + " )=" + boardLine(i, j) + "\r\n";
        }
    }
    return text;
}

void put(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void fillBoard() {
    for (int i = 0; i <= 7; ++i) {
        forms::scoreForm->State(i).clear();
        for (int j = 0; j < 8; ++j) forms::scoreForm->State(i).addItem(platform::fromGbk(boardLine(i, j)));
    }
}

long statusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n + 1);
    return -1;
}

// Runs once per run with prepare() before each, untimed; prints the median
// and the slowest in milliseconds.
void measure(const char* name, int runs, const std::function<void()>& prepare, const std::function<void()>& once) {
    std::vector<double> ms;
    for (int r = 0; r < runs; ++r) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        once();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-58s median %9.2f ms  slowest %9.2f ms  (%d runs)\n", name, ms[ms.size() / 2], ms.back(), runs);
    std::fflush(stdout);
}

// Opens the quick-phrase window on the folder's chat.ini and reports the
// growth of the peak resident memory while it reads the file.
void openPhrases(const char* name, int runs) {
    long grown = 0;
    measure(name, runs,
            [] {
                forms::huifu.unload();
                std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from now
            },
            [&] {
                const long before = statusKb("VmRSS:");
                chat::huifu_Form_Load();
                grown = std::max(grown, statusKb("VmHWM:") - before);
            });
    std::printf("%-58s peak resident memory grew by %.1f MB; %d + %d phrases listed\n", "", grown / 1024.0,
                forms::huifu->List1.listCount(), forms::huifu->List2.listCount());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 9;
    int hands = 1000;
    long junkMb = 52;
    std::string skip;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--hands") == 0 && i + 1 < argc) hands = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--junk-mb") == 0 && i + 1 < argc) junkMb = std::max(1L, std::atol(argv[++i]));
        else if (std::strcmp(argv[i], "--skip") == 0 && i + 1 < argc) skip = argv[++i];
        else {
            std::fprintf(stderr, "usage: file-bench [--runs N] [--hands H] [--junk-mb M] [--skip save,load,counts,junk,phrases]\n");
            return 2;
        }
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::ensureApplication();
    QTemporaryDir folder;
    platform::setAppPath(folder.path().toStdString());
    model::InitPicIds();

    const std::string results = display::ResultsFilePath();
    const std::string stored = resultsFile(hands);
    std::printf("results file of %d hands: %.2f MB\n", hands, static_cast<double>(stored.size()) / 1e6);
    const auto wanted = [&](const char* name) { return skip.find(name) == std::string::npos; };
    if (wanted("save")) measure("save a hand into it (SaveRoundResult)", runs, [&] { put(results, stored); fillBoard(); },
            [&] { display::SaveRoundResult(static_cast<int16_t>(hands + 1)); });
    if (wanted("load")) measure("load a hand from it (LoadRoundResult)", runs, [&] { put(results, stored); },
            [&] { display::LoadRoundResult(static_cast<int16_t>(hands / 2)); });
    std::string tampered = stored;
    tampered += "[juNum:" + std::to_string(hands + 1) + "]\r\n";
    for (int i = 0; i <= 7; ++i) tampered += "count( " + std::to_string(i) + " )=99999\r\n";
    if (wanted("counts")) measure("load a hand whose counts say 99,999 lines", std::min(runs, 3), [&] { put(results, tampered); },
            [&] { display::LoadRoundResult(static_cast<int16_t>(hands + 1)); });

    const std::string chat = folder.path().toStdString() + "/chat.ini";
    {
        // Junk: random bytes, a line break now and then, no section a
        // reader would know.
        std::mt19937 gen(23);
        std::string junk(static_cast<std::size_t>(junkMb) << 20, '\0');
        for (char& c : junk) {
            const unsigned v = gen() & 0xFF;
            c = static_cast<char>(v % 61 == 0 ? '\n' : v);
        }
        put(chat, junk);
    }
    char title[96];
    std::snprintf(title, sizeof title, "open the quick phrases on %ld MB of junk", junkMb);
    if (wanted("junk")) openPhrases(title, std::min(runs, 3));
    {
        std::string crafted = "[Phrase1]\r\nnum=30000\r\n[Phrase2]\r\nnum=30000\r\n";
        for (int k = 1; k <= 100000; ++k) crafted += std::to_string(k) + "=" + platform::toGbk("出牌吧") + "\r\n";
        put(chat, crafted);
    }
    if (wanted("phrases")) {
        // The file's share of it: the same 30,000 reads without the list.
        measure("  of which reading the 30,000 phrases (one batch)", std::min(runs, 3), [] {}, [&] {
            const model::IniBatch batch;
            model::classIniFile ini;
            ini.INIFileName = chat;
            for (int n = 1; n <= 30000; ++n) ini.GetIniKey("Phrase2", std::to_string(n));
        });
    }
    if (wanted("phrases")) openPhrases("open the quick phrases on 30,000 claimed, 100,000 keys", std::min(runs, 3));
    return 0;
}
