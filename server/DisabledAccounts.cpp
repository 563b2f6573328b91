/*
 * An account is disabled exactly while it has a row in account_disabled; Set adds or removes that
 * row and IsDisabled looks it up.
 */
#include "server/DisabledAccounts.h"

#include "server/DbConnection.h"
#include "server/TokenStore.h"

bool DisabledAccounts::IsDisabled(DbConnection& db, std::int64_t accountId) {
    return db.Prepare("SELECT 1 FROM account_disabled WHERE account_id = ?").Bind(1, accountId).Next();
}

bool DisabledAccounts::Set(DbConnection& db, std::int64_t accountId, bool disabled, std::int64_t now) {
    if (!db.Prepare("SELECT 1 FROM account WHERE id = ?").Bind(1, accountId).Next())
        return false;
    if (!disabled)
        return db.Prepare("DELETE FROM account_disabled WHERE account_id = ?").Bind(1, accountId).Run();
    // The row and the sign-out are committed together, and a failed step ends the chain before
    // Commit. Disabling twice keeps the first disabled_at but revokes sessions again.
    Transaction transaction(db);
    // An empty token to keep matches no session: every device of the account is signed out.
    return transaction.Began() &&
           db.Prepare("INSERT INTO account_disabled (account_id, disabled_at) VALUES (?, ?) ON CONFLICT DO "
                      "NOTHING")
               .Bind(1, accountId)
               .Bind(2, now)
               .Run() &&
           TokenStore::RevokeOthers(db, accountId, "") && transaction.Commit();
}
