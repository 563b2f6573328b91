#include "tests/server/ServerFixture.h"

namespace fs = std::filesystem;
using nlohmann::json;

class HealthCheckTest : public ServerFixture {};

TEST_P(HealthCheckTest, AnswersWithoutATokenWhileTheDatabaseAnswers) {
    const auto res = m_client->Get("/healthz");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Cache-Control"), "no-store");
    EXPECT_EQ(json::parse(res->body), (json{{"status", true}, {"success_message", "The database answers."}}));
    EXPECT_TRUE(Logged(" 127.0.0.1 GET /healthz 200 "));
    // A load balancer's probe may ask for the head alone.
    const auto head = m_client->Head("/healthz");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
}

TEST_P(HealthCheckTest, Answers503WhileTheDatabaseCannotBeReached) {
    ASSERT_EQ(m_client->Get("/healthz")->status, 200);
    if (GetParam() == Storage::Postgres) {
        // The database goes away under the running server: its pooled connection breaks, and a new one
        // finds no database.
        DropTestDatabase(m_db);
        for (int i = 0; i < 2; ++i) {
            const auto res = m_client->Get("/healthz");
            ASSERT_TRUE(res);
            EXPECT_EQ(res->status, 503) << i;
        }
        EXPECT_TRUE(Logged("GET /healthz 503 "));
        return;
    }
    const fs::path file = m_db;
    {
        // The pool's one idle connection is busy here, so the probe must open the file anew, and the file
        // has been replaced by something that is no database.
        auto busy = m_server->Db().Borrow();
        ASSERT_TRUE(busy);
        fs::rename(file, m_dir / "moved.db");
        fs::create_directory(file);
        const auto res = m_client->Get("/healthz");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 503);
        EXPECT_EQ(json::parse(res->body)["status"], false);
        EXPECT_TRUE(Logged("GET /healthz 503 "));
        fs::remove(file);
        fs::rename(m_dir / "moved.db", file);
    }
    EXPECT_EQ(m_client->Get("/healthz")->status, 200);
}

ARCLASS_ON_EVERY_STORAGE(HealthCheckTest);
