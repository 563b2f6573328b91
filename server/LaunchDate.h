#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Release dates of modules ("YYYY-MM-DD", UTC days).
class LaunchDate {
  public:
    // Days since 1970-01-01 of a date text, or nothing when it is not a valid date.
    static std::optional<std::int64_t> DaysOf(std::string_view date);
    static std::string TextOf(std::int64_t days);
    static std::int64_t Today(std::int64_t nowSeconds) { return nowSeconds / 86400; }
};
