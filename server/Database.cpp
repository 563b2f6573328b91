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
    return database;
}

std::unique_ptr<Database::Lease> Database::Borrow() {
    {
        std::lock_guard lock(mutex);
        if (!idle.empty()) {
            auto connection = std::move(idle.back());
            idle.pop_back();
            return std::make_unique<Lease>(*this, std::move(connection));
        }
    }
    std::string error;
    auto connection = target.Connect(error);
    if (!connection) {
        AccessLog::Error("database: " + error);
        return nullptr;
    }
    return std::make_unique<Lease>(*this, std::move(connection));
}

void Database::GiveBack(std::unique_ptr<DbConnection> connection) {
    if (!connection->Usable())
        return;
    std::lock_guard lock(mutex);
    idle.push_back(std::move(connection));
}
