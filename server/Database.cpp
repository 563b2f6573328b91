#include "server/Database.h"

#include "server/AccessLog.h"
#include "server/Schema.h"

std::unique_ptr<Database> Database::Open(const std::string& path, std::string& error) {
    auto first = DbConnection::Open(path, error);
    if (!first)
        return nullptr;
    if (!Schema::Create(*first)) {
        error = "cannot create the schema in " + path;
        return nullptr;
    }
    std::unique_ptr<Database> database(new Database(path));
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
    auto connection = DbConnection::Open(path, error);
    if (!connection) {
        AccessLog::Error("database: " + error);
        return nullptr;
    }
    return std::make_unique<Lease>(*this, std::move(connection));
}

void Database::GiveBack(std::unique_ptr<DbConnection> connection) {
    std::lock_guard lock(mutex);
    idle.push_back(std::move(connection));
}
