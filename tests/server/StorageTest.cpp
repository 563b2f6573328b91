// The storage layer under the endpoints: where --db points, how parameters reach PostgreSQL, and the
// migrations on either storage.
#include "server/Database.h"
#include "server/PgConnection.h"
#include "server/Schema.h"
#include "server/SqliteConnection.h"
#include "tests/server/ServerFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// A plain name or a "sqlite:" prefix means a file, and the prefix is dropped from the location.
// Both PostgreSQL schemes keep the whole URL as the location, because connecting needs it, while
// Shown() leaves the password out. The row with "db:5432" and no user checks that the colon before
// a port is not taken for one before a password.
TEST(StorageTest, DbOptionNamesAFileOrAPostgresDatabase) {
    using Dialect = DbConnection::Dialect;
    struct Case {
        const char* option;
        Dialect dialect;
        const char* location;
        const char* shown;
    };
    for (const Case& c : {
             Case{"school.db", Dialect::Sqlite, "school.db", "school.db"},
             Case{"sqlite:/var/lib/arclass/school.db", Dialect::Sqlite, "/var/lib/arclass/school.db",
                  "/var/lib/arclass/school.db"},
             Case{"postgresql://arclass@db.school.example/arclass", Dialect::Postgres,
                  "postgresql://arclass@db.school.example/arclass",
                  "postgresql://arclass@db.school.example/arclass"},
             Case{"postgres://arclass:s3cret@db:5432/arclass", Dialect::Postgres,
                  "postgres://arclass:s3cret@db:5432/arclass", "postgres://arclass@db:5432/arclass"},
             Case{"postgresql://db:5432/arclass", Dialect::Postgres, "postgresql://db:5432/arclass",
                  "postgresql://db:5432/arclass"},
             Case{"postgresql://", Dialect::Postgres, "postgresql://", "postgresql://"},
         }) {
        const DbTarget target = DbTarget::Of(c.option);
        EXPECT_EQ(target.dialect, c.dialect) << c.option;
        EXPECT_EQ(target.location, c.location) << c.option;
        EXPECT_EQ(target.Shown(), c.shown) << c.option;
    }
}

// SQLite style placeholders become PostgreSQL's $n. A bare ? after ?2 becomes $3, and a question
// mark inside a quoted string or identifier stays as it is, even after a doubled quote as in
// 'it''s ?'.
TEST(StorageTest, ParametersAreNumberedOutsideQuotes) {
    struct Case {
        const char* sql;
        const char* numbered;
        // The highest parameter number, not how many placeholders occur: "?1 + ?1, ?2" gives 2 and
        // a lone ?10 gives 10.
        int count;
    };
    for (const Case& c : {
             Case{"SELECT 1", "SELECT 1", 0},
             Case{"UPDATE t SET a = ?, b = ? WHERE id = ?", "UPDATE t SET a = $1, b = $2 WHERE id = $3", 3},
             Case{"SELECT ?1 + ?1, ?2", "SELECT $1 + $1, $2", 2},
             Case{"SELECT ?2, ?", "SELECT $2, $3", 3},
             Case{"SELECT '?', \"a?\" FROM t WHERE x = ?", "SELECT '?', \"a?\" FROM t WHERE x = $1", 1},
             Case{"SELECT 'it''s ?' || ?", "SELECT 'it''s ?' || $1", 1},
             Case{"VALUES (?10)", "VALUES ($10)", 10},
         }) {
        // Starts at a value no row expects, so a call that left the count unset would fail.
        int count = -1;
        EXPECT_EQ(PgConnection::Numbered(c.sql, count), c.numbered) << c.sql;
        EXPECT_EQ(count, c.count) << c.sql;
    }
}

// Gives each test a database of its own on the storage named by the parameter. The database is
// known only by the string in db, which the tests pass to Database::Open and Connect() turns into
// a direct connection.
class MigrationTest : public ::testing::TestWithParam<Storage> {
  protected:
    void SetUp() override {
        std::string error;
        db = NewTestDatabase(GetParam(), folder.Path(), error);
        ASSERT_FALSE(db.empty()) << error;
    }
    // GoogleTest calls this even when SetUp() failed, in which case db may still be empty. The
    // folder member outlives the call, so a database file in it is still there to drop.
    void TearDown() override { DropTestDatabase(db); }

    // Opens a connection beside Database, so a test can look at the tables and alter them itself.
    // ASSERT_TRUE cannot be used in a function that returns a value, so a failure is recorded and
    // null returned.
    std::unique_ptr<DbConnection> Connect() {
        std::string error;
        auto connection = DbTarget::Of(db).Connect(error);
        EXPECT_TRUE(connection) << error;
        return connection;
    }

    TempFolder folder;
    std::string db;
};

TEST_P(MigrationTest, ANewDatabaseGetsEveryMigrationOnceAndANewerOneIsRefused) {
    std::string error;
    ASSERT_TRUE(Database::Open(db, error)) << error;
    // A second start (another instance) finds nothing to do.
    ASSERT_TRUE(Database::Open(db, error)) << error;
    auto connection = Connect();
    EXPECT_EQ(Schema::VersionOf(*connection), Schema::kVersion);
    auto rows = connection->Prepare("SELECT count(*) FROM schema_version");
    ASSERT_TRUE(rows.Next());
    // One row after two starts: the second one did not record the version again.
    EXPECT_EQ(rows.Int(0), 1);

    // Makes the database look as if a server one schema version ahead had used it.
    ASSERT_TRUE(
        connection->Exec("UPDATE schema_version SET version = " + std::to_string(Schema::kVersion + 1)));
    EXPECT_FALSE(Database::Open(db, error));
    EXPECT_EQ(error, "the database has schema version " + std::to_string(Schema::kVersion + 1) +
                         ", newer than this arclass-server knows (" + std::to_string(Schema::kVersion) +
                         "): run a newer arclass-server on it");
    // Refusing changed nothing.
    EXPECT_EQ(Schema::VersionOf(*connection), Schema::kVersion + 1);
}

// Such files were only ever SQLite files.
TEST(StorageTest, ASqliteFileFromBeforeVersionsKeepsItsData) {
    TempFolder folder;
    const std::string db = folder / "old.db";
    std::string error;
    {
        // Two tables as servers from before sessions expired made them, with a pupil signed in.
        auto old = SqliteConnection::Open(db, error);
        ASSERT_TRUE(old) << error;
        // These tables have no last_used_at column, and there is no sign_in_failure table, so the
        // last queries below can succeed only if Database::Open added both. The block closes this
        // connection before the upgrade begins.
        ASSERT_TRUE(old->Exec(
            "CREATE TABLE account (id INTEGER PRIMARY KEY, email TEXT NOT NULL UNIQUE COLLATE NOCASE, "
            "password_hash TEXT NOT NULL, first_name TEXT NOT NULL, last_name TEXT NOT NULL DEFAULT '', type "
            "INTEGER NOT NULL, collaboration INTEGER NOT NULL DEFAULT 1, school TEXT NOT NULL, city TEXT NOT "
            "NULL, grade_class_id INTEGER, avatar TEXT NOT NULL DEFAULT '', created_at INTEGER NOT NULL);"
            "CREATE TABLE token (hash BLOB PRIMARY KEY, account_id INTEGER NOT NULL REFERENCES account(id), "
            "created_at INTEGER NOT NULL);"
            "INSERT INTO account (email, password_hash, first_name, type, school, city, created_at) "
            "VALUES ('pupil@school.example', 'x', 'Asha', 0, 'School', 'City', 1);"
            "INSERT INTO token (hash, account_id, created_at) VALUES (x'00', 1, 1);"));
    }
    ASSERT_TRUE(Database::Open(db, error)) << error;
    auto connection = SqliteConnection::Open(db, error);
    ASSERT_TRUE(connection) << error;
    EXPECT_EQ(Schema::VersionOf(*connection), Schema::kVersion);
    // The address was stored in lower case, so finding it in capitals shows that the NOCASE
    // collation of the column still applies after the upgrade.
    auto account = connection->Prepare("SELECT first_name FROM account WHERE email = 'PUPIL@school.example'");
    ASSERT_TRUE(account.Next());
    EXPECT_EQ(account.Text(0), "Asha");
    // The old token starts a full idle period now rather than being ended at once.
    auto token = connection->Prepare("SELECT last_used_at FROM token");
    ASSERT_TRUE(token.Next());
    // The token was inserted with created_at 1, so an upgrade that merely copied that column would
    // fall far below this bound.
    EXPECT_GT(token.Int(0), 1700000000);
    // A count returns a row even for an empty table, so this asks only whether the table exists.
    EXPECT_TRUE(connection->Prepare("SELECT count(*) FROM sign_in_failure").Next());
}

ARCLASS_ON_EVERY_STORAGE(MigrationTest);

// Several instances share PostgreSQL's connections: one instance takes no more than its share, and a
// request that finds them all lent waits for one to come back.
TEST(StorageTest, APostgresInstanceKeepsToItsConnections) {
    TempFolder folder;
    std::string error;
    const std::string url = NewTestDatabase(Storage::Postgres, folder.Path(), error);
    ASSERT_FALSE(url.empty()) << error;
    {
        // The database and its leases end with this block, before DropTestDatabase: PostgreSQL
        // normally refuses to drop a database that still has sessions.
        auto database = Database::Open(url, error);
        ASSERT_TRUE(database) << error;
        std::vector<std::unique_ptr<Database::Lease>> lent;
        // Holding every lease in the vector uses up the limit, so the next Borrow() has nothing
        // left to take.
        for (int i = 0; i < Database::kMaxPostgresConnections; ++i) {
            lent.push_back(database->Borrow());
            ASSERT_TRUE(lent.back());
        }
        // Written by the waiting thread while this one reads it, hence atomic.
        std::atomic<bool> served{false};
        std::thread waiting([&] {
            auto lease = database->Borrow();
            served = lease && (*lease)->Prepare("SELECT 1").Next();
        });
        // Gives the other thread time to get a connection if the limit did not hold. A slow
        // machine cannot make the check below fail wrongly, since no lease has been returned yet.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(served) << "a connection beyond the limit was opened";
        // Runs on a connection already lent, so the query adds no session of its own and the count
        // must equal the limit exactly.
        auto count =
            (*lent.front())
                ->Prepare("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database()");
        ASSERT_TRUE(count.Next());
        EXPECT_EQ(count.Int(0), Database::kMaxPostgresConnections);
        // Destroying the last lease hands its connection back and wakes the waiting thread. The
        // first lease stays, as the count statement was prepared on it.
        lent.pop_back();
        // Joining first makes sure the thread has stored its result before it is read.
        waiting.join();
        EXPECT_TRUE(served);
    }
    DropTestDatabase(url);
}

TEST(StorageTest, ConnectionsThePostgresServerEndedAreReplaced) {
    TempFolder folder;
    std::string error;
    const std::string url = NewTestDatabase(Storage::Postgres, folder.Path(), error);
    ASSERT_FALSE(url.empty()) << error;
    {
        auto database = Database::Open(url, error);
        ASSERT_TRUE(database) << error;
        {
            // Holding three leases at once forces three separate connections; borrowing one after
            // another could reuse a single one. They go back to the database when this block ends.
            std::vector<std::unique_ptr<Database::Lease>> idle;
            for (int i = 0; i < 3; ++i)
                idle.push_back(database->Borrow());
        }
        // As a restart or a fail-over does: every session of the database ends.
        auto admin = PgConnection::Open(url, error);
        ASSERT_TRUE(admin) << error;
        // The admin connection is opened directly, not borrowed, and leaves out its own backend so
        // that it can go on to watch the others disappear.
        ASSERT_TRUE(admin->Exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = "
                                "current_database() AND pid <> pg_backend_pid()"));
        // pg_terminate_backend only sends a signal, so the sessions may outlive the call. This
        // polls for up to 500 times 10 ms, about five seconds.
        for (int wait = 0; wait < 500; ++wait) {
            auto others = admin->Prepare("SELECT count(*) FROM pg_stat_activity WHERE datname = "
                                         "current_database() AND pid <> pg_backend_pid()");
            if (others.Next() && others.Int(0) == 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // A backend leaves that list just before its process, and so its socket, closes.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // Each request must work at the first try, although the connections kept from before are
        // dead.
        for (int i = 0; i < 3; ++i) {
            auto lease = database->Borrow();
            ASSERT_TRUE(lease);
            EXPECT_TRUE((*lease)->Prepare("SELECT 1").Next()) << "request " << i;
        }
    }
    DropTestDatabase(url);
}
