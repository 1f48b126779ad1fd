// The results file: each hand's score board, kept beside the program while
// the client stays at the table, so a row of the history can show it again.
#include <algorithm>
#include <string>
#include <vector>

#include "display/score.h"
#include "model/ini_file.h"
#include "platform/application.h"
#include "platform/failure.h"
#include "resources/forms/score_form.h"

namespace display {

namespace {

// A stored count is read from a file: a list never takes more lines than
// this, whatever the file says, nor more than the hand's section has keys.
constexpr long kMostLinesPerList = 1000;

model::classIniFile resultsFile() {
    model::classIniFile ini;
    ini.SetIniPath(platform::appPath(), "info.vq");
    return ini;
}

std::string sectionOf(int16_t number) { return "juNum:" + std::to_string(number); }
std::string countKey(int list) { return "count( " + std::to_string(list) + " )"; }
std::string lineKey(int list, int line) { return countKey(list) + "( " + std::to_string(line) + " )"; }

// The whole number a count text starts with, as the original's Val reads it:
// leading blanks, a sign and digits; anything else ends the number.
long countOf(const std::string& text) {
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos) return 0;
    bool negative = false;
    if (text[i] == '-' || text[i] == '+') negative = text[i++] == '-';
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > kMostLinesPerList) return kMostLinesPerList;
    }
    return negative ? 0 : value;
}

}  // namespace

std::string ResultsFilePath() { return resultsFile().INIFileName; }

void SaveRoundResult(int16_t number) {
    // One hand is some 70 keys: the file is read and replaced once for all.
    const model::IniBatch batch;
    const model::classIniFile ini = resultsFile();
    const std::string section = sectionOf(number);
    for (int i = 0; i <= 7; ++i) {
        int count = 0;
        platform::skipFailure([&] { count = forms::scoreForm->State(i).listCount(); });
        platform::skipFailure([&] { ini.WriteIniKey(section, countKey(i), std::to_string(count)); });
        for (int j = 0; j < count; ++j)
            platform::skipFailure([&] { ini.WriteIniKey(section, lineKey(i, j), forms::scoreForm->State(i).list(j)); });
    }
}

void LoadRoundResult(int16_t number) {
    if (number == 0) return;
    const model::IniBatch batch;
    const model::classIniFile ini = resultsFile();
    const std::string section = sectionOf(number);
    // Each line of a list is a key of its own in the section.
    long linesStored = 0;
    platform::skipFailure([&] { linesStored = static_cast<long>(ini.CountIniKeys(section)); });
    forms::ScoreForm& board = *forms::scoreForm;
    for (int i = 0; i <= 3; ++i) {
        platform::skipFailure([&] { board.State(i).setForeColor(platform::vbBlack); });
        platform::skipFailure([&] { board.ID(i).setForeColor(platform::vbRed); });
    }
    for (int i = 0; i <= 7; ++i) {
        const std::string countText = ini.GetIniKey(section, countKey(i));
        // A missing section or key: this list and the ones after keep their lines.
        if (countText.empty()) return;
        const long k = std::min(countOf(countText), linesStored);
        std::vector<std::string> lines;
        for (long j = 0; j < k; ++j) {
            std::string text = ini.GetIniKey(section, lineKey(i, static_cast<int>(j)));
            lines.push_back(text.empty() ? " " : text);
        }
        platform::skipFailure([&] {
            platform::ListBox& list = board.State(i);
            list.clear();
            for (const std::string& line : lines) list.addItem(line);
        });
    }
}

}  // namespace display
