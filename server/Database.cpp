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
    database->m_idle.push_back(std::move(first));
    return database;
}

std::unique_ptr<Database::Lease> Database::Borrow() {
    {
        std::lock_guard lock(m_mutex);
        if (!m_idle.empty()) {
            auto connection = std::move(m_idle.back());
            m_idle.pop_back();
            return std::make_unique<Lease>(*this, std::move(connection));
        }
    }
    std::string error;
    auto connection = DbConnection::Open(m_path, error);
    if (!connection) {
        AccessLog::Error("database: " + error);
        return nullptr;
    }
    return std::make_unique<Lease>(*this, std::move(connection));
}

void Database::GiveBack(std::unique_ptr<DbConnection> connection) {
    std::lock_guard lock(m_mutex);
    m_idle.push_back(std::move(connection));
}
