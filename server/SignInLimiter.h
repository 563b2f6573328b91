#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

// Failed password checks per account (keyed by the lower-cased e-mail, known or not): after
// kMaxFailures within kWindow the account refuses every password until kWindow has passed since the
// last failure. Kept in memory: a restart forgives, which is acceptable for a brute-force brake.
class SignInLimiter {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr int kMaxFailures = 5;
    static constexpr std::chrono::minutes kWindow{15};

    explicit SignInLimiter(Clock clock);

    bool IsLocked(std::string_view account);
    void RecordFailure(std::string_view account);
    void RecordSuccess(std::string_view account);

  private:
    struct Entry {
        int failures = 0;
        std::chrono::steady_clock::time_point last;
    };
    static std::string KeyOf(std::string_view account);
    void ForgetExpired(std::chrono::steady_clock::time_point now);

    Clock clock;
    std::mutex mutex;
    std::unordered_map<std::string, Entry> entries;
};
