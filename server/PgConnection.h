#pragma once

#include "server/DbConnection.h"
#include "server/Statement.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

struct pg_conn;

// A connection to a PostgreSQL database through libpq. Statements are prepared on the server once per
// connection; values travel apart from the SQL text, as text, and blobs as bytes.
class PgConnection final : public DbConnection {
  public:
    ~PgConnection() override;

    // uri: libpq's connection URI; "postgresql://" alone takes everything from the PG* variables.
    static std::unique_ptr<PgConnection> Open(const std::string& uri, std::string& error);

    // The SQL with `?` and `?N` turned into `$N` (outside quotes); count receives the highest N.
    static std::string Numbered(std::string_view sql, int& count);

    Dialect Speaks() const override { return Dialect::Postgres; }
    Query Prepare(const std::string& sql) override;
    bool Exec(const std::string& sql) override;
    int Changes() const override { return changes; }
    bool Usable() override;
    bool BeginWrite() override;
    bool FollowIds(const std::string& table) override;

    void SetChanges(int rows) { changes = rows; }

  private:
    explicit PgConnection(pg_conn* connection) : connection(connection) {}

    pg_conn* connection;
    int changes = 0;
    std::unordered_map<std::string, std::unique_ptr<Statement>> statements;
};
