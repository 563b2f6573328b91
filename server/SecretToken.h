#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// The random secrets the server hands out (sign-in tokens, console sessions, reset codes): 256 bits
// as 64 hex digits. Only their hash is stored, so a copy of the database opens nothing.
class SecretToken {
  public:
    using Hash = std::array<unsigned char, 32>;

    static std::string New();
    // `bytes` random bytes as lower-case hex digits (names and ids that need not be secret too).
    static std::string RandomHex(std::size_t bytes);
    static Hash HashOf(std::string_view token);
    // The shape New() gives; anything else is refused before a lookup.
    static bool WellFormed(std::string_view token);
};
