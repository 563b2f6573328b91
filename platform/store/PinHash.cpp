#include "platform/store/PinHash.h"

#include <sodium.h>

namespace {
// Four digits are quickly tried whatever the cost; this one keeps a check under a frame's time on a
// phone while still making each guess cost memory.
constexpr unsigned long long kOps = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr std::size_t kMemory = 8u * 1024u * 1024u;
constexpr std::string_view kPrefix = "$argon2id$";
} // namespace

std::string PinHash::Hash(std::string_view pin) {
    char out[crypto_pwhash_STRBYTES];
    if (sodium_init() < 0 ||
        crypto_pwhash_str_alg(out, pin.data(), pin.size(), kOps, kMemory, crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    return out;
}

bool PinHash::Matches(const std::string& stored, std::string_view pin) {
    if (!stored.starts_with(kPrefix))
        return !stored.empty() && stored.size() == pin.size() &&
               sodium_memcmp(stored.data(), pin.data(), pin.size()) == 0;
    return sodium_init() >= 0 && crypto_pwhash_str_verify(stored.c_str(), pin.data(), pin.size()) == 0;
}
