#include "server/DbTarget.h"

#include "server/PgConnection.h"
#include "server/SqliteConnection.h"

#include <cstdlib>

DbTarget DbTarget::Of(const std::string& option) {
    if (option.rfind("postgresql://", 0) == 0 || option.rfind("postgres://", 0) == 0)
        return {DbConnection::Dialect::Postgres, option};
    if (option.rfind("sqlite:", 0) == 0)
        return {DbConnection::Dialect::Sqlite, option.substr(7)};
    return {DbConnection::Dialect::Sqlite, option};
}

bool DbTarget::EnvironmentNamesPostgres() {
    for (const char* name : {"PGHOST", "PGDATABASE", "PGSERVICE"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

std::string DbTarget::Shown() const {
    if (dialect == DbConnection::Dialect::Sqlite)
        return location;
    // postgresql://user:password@host/...: the password is cut out.
    const auto start = location.find("://") + 3;
    const auto at = location.find('@', start);
    const auto slash = location.find('/', start);
    if (at == std::string::npos || (slash != std::string::npos && slash < at))
        return location;
    const auto colon = location.find(':', start);
    if (colon == std::string::npos || colon > at)
        return location;
    return location.substr(0, colon) + location.substr(at);
}

std::unique_ptr<DbConnection> DbTarget::Connect(std::string& error) const {
    if (dialect == DbConnection::Dialect::Postgres)
        return PgConnection::Open(location, error);
    return SqliteConnection::Open(location, error);
}
