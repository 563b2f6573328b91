/*
 * Makes random hex tokens and the fixed-size hashes that stand for them; hashing uses no key, so
 * the same token gives the same hash each time.
 */
#include "server/SecretToken.h"

#include <sodium.h>

namespace {
constexpr std::size_t kTokenBytes = 32;
static_assert(crypto_generichash_BYTES == std::tuple_size_v<SecretToken::Hash>);
} // namespace

std::string SecretToken::New() {
    return RandomHex(kTokenBytes);
}

std::string SecretToken::RandomHex(std::size_t bytes) {
    std::string random(bytes, '\0');
    randombytes_buf(random.data(), random.size());
    // sodium_bin2hex also writes a closing NUL: 32 bytes need 65 characters, and pop_back leaves
    // the 64 that WellFormed expects.
    std::string hex(bytes * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(random.data()), bytes);
    sodium_memzero(random.data(), random.size());
    hex.pop_back();
    return hex;
}

SecretToken::Hash SecretToken::HashOf(std::string_view token) {
    Hash hash{};
    crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(token.data()),
                       token.size(), nullptr, 0);
    return hash;
}

bool SecretToken::WellFormed(std::string_view token) {
    return token.size() == kTokenBytes * 2 &&
           token.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}
