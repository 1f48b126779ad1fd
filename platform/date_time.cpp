#include "platform/date_time.h"

#include <cstdio>
#include <ctime>

namespace platform {

namespace {
std::optional<DateTime> fixedNow;
}

DateTime now() {
    if (fixedNow) return *fixedNow;
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

void setNow(std::optional<DateTime> moment) { fixedNow = moment; }

std::string dateTimeText(const DateTime& m) {
    char text[64];
    if (m.hour == 0 && m.minute == 0 && m.second == 0)
        std::snprintf(text, sizeof text, "%d-%d-%d", m.year, m.month, m.day);
    else
        std::snprintf(text, sizeof text, "%d-%d-%d %d:%02d:%02d", m.year, m.month, m.day, m.hour, m.minute, m.second);
    return text;
}

}  // namespace platform
