#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Checks of outside form values shared by the endpoints.
class FormRules {
  public:
    static constexpr std::size_t kMaxText = 200;
    static constexpr std::size_t kMaxEmail = 254;
    static constexpr std::size_t kMaxPassword = 128;
    static constexpr std::size_t kMinPassword = 8;

    static std::string Trim(std::string_view text);
    static bool IsEmail(std::string_view email);
    // The reason a new password is not acceptable, or nothing.
    static std::optional<std::string> PasswordProblem(std::string_view password);
    // A decimal integer without sign, blanks or other characters, within 0 .. 2^53.
    static std::optional<std::int64_t> ParseCount(std::string_view text);
    // Valid UTF-8 without control characters (C0, DEL, C1) or direction controls, which would let a name
    // hide or reorder what is shown around it.
    static bool IsPlainText(std::string_view text);
};
