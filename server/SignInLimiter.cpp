#include "server/SignInLimiter.h"

#include "server/DbConnection.h"

#include <sodium.h>

#include <array>
#include <cctype>
#include <string>

namespace {
using Key = std::array<unsigned char, crypto_generichash_BYTES>;

// Keys are stored hashed: of a fixed size whatever was typed, and without the addresses in the clear.
// The two kinds cannot collide: an address holds no newline and an e-mail no NUL.
Key KeyOf(const std::string& text) {
    Key key{};
    crypto_generichash(key.data(), key.size(), reinterpret_cast<const unsigned char*>(text.data()),
                       text.size(), nullptr, 0);
    return key;
}

Key PairKey(std::string_view address, std::string_view account) {
    std::string text = std::string(address) + '\n';
    for (char c : account)
        text += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return KeyOf(text);
}

Key AddressKey(std::string_view address) {
    return KeyOf(std::string(address) + '\0');
}

bool Reached(DbConnection& db, const Key& key, int limit, std::int64_t now) {
    auto query = db.Prepare("SELECT failures FROM sign_in_failure WHERE key = ? AND last_at > ?");
    query.BindBlob(1, key.data(), static_cast<int>(key.size())).Bind(2, now - SignInLimiter::kWindowSeconds);
    return query.Next() && query.Int(0) >= limit;
}

// One statement, so that failures counted at once by several instances all count.
void Count(DbConnection& db, const Key& key, std::int64_t now) {
    db.Prepare("INSERT INTO sign_in_failure (key, failures, last_at) VALUES (?1, 1, ?2) "
               "ON CONFLICT (key) DO UPDATE SET failures = CASE WHEN sign_in_failure.last_at <= ?3 THEN 1 "
               "ELSE sign_in_failure.failures + 1 END, last_at = excluded.last_at")
        .BindBlob(1, key.data(), static_cast<int>(key.size()))
        .Bind(2, now)
        .Bind(3, now - SignInLimiter::kWindowSeconds)
        .Run();
}
} // namespace

bool SignInLimiter::IsLocked(DbConnection& db, std::string_view address, std::string_view account,
                             std::int64_t now) {
    return Reached(db, AddressKey(address), kMaxAddressFailures, now) ||
           Reached(db, PairKey(address, account), kMaxFailures, now);
}

void SignInLimiter::RecordFailure(DbConnection& db, std::string_view address, std::string_view account,
                                  std::int64_t now) {
    // Expired counts go, so that unknown names cannot grow the table.
    db.Prepare("DELETE FROM sign_in_failure WHERE last_at <= ?").Bind(1, now - kWindowSeconds).Run();
    Count(db, AddressKey(address), now);
    Count(db, PairKey(address, account), now);
}

void SignInLimiter::RecordSuccess(DbConnection& db, std::string_view address, std::string_view account) {
    const Key key = PairKey(address, account);
    db.Prepare("DELETE FROM sign_in_failure WHERE key = ?")
        .BindBlob(1, key.data(), static_cast<int>(key.size()))
        .Run();
}
