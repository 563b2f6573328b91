#include "server/SignInLimiter.h"

#include <cctype>

namespace {
// Above this many tracked accounts, expired entries are dropped so unknown names cannot grow the map.
constexpr std::size_t kPruneAbove = 10000;
} // namespace

SignInLimiter::SignInLimiter(Clock clock) : clock(std::move(clock)) {}

std::string SignInLimiter::KeyOf(std::string_view account) {
    std::string key(account);
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

bool SignInLimiter::IsLocked(std::string_view account) {
    std::lock_guard lock(mutex);
    auto found = entries.find(KeyOf(account));
    if (found == entries.end())
        return false;
    if (clock() - found->second.last >= kWindow) {
        entries.erase(found);
        return false;
    }
    return found->second.failures >= kMaxFailures;
}

void SignInLimiter::RecordFailure(std::string_view account) {
    std::lock_guard lock(mutex);
    const auto now = clock();
    if (entries.size() > kPruneAbove)
        ForgetExpired(now);
    Entry& entry = entries[KeyOf(account)];
    if (entry.failures > 0 && now - entry.last >= kWindow)
        entry.failures = 0;
    ++entry.failures;
    entry.last = now;
}

void SignInLimiter::RecordSuccess(std::string_view account) {
    std::lock_guard lock(mutex);
    entries.erase(KeyOf(account));
}

void SignInLimiter::ForgetExpired(std::chrono::steady_clock::time_point now) {
    for (auto it = entries.begin(); it != entries.end();)
        it = now - it->second.last >= kWindow ? entries.erase(it) : std::next(it);
}
