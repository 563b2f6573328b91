#include "server/FormRules.h"

#include <algorithm>
#include <cctype>

std::string FormRules::Trim(std::string_view text) {
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

bool FormRules::IsEmail(std::string_view email) {
    if (email.empty() || email.size() > kMaxEmail)
        return false;
    const auto at = email.find('@');
    if (at == std::string_view::npos || at == 0 || email.find('@', at + 1) != std::string_view::npos)
        return false;
    const std::string_view domain = email.substr(at + 1);
    const auto dot = domain.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 >= domain.size() ||
        domain.find("..") != domain.npos)
        return false;
    return std::none_of(email.begin(), email.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= ' ' || c == '"' || c == ',' || c == '\\' || c == '<' || c == '>' || u == 0x7f;
    });
}

std::optional<std::string> FormRules::PasswordProblem(std::string_view password) {
    if (password.size() < kMinPassword)
        return "Password must have at least 8 characters.";
    if (password.size() > kMaxPassword)
        return "Password must have at most 128 characters.";
    const bool letter = std::any_of(password.begin(), password.end(),
                                    [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; });
    const bool digit = std::any_of(password.begin(), password.end(),
                                   [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
    if (!letter || !digit)
        return "Password must contain letters and digits.";
    return std::nullopt;
}

std::optional<std::int64_t> FormRules::ParseCount(std::string_view text) {
    if (text.empty() || text.size() > 15)
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}
