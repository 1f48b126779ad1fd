#pragma once
// The calendar date and time of day, and the text form the client writes them
// in (its logs). Tests can hold the clock at a fixed moment.
#include <optional>
#include <string>

namespace platform {

struct DateTime {
    int year = 0;
    int month = 0;   // 1 to 12
    int day = 0;     // 1 to 31
    int hour = 0;    // 0 to 23
    int minute = 0;
    int second = 0;
};

// The local date and time now, or the moment set by setNow.
DateTime now();
// Holds now() at the given moment; no value goes back to the real clock.
void setNow(std::optional<DateTime> moment);

// The default text form of a date with time: the short date "yyyy-M-d", a
// space and the long time "H:mm:ss" ("2008-3-5 9:07:03"). Exactly midnight
// shows the date alone, as the default form of a date does.
std::string dateTimeText(const DateTime& moment);

}  // namespace platform
