#pragma once

#include "server/DbConnection.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The server's one database file, shared by the worker threads: each request borrows a connection
// and gives it back, so prepared statements are reused and no connection is used by two threads.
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

    // Opens the file, creating the schema when missing; null with a message in error on failure.
    static std::unique_ptr<Database> Open(const std::string& path, std::string& error);

    // An idle connection, or a new one; null (logged) when the file can no longer be opened.
    std::unique_ptr<Lease> Borrow();

  private:
    explicit Database(std::string path) : path(std::move(path)) {}
    void GiveBack(std::unique_ptr<DbConnection> connection);

    std::string path;
    std::mutex mutex;
    std::vector<std::unique_ptr<DbConnection>> idle;
};
