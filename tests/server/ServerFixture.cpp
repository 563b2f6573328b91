/*
 * Runs a real content server inside the test process and talks to it over HTTP, so each test
 * exercises the whole path from request to database. SetUp builds a temporary folder and an empty
 * database, loads the demo data, then binds the server and runs it on its own thread; TearDown
 * undoes this in reverse dependency order. The request helpers go through one shared client, while
 * the SQL helpers borrow a connection from the server's own pool. Log lines arrive from server
 * code through a sink and are kept behind a mutex.
 */
#include "tests/server/ServerFixture.h"

#include "server/AccessLog.h"
#include "server/DemoData.h"
#include "server/PgConnection.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
// The tests' PostgreSQL server, from the address file ctest's set-up wrote.
std::string PostgresAdminUrl(std::string& error) {
    const char* file = std::getenv("ARCLASS_TEST_PG_FILE");
    // An unset variable becomes an empty path, which cannot be opened, so it ends in the same
    // error as a missing or empty file.
    std::ifstream stream(file ? file : "");
    std::string url;
    if (!std::getline(stream, url) || url.empty())
        error = "no test PostgreSQL: run the tests through ctest (make test), which starts one, or run "
                "tests/server/test-postgres.sh start DIR and set ARCLASS_TEST_PG_FILE=DIR/url";
    return url;
}
} // namespace

std::string StorageName(const ::testing::TestParamInfo<Storage>& info) {
    return info.param == Storage::Sqlite ? "Sqlite" : "Postgres";
}

std::string Between(const std::string& text, const std::string& before, const std::string& after) {
    const auto start = text.find(before);
    if (start == std::string::npos)
        return {};
    const auto from = start + before.size();
    // Without an `after`, find gives npos and substr cuts the huge count at the end of the text.
    // Between("id=7;x", "id=", ";") has from = 3 and finds ';' at 4, giving "7".
    return text.substr(from, text.find(after, from) - from);
}

std::string NewTestDatabase(Storage storage, const fs::path& folder, std::string& error) {
    static std::atomic<int> counter{0};
    if (storage == Storage::Sqlite)
        return (folder / ("server" + std::to_string(++counter) + ".db")).string();
    const std::string admin = PostgresAdminUrl(error);
    if (admin.empty())
        return {};
    auto db = PgConnection::Open(admin, error);
    // The process id keeps test processes that share the server apart, and the counter separates
    // databases within one process, as in test_42_1 and test_42_2.
    const std::string name = "test_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
    if (!db || !db->Exec("CREATE DATABASE " + name)) {
        error = "cannot create a database on the test PostgreSQL " + admin + ": " + error;
        return {};
    }
    // Only the part after the last slash is replaced, so the new database keeps the admin URL's
    // host and login.
    return admin.substr(0, admin.rfind('/') + 1) + name;
}

void DropTestDatabase(const std::string& db) {
    // SQLite paths and the empty name left by a failed set-up stop here; the SQLite file goes with
    // its folder.
    if (db.rfind("postgresql://", 0) != 0)
        return;
    std::string error;
    const std::string admin = PostgresAdminUrl(error);
    // The connection is to the admin database because PostgreSQL refuses to drop the one in use;
    // FORCE ends sessions still open on it.
    if (auto connection = PgConnection::Open(admin, error))
        connection->Exec("DROP DATABASE IF EXISTS " + db.substr(db.rfind('/') + 1) + " WITH (FORCE)");
}

void ServerFixture::SetUp() {
    std::string pattern = (fs::temp_directory_path() / "arclass-server-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so pattern is read only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_dir = pattern;
    m_content = m_dir / "content";
    fs::copy(fs::path(ARCLASS_SERVER_DEMO_DIR) / "content", m_content, fs::copy_options::recursive);
    fs::create_directories(m_content / "bundles");
    std::ofstream(m_content / "bundles" / "human_heart.zip", std::ios::binary) << std::string(1000, 'z');
    std::ofstream(m_dir / "secret.txt") << "outside the content folder";

    // Set before the server is created, so its start-up lines are caught too. The lock is needed
    // because server threads write while the test reads.
    AccessLog::SetSink([this](std::string_view line) {
        std::lock_guard lock(m_logMutex);
        m_log.emplace_back(line);
    });
    std::string error;
    m_db = NewTestDatabase(GetParam(), m_dir, error);
    ASSERT_FALSE(m_db.empty()) << error;
    ServerConfig config;
    config.dbPath = m_db;
    config.contentDir = m_content.string();
    // Port 0 lets the system pick a free one, which Bind returns below.
    config.port = 0;
    config.hashCost = PasswordHasher::Cost::Fast;
    config.workerThreads = 8;
    // Time stands still unless a test moves the offset: 3600 makes it 1767229200. The offset is
    // atomic because server threads may read it.
    config.now = [this] { return kNow + m_nowOffsetSeconds.load(); };
    config.mail.outboxDir = m_dir / "outbox";
    // Called after the defaults, so a suite's override wins, and before Create reads the settings.
    Configure(config);
    m_server = ContentServer::Create(config, error);
    ASSERT_TRUE(m_server) << error;
    {
        auto db = m_server->Db().Borrow();
        ASSERT_TRUE(db);
        ASSERT_TRUE(DemoData::Load(**db, ARCLASS_SERVER_DEMO_DIR, m_server->Hasher(), kNow, error)) << error;
    }
    const int port = m_server->Bind();
    ASSERT_GT(port, 0);
    m_base = m_server->PublicUrl();
    m_thread = std::thread([this] { m_server->Run(); });
    m_client = std::make_unique<httplib::Client>("127.0.0.1", port);
    m_client->set_keep_alive(true);
    m_client->set_tcp_nodelay(true);
}

void ServerFixture::TearDown() {
    // A failure on one storage is easier to read with the statement it refused.
    if (HasFailure())
        for (const auto& line : LogLines())
            if (line.find("database:") != std::string::npos)
                std::fprintf(stderr, "%s\n", line.c_str());
    // The order matters: Run uses m_server until the join, the database is dropped after the
    // server has gone, and the sink, which captures this fixture, is cleared last. The checks
    // cover a SetUp that stopped early.
    m_client.reset();
    if (m_server)
        m_server->Stop();
    if (m_thread.joinable())
        m_thread.join();
    m_server.reset();
    DropTestDatabase(m_db);
    AccessLog::SetSink(nullptr);
    std::error_code error;
    fs::remove_all(m_dir, error);
}

json ServerFixture::Get(const std::string& path, const std::string& token) {
    httplib::Headers headers;
    if (!token.empty())
        headers.emplace("X-API-KEY", token);
    auto res = m_client->Get(path, headers);
    if (!res)
        return "no answer";
    // With exceptions off, a body that is not JSON gives a discarded value instead of throwing.
    return json::parse(res->body, nullptr, false);
}

json ServerFixture::Post(const std::string& path, const httplib::Params& form,
                         const std::string& headerToken) {
    httplib::Headers headers;
    if (!headerToken.empty())
        headers.emplace("X-API-KEY", headerToken);
    auto res = m_client->Post(path, headers, form);
    if (!res)
        return "no answer";
    return json::parse(res->body, nullptr, false);
}

json ServerFixture::PostJson(const std::string& path, const std::string& body,
                             const std::string& headerToken) {
    // Unlike Get and Post, this sends the header even when the token is empty.
    httplib::Headers headers{{"X-API-KEY", headerToken}};
    auto res = m_client->Post(path, headers, body, "application/json");
    if (!res)
        return "no answer";
    return json::parse(res->body, nullptr, false);
}

std::string ServerFixture::SignIn(const std::string& email, const std::string& password) {
    const json answer = Post("/api/login/", {{"username", email},
                                             {"password", password},
                                             {"app_version", "0.1.0"},
                                             {"device_id", "test-device"},
                                             {"device_type", "android"}});
    EXPECT_EQ(answer.value("status", false), true) << answer.dump();
    return answer.value("api_token", "");
}

std::int64_t ServerFixture::Scalar(const std::string& sql) {
    auto db = m_server->Db().Borrow();
    auto query = (*db)->Prepare(sql);
    // -1 means no row, which keeps it apart from a count of 0.
    return query.Next() ? query.Int(0) : -1;
}

std::string ServerFixture::Text(const std::string& sql) {
    auto db = m_server->Db().Borrow();
    auto query = (*db)->Prepare(sql);
    return query.Next() ? query.Text(0) : "";
}

std::vector<std::string> ServerFixture::LogLines() {
    // Returns a copy, so callers can loop over it without holding the lock.
    std::lock_guard lock(m_logMutex);
    return m_log;
}

bool ServerFixture::Logged(const std::string& part) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    do {
        // Searches everything logged since SetUp, so a line from an earlier request also matches.
        for (const auto& line : LogLines())
            if (line.find(part) != std::string::npos)
                return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < until);
    return false;
}

std::vector<std::string> ServerFixture::TakeMails() {
    std::vector<std::string> mails;
    std::error_code error;
    // With the error code, a missing outbox gives an empty list rather than an exception. The
    // order of the messages is unspecified.
    for (const auto& entry : fs::directory_iterator(m_dir / "outbox", error)) {
        if (entry.path().extension() != ".eml")
            continue;
        std::ifstream stream(entry.path(), std::ios::binary);
        mails.emplace_back(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
        fs::remove(entry.path(), error);
    }
    return mails;
}
