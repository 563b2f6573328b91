/*
 * Keeps a pool of database connections, each lent to one borrower at a time. Open seeds the idle
 * list with the connection it migrated; Borrow takes from that list or connects anew, and GiveBack
 * refills it when a Lease ends. The mutex guards the list and the count `open`.
 */
#include "server/Database.h"

#include "server/AccessLog.h"
#include "server/Schema.h"

std::unique_ptr<Database> Database::Open(const std::string& option, std::string& error) {
    DbTarget target = DbTarget::Of(option);
    auto first = target.Connect(error);
    if (!first) {
        error = "cannot open " + target.Shown() + ": " + error;
        return nullptr;
    }
    if (!Schema::Migrate(*first, error))
        return nullptr;
    std::unique_ptr<Database> database(new Database(std::move(target)));
    database->idle.push_back(std::move(first));
    database->open = 1;
    return database;
}

std::unique_ptr<Database::Lease> Database::Borrow() {
    {
        std::unique_lock lock(mutex);
        const bool counted = target.dialect == DbConnection::Dialect::Postgres;
        if (counted && !returned.wait_for(lock, kWaitForConnection, [this] {
                return !idle.empty() || open < kMaxPostgresConnections;
            })) {
            AccessLog::Error("database: every connection is in use");
            return nullptr;
        }
        // One the server ended while it was idle (a restart, a fail-over) is replaced.
        while (!idle.empty()) {
            auto connection = std::move(idle.back());
            idle.pop_back();
            if (connection->Usable())
                return std::make_unique<Lease>(*this, std::move(connection));
            --open;
        }
        // The slot is taken before the lock is released, so a slow connect cannot let other
        // borrowers past the limit: with 23 open and none idle this makes 24, and the next
        // PostgreSQL borrower waits.
        ++open;
    }
    std::string error;
    auto connection = target.Connect(error);
    if (!connection) {
        AccessLog::Error("database: " + error);
        std::lock_guard lock(mutex);
        --open;
        returned.notify_one();
        return nullptr;
    }
    return std::make_unique<Lease>(*this, std::move(connection));
}

void Database::GiveBack(std::unique_ptr<DbConnection> connection) {
    const bool usable = connection->Usable();
    // A lost connection is closed outside the lock.
    if (!usable)
        connection.reset();
    std::lock_guard lock(mutex);
    if (usable)
        idle.push_back(std::move(connection));
    else
        --open;
    // One waiter wakes in both cases, since a dropped connection frees a slot.
    returned.notify_one();
}
