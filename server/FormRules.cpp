/*
 * Checks and converts form text, measuring lengths in bytes, not characters. The functions are
 * independent and keep no state: none of the checks trims its input, so blanks around a value
 * count against it unless the caller runs Trim first.
 */
#include "server/FormRules.h"

#include <algorithm>
#include <cctype>

std::string FormRules::Trim(std::string_view text) {
    // The cast matters: isspace is undefined for negative values, which bytes above 0x7f can be
    // where char is signed.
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
    // The last dot needs text on both sides: "a." has dot 1 and size 2, so dot + 1 reaches the end
    // and fails.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 >= domain.size() ||
        domain.find("..") != domain.npos)
        return false;
    return std::none_of(email.begin(), email.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass, so non-ASCII addresses are accepted.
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
    // Fifteen digits stay below 10^15, so the sum cannot overflow and fits within 2^53. Leading
    // zeros count towards the length.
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

bool FormRules::IsPlainText(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the sequence length; 0 marks a stray continuation byte or
        // an invalid lead.
        const std::size_t length = lead < 0x80         ? 1
                                   : (lead >> 5) == 6  ? 2
                                   : (lead >> 4) == 14 ? 3
                                   : (lead >> 3) == 30 ? 4
                                                       : 0;
        // This must precede the inner loop, which reads up to text[i + length - 1].
        if (length == 0 || i + length > text.size())
            return false;
        // The mask drops the length bits. For E2 82 AC, 0xe2 & 0x0f gives 2, then each
        // continuation byte adds six bits: 0x82, then 0x20ac.
        std::uint32_t code = length == 1 ? lead : lead & (0x7f >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3f);
        }
        // A longer form than needed is invalid: C0 AF would decode to 0x2f, a plain slash.
        const bool overlong = (length == 2 && code < 0x80) || (length == 3 && code < 0x800) ||
                              (length == 4 && (code < 0x10000 || code > 0x10ffff));
        const bool surrogate = code >= 0xd800 && code <= 0xdfff;
        const bool control = code < 0x20 || (code >= 0x7f && code <= 0x9f);
        const bool direction = code == 0x061c || code == 0x200e || code == 0x200f ||
                               (code >= 0x202a && code <= 0x202e) || (code >= 0x2066 && code <= 0x2069);
        if (overlong || surrogate || control || direction)
            return false;
        i += length;
    }
    return true;
}
