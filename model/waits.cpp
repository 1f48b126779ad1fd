#include "model/waits.h"

#include <vector>

#include "platform/clock.h"
#include "platform/gbk.h"
#include "platform/vb_math.h"

namespace model {

void SleepSeconds(float seconds) {
    double ms = platform::roundHalfEven(static_cast<double>(seconds) * 1000.0);
    platform::blockMilliseconds(ms);
}

void WaitSeconds(float seconds) {
    const double start = platform::clockSeconds();
    do {
        platform::processEvents();
    } while (platform::clockSeconds() - start <= static_cast<double>(seconds));
}

void AddWrappedLines(platform::ListBox& list, const std::string& text, int16_t width) {
    std::string visible = text.substr(0, text.find('\0'));
    std::vector<std::string> chars = platform::utf8Characters(visible);
    const long n = static_cast<long>(chars.size());
    if (n == 0) return;
    auto span = [&](long from, long to) {  // characters from..to, 1-based, inclusive
        std::string s;
        for (long k = from; k <= to; ++k) s += chars[static_cast<std::size_t>(k - 1)];
        return s;
    };
    long s = 1;
    long c = 0;
    bool added = false;
    for (long i = 1; i <= n; ++i) {
        if (c >= width || i == n) {
            if (!added) {
                list.addItem(span(1, i));
                s = i + 1;
                added = true;
            } else if (i == n) {
                list.addItem(" " + span(s, n));
            } else {
                list.addItem(" " + span(s, i - 1));
                s = i;
            }
            c = 0;
        }
        c += IsSingleByteChar(chars[static_cast<std::size_t>(i - 1)]) ? 1 : 2;
    }
}

int16_t IsSingleByteChar(const std::string& text) {
    if (text.empty()) platform::fail(platform::FailureKind::InvalidCall, "IsSingleByteChar of an empty text");
    std::vector<std::string> chars = platform::utf8Characters(text);
    return platform::isSingleByteCharacter(chars.front()) ? -1 : 0;
}

std::string PadLeft(const std::string& text, int16_t width) {
    long pad = static_cast<long>(width) - static_cast<long>(platform::characterCount(text));
    return pad > 0 ? std::string(static_cast<std::size_t>(pad), ' ') + text : text;
}

}  // namespace model
