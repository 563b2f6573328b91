#include "server/PasswordHasher.h"

#include <sodium.h>

#include <cstdlib>

PasswordHasher::PasswordHasher(Cost cost) {
    if (sodium_init() < 0)
        std::abort();
    m_opsLimit = cost == Cost::Fast ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    m_memLimit = cost == Cost::Fast ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    m_decoy = Hash("decoy password").value_or("");
}

std::optional<std::string> PasswordHasher::Hash(std::string_view password) const {
    char out[crypto_pwhash_STRBYTES];
    m_slots.acquire();
    const int rc = crypto_pwhash_str_alg(out, password.data(), password.size(), m_opsLimit, m_memLimit,
                                         crypto_pwhash_ALG_ARGON2ID13);
    m_slots.release();
    if (rc != 0)
        return std::nullopt;
    return std::string(out);
}

bool PasswordHasher::Verify(const std::string& hash, std::string_view password) const {
    return VerifyLimited(hash, password);
}

void PasswordHasher::VerifyNothing(std::string_view password) const {
    VerifyLimited(m_decoy, password);
}

bool PasswordHasher::VerifyLimited(const std::string& hash, std::string_view password) const {
    m_slots.acquire();
    const bool ok = crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
    m_slots.release();
    return ok;
}
