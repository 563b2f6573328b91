#pragma once

#include <string>
#include <string_view>

// A short secret that is only ever compared (the parental PIN), kept as an argon2id hash, so that
// not even the store's key gives it back.
class PinHash {
  public:
    // Empty when hashing fails (out of memory).
    static std::string Hash(std::string_view pin);
    // Whether `pin` is the one `stored` was made from. A value stored in the clear before hashing
    // began is compared as it is.
    static bool Matches(const std::string& stored, std::string_view pin);
};
