/*
 * Runs the server's administrative commands in-process, from argument parsing to execution, while
 * the fixture's server is up on the same database and content folder. Command builds the argument
 * list and feeds standard input, WriteFile prepares the files named in it, and Entry reads the
 * catalogue back over HTTP. The tests therefore show that a change made by a command is visible to
 * the running server without a restart. Each also tries input that must be refused, checking part
 * of the error text or that the data stayed the same.
 */
#include "tests/server/ServerFixture.h"

#include "server/Schema.h"
#include "server/ServerCommands.h"
#include "server/ServerOptions.h"

#include <fstream>
#include <sstream>
#include <tuple>

namespace fs = std::filesystem;
using nlohmann::json;

class ServerCommandsTest : public ServerFixture {
  protected:
    // Runs a command line against the fixture's database and content folder.
    bool Command(std::vector<std::string> args, std::string& error) {
        // The program name fills argv[0], which holds no option. The database and content options
        // come next, ahead of the command itself.
        std::vector<std::string> all = {"arclass-server", "--db", m_db, "--content", m_content.string()};
        all.insert(all.end(), args.begin(), args.end());
        // These pointers refer to the strings in all, so they are collected only after the last
        // insertion; growing the vector later would leave them dangling.
        std::vector<const char*> argv;
        for (const auto& arg : all)
            argv.push_back(arg.c_str());
        const auto options = ServerOptions::Parse(static_cast<int>(argv.size()), argv.data(), error);
        // A new stream for each call, so the password is read from its start every time. Commands
        // that don't ask for one get whatever the member holds, which is empty unless a test sets
        // it.
        std::istringstream input(password);
        // Run is reached only when parsing succeeded, so false covers both a bad command line and
        // a failed command, with the reason in error.
        return options && ServerCommands::Run(*options, kNow, input, error);
    }
    // For commands that must succeed: a failure is reported here with its error text. Callers
    // still wrap the call in ASSERT_TRUE to stop the test, since EXPECT_TRUE alone would let it go
    // on.
    bool Command(std::vector<std::string> args) {
        std::string error;
        const bool done = Command(std::move(args), error);
        EXPECT_TRUE(done) << error;
        return done;
    }
    std::string password; // standard input of add-admin
    // Writing to a name again replaces the earlier content, which lets a test reuse one metadata
    // file for several versions. The returned string is the full path to put on the command line.
    std::string WriteFile(const std::string& name, const std::string& text) {
        const fs::path path = m_dir / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    // The catalogue entry of the module named name, as an ARKit device signed out sees it; null when absent.
    json Entry(const std::string& name) {
        const json answer = Post("/api/contents/", {{"content_category", "1"}, {"X-PLATFORM-KEY", "ARKit"}});
        for (const json& category : answer["data"])
            for (const auto& [k, row] : category["content"].items())
                for (const json& entry : row)
                    if (entry["content_name"] == name)
                        return entry;
        return nullptr;
    }
    // The number of questions is a parameter so that two versions of the module can be told apart
    // by counting rows in the question table.
    static json Meta(int questions) {
        // Starts as an empty array, so that zero questions would give [] and not null.
        json list = json::array();
        for (int i = 0; i < questions; ++i)
            list.push_back({{"question", "Q" + std::to_string(i)},
                            {"options", {{{"content", "yes"}, {"right", true}}, {{"content", "no"}}}}});
        return {{"name", "Magnets"},
                {"category", "Physics"},
                {"kind", "3d"},
                {"classes", {9}},
                {"description", "Field lines."},
                {"thumbnail", "thumbnails/solar_system.png"},
                {"bundle", {{"name", "Magnets"}, {"version", 3}}},
                {"assessment", {{"total_duration", 60}, {"questions", list}}}};
    }
};

TEST_P(ServerCommandsTest, AddModuleOfAnExistingModulePublishesANewVersion) {
    ASSERT_TRUE(Command({"add-module", "--bundle", WriteFile("magnets.zip", "version one"), "--meta",
                         WriteFile("magnets.json", Meta(1).dump())}));
    const json first = Entry("Magnets");
    ASSERT_TRUE(first.is_object());
    EXPECT_EQ(first["content_bundle_version"], 3);
    const std::string id = first["id"];
    const std::string token = SignIn(kStudent, kStudentPassword);
    // Records one view before the update, to find out later whether the module's history survives
    // a new version.
    ASSERT_EQ(
        Post("/api/content-view/", {{"X-API-KEY", token}, {"content_id", id}, {"device_id", "d"}})["status"],
        true);

    // The same metadata asks for version 3 again: the new version is one above the last.
    json meta = Meta(2);
    meta["description"] = "Field lines, now in colour.";
    // The bundle gets a new file name for each version. The module is recognised by its name in
    // the metadata, not by the file.
    ASSERT_TRUE(Command({"add-module", "--bundle", WriteFile("magnets_2.zip", "version two"), "--meta",
                         WriteFile("magnets.json", meta.dump())}));
    const json second = Entry("Magnets");
    EXPECT_EQ(second["id"], id);
    // The metadata asks for 3, which is not above the stored 3, so the result is 3 + 1 = 4.
    EXPECT_EQ(second["content_bundle_version"], 4);
    EXPECT_EQ(second["content_bundle_url"], m_base + "content/bundles/magnets_2.zip");
    EXPECT_EQ(second["description"], "Field lines, now in colour.");
    // The view made under version 3 still counts, because the module kept its id.
    EXPECT_EQ(second["views"], 1);
    EXPECT_EQ(Scalar("SELECT count(*) FROM module WHERE name = 'Magnets'"), 1);
    // Two and not three: the single question of the first version was replaced by the two of the
    // second, not added to.
    EXPECT_EQ(Scalar("SELECT count(*) FROM question WHERE module_id = " + id), 2);
    EXPECT_EQ(m_client->Get("/content/bundles/magnets_2.zip")->body, "version two");

    // A higher version in the metadata is taken as it stands; a bad one changes nothing.
    meta["bundle"]["version"] = 10;
    ASSERT_TRUE(Command({"add-module", "--bundle", WriteFile("magnets_3.zip", "v3"), "--meta",
                         WriteFile("magnets.json", meta.dump())}));
    // 10 is above the stored 4, so it is used unchanged and not raised to 11.
    EXPECT_EQ(Entry("Magnets")["content_bundle_version"], 10);
    // The metadata still asks for version 10, so an update that went through would have stored 11.
    // Finding 10 and two questions below shows that the refused one left no partial change.
    meta["classes"] = {999};
    std::string error;
    EXPECT_FALSE(Command({"add-module", "--bundle", WriteFile("magnets_4.zip", "v4"), "--meta",
                          WriteFile("magnets.json", meta.dump())},
                         error));
    EXPECT_NE(error.find("unknown class"), std::string::npos);
    EXPECT_EQ(Entry("Magnets")["content_bundle_version"], 10);
    EXPECT_EQ(Scalar("SELECT count(*) FROM question WHERE module_id = " + id), 2);
}

TEST_P(ServerCommandsTest, RemoveModuleTakesItAndItsRecordsOutOfTheCatalogue) {
    const std::string token = SignIn(kStudent, kStudentPassword);
    // Gives the module a dependent record, so that the count of zero further down means something
    // was removed.
    ASSERT_EQ(Post("/api/rating/", {{"content_id", "1"}, {"rating", "4"}}, token)["status"], true);
    ASSERT_TRUE(Entry("Human Heart").is_object());
    ASSERT_TRUE(Command({"remove-module", "--id", "1"}));
    EXPECT_TRUE(Entry("Human Heart").is_null());
    // Another module must still be listed, which rules out a removal that takes too much.
    EXPECT_TRUE(Entry("Plant Cell").is_object());
    EXPECT_EQ(Post("/api/material", {{"content", "1"}, {"type", "1"}})["status"], false);
    EXPECT_EQ(Scalar("SELECT count(*) FROM rating WHERE module_id = 1"), 0);
    // The bundle file goes together with the database rows.
    EXPECT_FALSE(fs::exists(m_content / "bundles" / "human_heart.zip"));
    std::string error;
    // Removing the same id twice is an error that names the id, not a silent success.
    EXPECT_FALSE(Command({"remove-module", "--id", "1"}, error));
    EXPECT_NE(error.find("no module 1"), std::string::npos);
}

TEST_P(ServerCommandsTest, MigrateBringsTheSchemaUpToDateAndEveryCommandRefusesANewerOne) {
    EXPECT_TRUE(Command({"migrate"}));
    EXPECT_EQ(Scalar("SELECT version FROM schema_version"), Schema::kVersion);
    {
        // The block ends the borrowed connection's use before the commands below open the database
        // themselves.
        auto db = m_server->Db().Borrow();
        ASSERT_TRUE(
            (*db)->Exec("UPDATE schema_version SET version = " + std::to_string(Schema::kVersion + 1)));
    }
    // One command that deals with the schema and one that has nothing to do with it, since the
    // version check applies to both.
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"migrate"}, {"set-attempts", "--id", "9", "--attempts", "9"}}) {
        std::string error;
        EXPECT_FALSE(Command(command, error)) << command[0];
        EXPECT_NE(error.find("newer than this arclass-server knows"), std::string::npos) << error;
    }
    // The refused command asked for 9 attempts; the old value of 3 shows that the version was
    // checked before anything was written.
    EXPECT_EQ(Scalar("SELECT max_attempts FROM challenge WHERE module_id = 9"), 3);
}

TEST_P(ServerCommandsTest, LaunchDatesAndChallengeAttempts) {
    ASSERT_TRUE(Command({"set-launch-date", "--id", "2", "--date", "2026-02-01"}));
    EXPECT_EQ(Entry("Plant Cell")["pre_launch_status"], 0);
    // The number of days is counted from the fixture's clock and not from the real date, so this
    // text has to change if that clock does.
    EXPECT_EQ(Entry("Plant Cell")["pre_launch_remaining_days"], "31 days");
    // "none" clears the launch date, and a module without one counts as launched, with status 1.
    ASSERT_TRUE(Command({"set-launch-date", "--id", "8", "--date", "none"}));
    EXPECT_EQ(Entry("Simple Pendulum")["pre_launch_status"], 1);

    ASSERT_TRUE(Command({"set-attempts", "--id", "9", "--attempts", "5"}));
    const std::string token = SignIn(kStudent, kStudentPassword);
    // The student has made no attempt yet, so the number left equals the new limit. The message
    // also shows that the running server uses it at once.
    EXPECT_EQ(Post("/api/ar-challenge/", {{"challenge_id", "9"}, {"X-API-KEY", token}})["message"],
              "You have 5 attempts left.");

    // One refused command line and a piece of the error text it must produce.
    struct Refused {
        std::vector<std::string> args;
        std::string reason;
    };
    // In order: a well-formed date that isn't in the calendar, a module that doesn't exist, a
    // missing --date, a module of another kind, and a number just below the allowed range. Only
    // one thing is wrong in each, so the reason can be tied to it.
    for (const auto& [args, reason] :
         std::vector<Refused>{{{"set-launch-date", "--id", "2", "--date", "2026-02-30"}, "YYYY-MM-DD"},
                              {{"set-launch-date", "--id", "99", "--date", "none"}, "no module 99"},
                              {{"set-launch-date", "--id", "2"}, "missing an option"},
                              {{"set-attempts", "--id", "1", "--attempts", "5"}, "not an AR challenge"},
                              {{"set-attempts", "--id", "9", "--attempts", "0"}, "1 to 1000"}}) {
        std::string error;
        EXPECT_FALSE(Command(args, error)) << args[0];
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
}

TEST_P(ServerCommandsTest, LoadSettingsSetsBoardsClassesAndVersionSettings) {
    // The first board has no id and is added along with its classes. The second names id 1 and
    // class id 6, so those existing records are renamed.
    const json document = {
        {"settings", {{"faq", "https://school.example/faq"}, {"arkit_ios_version", "2.0.0"}}},
        {"boards",
         {{{"name", "State Board"}, {"classes", {{{"name", "Class 11"}}, {{"name", "Class 12"}}}}},
          {{"id", 1}, {"name", "CBSE (India)"}, {"classes", {{{"id", 6}, {"name", "Sixth"}}}}}}}};
    ASSERT_TRUE(Command({"load-settings", "--file", WriteFile("site.json", document.dump())}));
    const json version = Get("/api/version/")["version"];
    EXPECT_EQ(version["faq"], "https://school.example/faq");
    EXPECT_EQ(version["arkit_ios_version"], "2.0.0");
    // A setting that the file doesn't mention keeps its value.
    EXPECT_EQ(version["privacy_policy"], m_base + "content/pages/privacy.html");
    const json boards = Get("/api/get-board")["data"];
    // The file names two boards, so at least one more was there before and stays. The boards from
    // the file come first, in the order of the file.
    ASSERT_GE(boards.size(), 3u);
    EXPECT_EQ(boards[0]["board_name"], "State Board");
    EXPECT_EQ(boards[0]["classes"].size(), 2u);
    EXPECT_EQ(boards[0]["classes"][1]["name"], "Class 12");
    EXPECT_EQ(boards[1]["board_name"], "CBSE (India)");
    EXPECT_EQ(boards[1]["classes"][0]["id"], "6");
    EXPECT_EQ(boards[1]["classes"][0]["name"], "Sixth");
    // Loading the same file again changes nothing.
    ASSERT_TRUE(Command({"load-settings", "--file", WriteFile("site.json", document.dump())}));
    // State Board has no id in the file, so the second load has to find it by name; otherwise a
    // duplicate would show up here.
    EXPECT_EQ(Get("/api/get-board")["data"], boards);

    // The four documents have an unknown setting, a setting that isn't text, a board without a
    // name, and an unknown top-level key.
    for (const json& bad : {json{{"settings", {{"homepage", "x"}}}}, json{{"settings", {{"faq", 3}}}},
                            json{{"boards", {{{"classes", json::array()}}}}}, json{{"colours", {}}}}) {
        std::string error;
        EXPECT_FALSE(Command({"load-settings", "--file", WriteFile("bad.json", bad.dump())}, error))
            << bad.dump();
        EXPECT_FALSE(error.empty());
    }
    // After all the refused files, both the settings and the boards are still those of the last
    // good load.
    EXPECT_EQ(Get("/api/version/")["version"]["faq"], "https://school.example/faq");
    EXPECT_EQ(Get("/api/get-board")["data"], boards);
}

TEST_P(ServerCommandsTest, AddAdminReadsThePasswordFromStandardInput) {
    // Input arrives with its line end, as from a terminal or a pipe; the second password below
    // ends in a carriage return and a line feed instead.
    password = "Console123\n";
    ASSERT_TRUE(Command({"add-admin", "--email", "office@school.example"}));
    const std::string first = Text("SELECT password_hash FROM admin");
    // The first ten characters name the hash algorithm, which shows that a hash is stored and not
    // the password itself.
    EXPECT_EQ(first.substr(0, 10), "$argon2id$");
    // Again for the same address: a new password, still one admin.
    password = "Console456\r\n";
    ASSERT_TRUE(Command({"add-admin", "--email", "office@school.example"}));
    EXPECT_EQ(Scalar("SELECT count(*) FROM admin"), 1);
    EXPECT_NE(Text("SELECT password_hash FROM admin"), first);
    // Each case has one fault: "short1" has six characters where eight are needed, and the second
    // pairs a good password with a malformed address.
    for (const auto& [email, typed, reason] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"office@school.example", "short1\n", "at least 8"},
             {"not-an-address", "Console123\n", "e-mail"}}) {
        password = typed;
        std::string error;
        EXPECT_FALSE(Command({"add-admin", "--email", email}, error));
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
}

ARCLASS_ON_EVERY_STORAGE(ServerCommandsTest);
