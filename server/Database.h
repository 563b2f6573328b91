#pragma once

#include "server/DbConnection.h"
#include "server/DbTarget.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The server's database, shared by the worker threads: each request borrows a connection and gives it
// back, so prepared statements are reused and no connection is used by two threads.
class Database {
  public:
    class Lease {
      public:
        Lease(Database& owner, std::unique_ptr<DbConnection> connection)
            : owner(owner), connection(std::move(connection)) {}
        ~Lease() { owner.GiveBack(std::move(connection)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        DbConnection* operator->() const { return connection.get(); }
        DbConnection& operator*() const { return *connection; }

      private:
        Database& owner;
        std::unique_ptr<DbConnection> connection;
    };

    // Opens the database named by --db (see DbTarget) and brings its schema up to date; null with a
    // message in error on failure, or when the schema is newer than this program knows.
    static std::unique_ptr<Database> Open(const std::string& option, std::string& error);

    // An idle connection, or a new one; null (logged) when the database can no longer be reached, or
    // when PostgreSQL's connections stay all in use for kWaitForConnection.
    std::unique_ptr<Lease> Borrow();

    // A PostgreSQL server takes 100 connections unless told otherwise: four instances fit. SQLite
    // connections cost nothing beyond memory, so they are not counted.
    static constexpr int kMaxPostgresConnections = 24;
    static constexpr std::chrono::seconds kWaitForConnection{5};

  private:
    explicit Database(DbTarget target) : target(std::move(target)) {}
    void GiveBack(std::unique_ptr<DbConnection> connection);

    DbTarget target;
    std::mutex mutex;
    std::condition_variable returned;
    std::vector<std::unique_ptr<DbConnection>> idle;
    int open = 0; // connections made and not dropped, idle or lent
};
