// Several instances on one database: whatever one answers, another answers alike, and an instance killed
// at any moment has stored every write it answered.
#include "tests/server/ServerFixture.h"

#include "server/SignInLimiter.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <set>

using nlohmann::json;
using namespace std::chrono_literals;

// The fixture's server is one instance; these helpers add more on the same database, content
// folder and clock, so that any difference in the answers must come from state held in one
// process.
class SharedDatabaseTest : public ServerFixture {
  protected:
    // A second instance on the fixture's database, in this process.
    struct Instance {
        std::unique_ptr<ContentServer> server;
        std::thread thread;
        std::unique_ptr<httplib::Client> client;
        // The order matters. The client goes first, which closes its connection; Stop() then lets
        // Run() return, and the thread is joined because destroying a joinable one ends the
        // process. The server is freed only after this body, when the thread no longer uses it.
        // Each step also copes with an instance whose creation failed half-way.
        ~Instance() {
            client.reset();
            if (server)
                server->Stop();
            if (thread.joinable())
                thread.join();
        }
    };

    // Gives null, with a test failure recorded, when the server cannot be created; callers assert
    // on the result before using it.
    std::unique_ptr<Instance> Second() {
        auto instance = std::make_unique<Instance>();
        ServerConfig config;
        config.dbPath = m_db;
        config.contentDir = m_content.string();
        config.port = 0;
        config.hashCost = PasswordHasher::Cost::Fast;
        config.workerThreads = 4;
        // Both instances read the fixture's clock, so a shift of m_nowOffsetSeconds reaches them
        // together. The lambda holds this, so an instance must not outlive the fixture.
        config.now = [this] { return kNow + m_nowOffsetSeconds.load(); };
        config.mail.outboxDir = m_dir / "outbox";
        std::string error;
        instance->server = ContentServer::Create(config, error);
        EXPECT_TRUE(instance->server) << error;
        if (!instance->server)
            return nullptr;
        // With port 0 the system picks a free one. Binding before the thread starts means the real
        // number is known when the client is made.
        const int port = instance->server->Bind();
        instance->thread = std::thread([server = instance->server.get()] { server->Run(); });
        instance->client = std::make_unique<httplib::Client>("127.0.0.1", port);
        return instance;
    }

    // No connection gives the JSON string "no answer" and a malformed body a discarded value;
    // neither is an object, so check for that where a failed request is expected.
    static json Answer(const httplib::Result& res) {
        return res ? json::parse(res->body, nullptr, false) : json("no answer");
    }
    static json SignInAt(httplib::Client& client, const std::string& password) {
        return Answer(
            client.Post("/api/login/", httplib::Params{{"username", kStudent}, {"password", password}}));
    }
};

TEST_P(SharedDatabaseTest, TokensThrottlingAndRatingsAreTheSameOnEveryInstance) {
    const auto other = Second();
    ASSERT_TRUE(other);

    // A token issued by one is accepted by the other, and signing out at the other ends it here.
    const std::string token = SignIn(kStudent, kStudentPassword);
    const httplib::Headers withToken{{"X-API-KEY", token}};
    EXPECT_EQ(Answer(other->client->Get("/api/profile/", withToken))["status"], true);
    EXPECT_EQ(Answer(other->client->Post("/api/rating/", withToken,
                                         httplib::Params{{"content_id", "1"}, {"rating", "4"}}))["status"],
              true);

    // The rating written there is read here.
    const json contents =
        Post("/api/contents/", {{"content_category", "1"}, {"X-PLATFORM-KEY", "AndroidVuforia"}}, token);
    // Without this flag the test would pass when the entry is absent, since the checks inside the
    // loops would not run.
    bool found = false;
    for (const json& category : contents["data"])
        for (const auto& [row, entries] : category["content"].items())
            for (const json& entry : entries)
                if (entry["id"] == "1") {
                    found = true;
                    EXPECT_DOUBLE_EQ(entry["rating"].get<double>(), 4.0) << entry.dump();
                    EXPECT_EQ(entry["reviews"], 1) << entry.dump();
                }
    EXPECT_TRUE(found) << contents.dump();

    // Failed guesses at both count together: the limit is reached over the two.
    for (int i = 0; i < SignInLimiter::kMaxFailures; ++i)
        EXPECT_EQ(SignInAt(i % 2 ? *m_client : *other->client, "Wrong1234")["status"], false);
    // Even guesses went to the other instance and odd ones to the fixture's, so the failures were
    // split between them. The right password must now be refused at both.
    for (httplib::Client* client : {m_client.get(), other->client.get()}) {
        const json locked = SignInAt(*client, kStudentPassword);
        ASSERT_EQ(locked["status"], false) << locked.dump();
        // The message tells a lock from an ordinary wrong password, which also gives a false
        // status.
        EXPECT_NE(locked["errors"][0].get<std::string>().find("Too many"), std::string::npos)
            << locked.dump();
    }
    // Restarting an instance forgives nothing.
    const auto restarted = Second();
    // A new instance starts with empty memory, so a refusal here can come only from failures kept
    // in the database.
    ASSERT_TRUE(restarted);
    EXPECT_EQ(SignInAt(*restarted->client, kStudentPassword)["status"], false);

    // The lock stops new sign-ins only; the token issued earlier still works until this sign-out.
    EXPECT_EQ(Answer(other->client->Get("/api/logout/", withToken))["status"], true);
    EXPECT_EQ(Get("/api/profile/", token)["status"], false);
}

TEST_P(SharedDatabaseTest, AKilledInstanceKeepsEveryWriteItAnswered) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    // These texts are built before fork(): the fixture's server has threads running, and a child
    // of a threaded process may make only async-signal-safe calls until exec, which rules out
    // allocating memory.
    const std::string port = "0";
    const std::string outbox = (m_dir / "outbox").string();
    const std::string content = m_content.string();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        // The server runs as a program of its own, so that the signal ends it alone and not the
        // test. The list is variadic, hence the cast that makes the closing null a pointer.
        execl(ARCLASS_SERVER_BINARY, ARCLASS_SERVER_BINARY, "--db", m_db.c_str(), "--content",
              content.c_str(), "--port", port.c_str(), "--outbox", outbox.c_str(),
              static_cast<char*>(nullptr));
        // Reached only when exec fails. _exit skips the exit handlers and buffered output copied
        // from the test process.
        _exit(127);
    }
    // While the parent holds the writing end, fgets would never see the end of the stream if the
    // child died before printing its address, and the test would hang.
    close(out[1]);
    FILE* lines = fdopen(out[0], "r");
    std::string url;
    char line[512];
    while (url.empty() && std::fgets(line, sizeof line, lines)) {
        const std::string text = line;
        const auto at = text.find("listening on ");
        // "listening on " has 13 characters, and the length is last - (at + 13) + 1. For
        // "listening on h:81" with a line end, at is 0 and the last character is at 16, giving 16
        // - 12 = 4 characters, "h:81".
        if (at != std::string::npos)
            url = text.substr(at + 13, text.find_last_not_of("\r\n") - at - 12);
    }
    std::fclose(lines);
    ASSERT_FALSE(url.empty()) << "the server did not start";
    const int childPort = std::stoi(url.substr(url.rfind(':') + 1));

    // Views are written by four clients at once until the instance is killed among them.
    std::mutex mutex;
    std::set<std::int64_t> answered;
    std::atomic<bool> killed{false};
    std::vector<std::thread> clients;
    for (int t = 0; t < 4; ++t)
        clients.emplace_back([&, t] {
            httplib::Client client("127.0.0.1", childPort);
            client.set_connection_timeout(1s);
            client.set_read_timeout(2s);
            for (int i = 0; !killed; ++i) {
                const json answer = Answer(client.Post(
                    "/api/content-view/",
                    httplib::Params{{"content_id", "1"}, {"device_id", "load-" + std::to_string(t)}}));
                // Requests cut off by the kill end up here as non-objects and are left out: only
                // ids the server really answered are collected.
                if (answer.is_object() && answer.value("status", false)) {
                    std::lock_guard lock(mutex);
                    answered.insert(answer["data"]["update_id"].get<std::int64_t>());
                }
            }
        });
    // Waits for 200 answered views, but at most 20 s; too few are reported by the assertion after
    // the clients have stopped.
    for (const auto until = std::chrono::steady_clock::now() + 20s;
         std::chrono::steady_clock::now() < until;) {
        {
            std::lock_guard lock(mutex);
            if (answered.size() >= 200)
                break;
        }
        std::this_thread::sleep_for(1ms);
    }
    // SIGKILL cannot be caught, so the server gets no chance to finish or flush anything.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Set only after waitpid, so the clients are still sending while the process dies and the kill
    // falls among running writes.
    killed = true;
    for (auto& client : clients)
        client.join();
    EXPECT_TRUE(WIFSIGNALED(status));
    ASSERT_GE(answered.size(), 200u);

    std::set<std::int64_t> stored;
    {
        // Read through the fixture's own instance, which has the same database open and was not
        // killed.
        auto db = m_server->Db().Borrow();
        auto query = (*db)->Prepare("SELECT id FROM content_view WHERE device_id LIKE 'load-%'");
        while (query.Next())
            stored.insert(query.Int(0));
    }
    // Checked in this direction only: a view may be stored although its answer was lost in the
    // kill.
    for (const std::int64_t id : answered)
        EXPECT_EQ(stored.count(id), 1u) << "view " << id << " was answered but not stored";
    // Each stored view counted in the module's views, in the same transaction.
    EXPECT_GE(Scalar("SELECT views FROM module WHERE id = 1"), static_cast<std::int64_t>(stored.size()));
}

// GoogleTest reports a parameterized suite that is never instantiated as a failure, so this line
// must stay with the class.
ARCLASS_ON_EVERY_STORAGE(SharedDatabaseTest);
