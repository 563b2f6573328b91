#include "server/SignInLimiter.h"

#include <cctype>

namespace {
// Above this many tracked keys, expired entries are dropped so unknown names cannot grow the map.
constexpr std::size_t kPruneAbove = 10000;
} // namespace

SignInLimiter::SignInLimiter(Clock clock) : clock(std::move(clock)) {}

// The two kinds of key cannot collide: an address holds no newline and an e-mail no NUL.
std::string SignInLimiter::PairKey(std::string_view address, std::string_view account) {
    std::string key = std::string(address) + '\n';
    for (char c : account)
        key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

std::string SignInLimiter::AddressKey(std::string_view address) {
    return std::string(address) + '\0';
}

bool SignInLimiter::Reached(const std::string& key, int limit, std::chrono::steady_clock::time_point now) {
    auto found = entries.find(key);
    if (found == entries.end())
        return false;
    if (now - found->second.last >= kWindow) {
        entries.erase(found);
        return false;
    }
    return found->second.failures >= limit;
}

void SignInLimiter::Count(const std::string& key, std::chrono::steady_clock::time_point now) {
    Entry& entry = entries[key];
    if (entry.failures > 0 && now - entry.last >= kWindow)
        entry.failures = 0;
    ++entry.failures;
    entry.last = now;
}

bool SignInLimiter::IsLocked(std::string_view address, std::string_view account) {
    std::lock_guard lock(mutex);
    const auto now = clock();
    return Reached(AddressKey(address), kMaxAddressFailures, now) ||
           Reached(PairKey(address, account), kMaxFailures, now);
}

void SignInLimiter::RecordFailure(std::string_view address, std::string_view account) {
    std::lock_guard lock(mutex);
    const auto now = clock();
    if (entries.size() > kPruneAbove)
        ForgetExpired(now);
    Count(AddressKey(address), now);
    Count(PairKey(address, account), now);
}

void SignInLimiter::RecordSuccess(std::string_view address, std::string_view account) {
    std::lock_guard lock(mutex);
    entries.erase(PairKey(address, account));
}

void SignInLimiter::ForgetExpired(std::chrono::steady_clock::time_point now) {
    for (auto it = entries.begin(); it != entries.end();)
        it = now - it->second.last >= kWindow ? entries.erase(it) : std::next(it);
}
