#pragma once

#include <cstdint>

class DbConnection;

// App accounts that an admin has disabled: they cannot sign in, and disabling ends their sessions.
class DisabledAccounts {
  public:
    static bool IsDisabled(DbConnection& db, std::int64_t accountId);
    static bool Set(DbConnection& db, std::int64_t accountId, bool disabled, std::int64_t now);
};
