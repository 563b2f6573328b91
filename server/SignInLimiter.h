#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

// Failed password checks, counted per peer address and per address + account (the lower-cased e-mail,
// known or not). After kMaxFailures for one account from one address, or kMaxAddressFailures from one
// address over all accounts, within kWindow, that address's password checks are refused until kWindow
// has passed since its last failure. Nothing is counted per account alone: failures from an attacker's
// address never lock the owner out at another one. Kept in memory: a restart forgives, which is
// acceptable for a brute-force brake.
class SignInLimiter {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr int kMaxFailures = 5;
    static constexpr int kMaxAddressFailures = 20;
    static constexpr std::chrono::minutes kWindow{15};

    explicit SignInLimiter(Clock clock);

    bool IsLocked(std::string_view address, std::string_view account);
    void RecordFailure(std::string_view address, std::string_view account);
    // Forgets the account's failures from that address; the address's own count stays, so that signing in
    // to one's own account between guesses does not reset it.
    void RecordSuccess(std::string_view address, std::string_view account);

  private:
    struct Entry {
        int failures = 0;
        std::chrono::steady_clock::time_point last;
    };
    static std::string PairKey(std::string_view address, std::string_view account);
    static std::string AddressKey(std::string_view address);
    bool Reached(const std::string& key, int limit, std::chrono::steady_clock::time_point now);
    void Count(const std::string& key, std::chrono::steady_clock::time_point now);
    void ForgetExpired(std::chrono::steady_clock::time_point now);

    Clock clock;
    std::mutex mutex;
    std::unordered_map<std::string, Entry> entries;
};
