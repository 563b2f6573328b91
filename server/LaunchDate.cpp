/*
 * Converts between a date text and a count of days by integer arithmetic on years that begin on 1
 * March, which puts the leap day at the end of a year. DaysOf checks the text before it computes,
 * and TextOf reverses the same steps.
 */
#include "server/LaunchDate.h"

#include <cstdio>

// Civil-calendar conversions after H. Hinnant's public-domain algorithms.
std::optional<std::int64_t> LaunchDate::DaysOf(std::string_view date) {
    int y = 0, m = 0, d = 0;
    char tail = 0;
    // Exactly three conversions must succeed: a fourth would mean that a character follows the
    // day.
    if (date.size() != 10 || std::sscanf(std::string(date).c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3)
        return std::nullopt;
    static constexpr int kDaysIn[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12 || d < 1 || d > kDaysIn[m - 1])
        return std::nullopt;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (m == 2 && d == 29 && !leap)
        return std::nullopt;
    // January and February belong to the year that began the March before.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years or 146097 days. 1970-01-01 gives era 4 and doe 135080, so 584388 +
    // 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

std::string LaunchDate::TextOf(std::int64_t days) {
    days += 719468;
    // The adjustment makes the division round down for negative counts, where C++ rounds towards
    // zero.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t doe = days - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = yoe + era * 400 + (m <= 2);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", static_cast<int>(y), static_cast<int>(m),
                  static_cast<int>(d));
    return text;
}
