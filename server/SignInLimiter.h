#pragma once

#include <cstdint>
#include <string_view>

class DbConnection;

// Failed password checks, counted per peer address and per address + account (the lower-cased e-mail,
// known or not). After kMaxFailures for one account from one address, or kMaxAddressFailures from one
// address over all accounts, within kWindowSeconds, that address's password checks are refused until
// kWindowSeconds have passed since its last failure. Nothing is counted per account alone: failures
// from an attacker's address never lock the owner out at another one. The counts live in the database,
// so every instance sees the same ones and a restart forgives nothing.
class SignInLimiter {
  public:
    static constexpr int kMaxFailures = 5;
    static constexpr int kMaxAddressFailures = 20;
    static constexpr std::int64_t kWindowSeconds = 15 * 60;
    // What a refused password check tells the user, in the app and on the console alike.
    static constexpr const char* kLockedMessage = "Too many failed attempts. Please try again in 15 minutes.";

    static bool IsLocked(DbConnection& db, std::string_view address, std::string_view account,
                         std::int64_t now);
    static void RecordFailure(DbConnection& db, std::string_view address, std::string_view account,
                              std::int64_t now);
    // Forgets the account's failures from that address; the address's own count stays, so that signing in
    // to one's own account between guesses does not reset it.
    static void RecordSuccess(DbConnection& db, std::string_view address, std::string_view account);
};
