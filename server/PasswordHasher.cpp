/*
 * Makes and checks Argon2id password hashes through libsodium, with one semaphore limiting how
 * many of these costly computations run at once. The constructor readies the library and picks the
 * cost; hashing and both kinds of verification then share the same slots.
 */
#include "server/PasswordHasher.h"

#include <sodium.h>

#include <cstdlib>

PasswordHasher::PasswordHasher(Cost cost) {
    if (sodium_init() < 0)
        std::abort();
    opsLimit = cost == Cost::Fast ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    memLimit = cost == Cost::Fast ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    // Made last because Hash reads the two limits set above.
    decoy = Hash("decoy password").value_or("");
}

std::optional<std::string> PasswordHasher::Hash(std::string_view password) const {
    char out[crypto_pwhash_STRBYTES];
    slots.acquire();
    const int rc = crypto_pwhash_str_alg(out, password.data(), password.size(), opsLimit, memLimit,
                                         crypto_pwhash_ALG_ARGON2ID13);
    slots.release();
    if (rc != 0)
        return std::nullopt;
    return std::string(out);
}

bool PasswordHasher::Verify(const std::string& hash, std::string_view password) const {
    return VerifyLimited(hash, password);
}

void PasswordHasher::VerifyNothing(std::string_view password) const {
    VerifyLimited(decoy, password);
}

bool PasswordHasher::VerifyLimited(const std::string& hash, std::string_view password) const {
    slots.acquire();
    // The cost comes from the hash text itself, so opsLimit and memLimit play no part here.
    const bool ok = crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
    slots.release();
    return ok;
}
