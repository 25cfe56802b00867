#pragma once
// Milliseconds since 1970 of a local date and time: the clock the learning record stamps its
// events and days with, so tests can place events on chosen calendar days.
#include <cstdint>
#include <ctime>

namespace slate::testing {

inline std::int64_t localMs(int y, int mo, int d, int h = 10, int mi = 0) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&tm)) * 1000;
}

} // namespace slate::testing
