/*
 * Turns argument lists into ServerOptions and checks the values, the refusals and the influence of
 * the environment. The tests go through the local Parse, which puts a program name in front, and
 * then read the returned optional: it is filled on success and empty on refusal, with the reason
 * in error. No server is started and no database is opened, so paths and addresses are only
 * compared as text. The last test changes the process environment and has to put it back before it
 * asserts anything.
 */
#include "server/ServerOptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {
// args is taken by value because the program name is inserted at index 0, where argv holds it.
// Tests therefore list only the real arguments, and {} stands for a bare start.
std::optional<ServerOptions> Parse(std::vector<const char*> args, std::string& error) {
    args.insert(args.begin(), "arclass-server");
    return ServerOptions::Parse(static_cast<int>(args.size()), args.data(), error);
}
} // namespace

TEST(ServerOptionsTest, DefaultsListenOnLoopback) {
    std::string error;
    const auto options = Parse({}, error);
    // ASSERT, not EXPECT: it leaves the test here on a refusal, before the empty optional is
    // dereferenced below.
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->config.bind, "127.0.0.1");
    EXPECT_EQ(options->config.port, 8765);
    EXPECT_EQ(options->config.dbPath, "arclass-server.db");
    EXPECT_EQ(options->config.contentDir, "content");
    EXPECT_EQ(options->config.hashCost, PasswordHasher::Cost::Interactive);
    EXPECT_FALSE(options->demo);
    // Thirty days in seconds: 30 * 24 * 3600 = 2592000.
    EXPECT_EQ(options->config.sessionIdleSeconds, 30 * 24 * 3600);
}

TEST(ServerOptionsTest, ReadsEveryOption) {
    std::string error;
    const auto options = Parse({"--demo",
                                "--port",
                                "0",
                                "--bind",
                                "0.0.0.0",
                                "--db",
                                "x.db",
                                "--public-url",
                                "https://school.example/",
                                "--cert",
                                "c.pem",
                                "--key",
                                "k.pem",
                                "--session-days",
                                "7",
                                "--smtp-url",
                                "smtps://mail.school.example:465",
                                "--mail-from",
                                "office@school.example",
                                "--smtp-credentials",
                                "smtp.txt",
                                "--outbox",
                                "mails",
                                "--files-base-url",
                                "https://cdn.school.example/arclass/",
                                "--trusted-proxy",
                                "10.0.0.2",
                                "--trusted-proxy",
                                "::1"},
                               error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->demo);
    // Zero is a valid port, the lower end of the range; the refusals below hold -1 and 70000 as
    // values outside it.
    EXPECT_EQ(options->config.port, 0);
    EXPECT_EQ(options->config.bind, "0.0.0.0");
    EXPECT_EQ(options->config.dbPath, "x.db");
    // No --content is given here, so --demo moves the content folder from the default "content" to
    // the one beside the demo data.
    EXPECT_EQ(options->config.contentDir, std::string(ARCLASS_SERVER_DEMO_DIR) + "/content");
    // The address is kept as typed, with its final slash.
    EXPECT_EQ(options->config.publicUrl, "https://school.example/");
    EXPECT_EQ(options->config.certFile, "c.pem");
    EXPECT_EQ(options->config.keyFile, "k.pem");
    // The option counts days and the setting counts seconds: 7 days become 604800.
    EXPECT_EQ(options->config.sessionIdleSeconds, 7 * 24 * 3600);
    EXPECT_EQ(options->config.mail.smtpUrl, "smtps://mail.school.example:465");
    EXPECT_EQ(options->config.mail.mailFrom, "office@school.example");
    EXPECT_EQ(options->smtpCredentialsFile, "smtp.txt");
    EXPECT_EQ(options->config.mail.outboxDir, "mails");
    EXPECT_EQ(options->config.filesBaseUrl, "https://cdn.school.example/arclass/");
    // A repeated --trusted-proxy adds to the list instead of replacing the earlier value, and the
    // order given is kept.
    EXPECT_EQ(options->config.trustedProxies, (std::vector<std::string>{"10.0.0.2", "::1"}));
}

TEST(ServerOptionsTest, AddModuleCommand) {
    std::string error;
    // General options stand before the command name and the command's own options after it.
    const auto options = Parse(
        {"--db", "s.db", "--content", "c", "add-module", "--bundle", "m.zip", "--meta", "m.json"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->command, "add-module");
    EXPECT_EQ(options->bundleFile, "m.zip");
    EXPECT_EQ(options->metaFile, "m.json");
}

TEST(ServerOptionsTest, ExportStaticTakesAFolderAndTheDemoContent) {
    std::string error;
    // The word after the command is its folder. --demo is allowed with this command, whereas the
    // refusals below include --demo with add-module.
    const auto options = Parse({"--demo", "export-static", "site"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->command, "export-static");
    EXPECT_EQ(options->exportDir, "site");
    EXPECT_EQ(options->config.contentDir, std::string(ARCLASS_SERVER_DEMO_DIR) + "/content");
}

TEST(ServerOptionsTest, HelpIsARequestNotAMissingValue) {
    for (const char* flag : {"--help", "-h"}) {
        std::string error;
        // The flag comes last with nothing after it, like the lone "--port" that is refused below,
        // yet the parse succeeds and sets help.
        const auto options = Parse({"--port", "1", flag}, error);
        ASSERT_TRUE(options) << flag << ": " << error;
        EXPECT_TRUE(options->help);
    }
}

TEST(ServerOptionsTest, Refusals) {
    // Between them the rows cover a missing value, a number out of range, an unknown option,
    // options that need each other (--smtp-url needs --mail-from, add-module needs --meta,
    // --bundle needs its command), a command without its folder, an address without a scheme, a
    // proxy given by host name instead of IP address, and demo data on PostgreSQL.
    for (const auto& args :
         std::vector<std::vector<const char*>>{{"--port"},
                                               {"--port", "70000"},
                                               {"--port", "-1"},
                                               {"--fast"},
                                               {"--session-days", "0"},
                                               {"--smtp-url", "smtps://mail.example"},
                                               {"--smtp-url", "smtps://mail.example", "--mail-from", "x"},
                                               {"add-module", "--bundle", "m.zip"},
                                               {"--bundle", "m.zip"},
                                               {"--demo", "add-module", "--bundle", "a", "--meta", "b"},
                                               {"export-static"},
                                               {"export-static", "--content", "c"},
                                               {"--files-base-url", "cdn.school.example/arclass/"},
                                               {"--trusted-proxy", "proxy.school.example"},
                                               {"--demo", "--db", "postgresql://db/arclass"}}) {
        // Declared anew for each row, so that a message left by an earlier refusal cannot satisfy
        // the check for a non-empty one.
        std::string error;
        EXPECT_FALSE(Parse(args, error)) << args.size();
        EXPECT_FALSE(error.empty());
    }
}

TEST(ServerOptionsTest, WithoutDbThePostgresVariablesChoosePostgres) {
    const char* saved = std::getenv("PGHOST");
    // Copied before setenv, which may invalidate the pointer from getenv. Afterwards saved only
    // tells whether the variable existed, so a variable set to an empty text is still told apart
    // from an unset one.
    const std::string before = saved ? saved : "";
    setenv("PGHOST", "db.school.example", 1);
    std::string error;
    const auto fromEnvironment = Parse({"migrate"}, error);
    const auto givenFile = Parse({"--db", "school.db"}, error);
    const auto demo = Parse({"--demo"}, error);
    // The environment is restored before the first ASSERT, since a failing one returns at once and
    // would leave PGHOST changed for later tests in this process.
    if (saved)
        setenv("PGHOST", before.c_str(), 1);
    else
        unsetenv("PGHOST");
    ASSERT_TRUE(fromEnvironment && givenFile && demo) << error;
    EXPECT_EQ(fromEnvironment->command, "migrate");
    // The address names no host: libpq fills in what is left out from the PG* variables.
    EXPECT_EQ(fromEnvironment->config.dbPath, "postgresql://");
    EXPECT_EQ(givenFile->config.dbPath, "school.db");
    // --demo outranks the environment and stays on its own SQLite file, in line with the refusal
    // of --demo with a PostgreSQL address.
    EXPECT_EQ(demo->config.dbPath, "arclass-demo.db");
}
