#pragma once

#include "server/ContentServer.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

enum class Storage { Sqlite, Postgres };
std::string StorageName(const ::testing::TestParamInfo<Storage>& info);

// The text between the first `before` in text and the next `after`; empty without a `before`.
std::string Between(const std::string& text, const std::string& before, const std::string& after);

// A new, empty database for one test: a SQLite file in folder, or a PostgreSQL database on the tests'
// server (tests/server/test-postgres.sh, started by ctest); its --db value, or empty with the reason in
// error. The PostgreSQL one is dropped with DropTestDatabase.
std::string NewTestDatabase(Storage storage, const std::filesystem::path& folder, std::string& error);
void DropTestDatabase(const std::string& db);

// A content server with the demo data on a loopback port, a temporary database and content folder, on
// the storage of the test's parameter.
class ServerFixture : public ::testing::TestWithParam<Storage> {
  protected:
    // 2026-01-01T00:00:00Z
    static constexpr std::int64_t kNow = 1767225600;
    static constexpr const char* kStudent = "student@arclass.demo";
    static constexpr const char* kStudentPassword = "Student123";
    static constexpr const char* kTeacher = "teacher@arclass.demo";
    static constexpr const char* kTeacherPassword = "Teacher123";

    void SetUp() override;
    void TearDown() override;
    // Changes the server's settings before it starts (short deadlines, small limits).
    virtual void Configure(ServerConfig&) {}

    nlohmann::json Get(const std::string& path, const std::string& token = "");
    nlohmann::json Post(const std::string& path, const httplib::Params& form,
                        const std::string& headerToken = "");
    nlohmann::json PostJson(const std::string& path, const std::string& body, const std::string& headerToken);
    std::string SignIn(const std::string& email, const std::string& password);
    // A single integer from SQL without parameters (table counts, stored values).
    std::int64_t Scalar(const std::string& sql);
    std::string Text(const std::string& sql);
    std::vector<std::string> LogLines();
    // Whether a log line holding part is written within 3 s: the access line follows the answer.
    bool Logged(const std::string& part);
    // The messages in the outbox folder, which are removed from it.
    std::vector<std::string> TakeMails();

    // The --db value of the fixture's database.
    std::string m_db;
    std::filesystem::path m_dir;
    std::filesystem::path m_content;
    std::unique_ptr<ContentServer> m_server;
    std::unique_ptr<httplib::Client> m_client;
    std::string m_base;
    std::atomic<std::int64_t> m_nowOffsetSeconds{0};

  private:
    std::thread m_thread;
    std::mutex m_logMutex;
    std::vector<std::string> m_log;
};

// Runs the suite's tests once on each storage.
#define ARCLASS_ON_EVERY_STORAGE(suite)                                                                      \
    INSTANTIATE_TEST_SUITE_P(, suite, ::testing::Values(Storage::Sqlite, Storage::Postgres), StorageName)
