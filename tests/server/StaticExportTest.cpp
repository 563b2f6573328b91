/*
 * Exports the content folder for a static host and checks that the addresses in the server's
 * answers match the exported files. The fixture's server runs with a base address for files, while
 * Command runs the command-line code in the same process on the same database and content folder.
 * The tests sign in as the demo pupil, gather the addresses from the answers, strip the base and
 * compare each file on disk with the bytes the server gives for that path. The last test feeds the
 * export folders it must refuse and checks that a separate folder stays empty.
 */
#include "tests/server/ServerFixture.h"

#include "server/ServerCommands.h"
#include "server/ServerOptions.h"

#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
// Ends in "/", unlike the value set in Configure, so a match also proves that the server joined
// base and path with a slash.
constexpr const char* kFilesBase = "https://cdn.example.org/arclass/";

// Walks arrays and objects to any depth and keeps the strings that begin with the base; the set
// drops repeats, such as a picture shown for several platforms.
void CollectAddresses(const json& value, std::set<std::string>& into) {
    if (value.is_string() && value.get<std::string>().rfind(kFilesBase, 0) == 0)
        into.insert(value.get<std::string>());
    if (value.is_structured())
        for (const auto& item : value)
            CollectAddresses(item, into);
}

// Binary mode keeps the bytes as they are for comparison with a served body. A file that cannot be
// opened reads as empty text.
std::string ReadFile(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}
} // namespace

class StaticExportTest : public ServerFixture {
  protected:
    // Without the final "/": the server adds it.
    void Configure(ServerConfig& config) override { config.filesBaseUrl = "https://cdn.example.org/arclass"; }

    // Runs one command as the program would, from argument list to result. False means that either
    // the parse or the command failed, with the reason in error.
    bool Command(std::vector<std::string> args, std::string& error) {
        std::vector<std::string> all = {"arclass-server", "--db", m_db, "--content", m_content.string()};
        all.insert(all.end(), args.begin(), args.end());
        // The pointers lead into the strings of all, so they are taken only once that vector is
        // complete; adding to it later could move the strings.
        std::vector<const char*> argv;
        for (const auto& arg : all)
            argv.push_back(arg.c_str());
        const auto options = ServerOptions::Parse(static_cast<int>(argv.size()), argv.data(), error);
        // An empty input, so a command that reads from it meets the end at once instead of waiting
        // on the terminal.
        std::istringstream input;
        return options && ServerCommands::Run(*options, kNow, input, error);
    }
    std::string Export(const fs::path& folder) {
        std::string error;
        // GoogleTest can capture the output only once at a time, so each capture is ended before
        // any check that might leave the function.
        testing::internal::CaptureStdout();
        const bool done = Command({"export-static", folder.string()}, error);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(done) << error;
        return out;
    }
    // Gives the body as text because the tests compare exact bytes, such as slashes without a
    // backslash, which parsing would hide. Empty when there is no answer. The form is ignored for
    // the two paths that are fetched with GET.
    std::string RawBody(const std::string& path, const httplib::Params& form, const std::string& token) {
        httplib::Headers headers;
        if (!token.empty())
            headers.emplace("X-API-KEY", token);
        const auto res = path == "/api/version/" || path == "/api/profile/"
                             ? m_client->Get(path, headers)
                             : m_client->Post(path, headers, form);
        return res ? res->body : "";
    }
    // Every file address in the answers a signed-in pupil sees: catalogue (each platform), version
    // links, profile picture, videos and notes of each module.
    std::set<std::string> Addresses(const std::string& token) {
        std::set<std::string> addresses;
        // Asked once per platform, since a single answer covers only the platform named in its
        // key.
        for (const char* platform : {"AndroidVuforia", "IOSVuforia", "ARCore", "ARKit"})
            CollectAddresses(
                Post("/api/contents/", {{"content_category", "1"}, {"X-PLATFORM-KEY", platform}}, token),
                addresses);
        CollectAddresses(Get("/api/version/"), addresses);
        CollectAddresses(Get("/api/profile/", token), addresses);
        // The ids are a fixed list, so material of a module with another id is not collected; its
        // catalogue addresses still are.
        for (const auto& id : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"})
            for (const char* type : {"2", "3"})
                CollectAddresses(Post("/api/material", {{"content", id}, {"type", type}}, token), addresses);
        return addresses;
    }
};

TEST_P(StaticExportTest, AnswersPointTheContentFolderAtTheStaticHost) {
    const std::string token = SignIn(kStudent, kStudentPassword);
    const std::string contents = RawBody(
        "/api/contents/",
        {{"content_category", "1"}, {"X-PLATFORM-KEY", "AndroidVuforia"}, {"board_class", "8"}}, token);
    // Each text includes its JSON key, so the right field must hold the address, and the single
    // slash after "arclass" shows that the base was completed.
    for (const char* bytes :
         {R"("content_bundle_url":"https://cdn.example.org/arclass/bundles/human_heart.zip")",
          R"("content_thumbnail_url":"https://cdn.example.org/arclass/thumbnails/human_heart.png")",
          R"("collaborator_image":"https://cdn.example.org/arclass/avatars/collaborator.png")"})
        EXPECT_NE(contents.find(bytes), std::string::npos) << bytes << "\n" << contents;
    EXPECT_NE(
        RawBody("/api/version/", {}, "").find(R"("faq":"https://cdn.example.org/arclass/pages/faq.html")"),
        std::string::npos);
    EXPECT_NE(RawBody("/api/profile/", {}, token)
                  .find(R"("profile_pic":"https://cdn.example.org/arclass/avatars/student.png")"),
              std::string::npos);
    // No answer names the instance's own content folder any more; the instance still serves it.
    for (const std::string& body :
         {contents, RawBody("/api/version/", {}, ""), RawBody("/api/profile/", {}, token),
          RawBody("/api/material", {{"content", "1"}, {"type", "2"}}, token),
          RawBody("/api/material", {{"content", "1"}, {"type", "3"}}, token)})
        EXPECT_EQ(body.find(m_base), std::string::npos) << body;
    // The setting changes the addresses in the answers, not what this server hands out.
    EXPECT_EQ(m_client->Get("/content/bundles/human_heart.zip")->status, 200);
}

TEST_P(StaticExportTest, EveryAddressResolvesInTheExportToTheServedBytesAndLaterModulesFollow) {
    const fs::path site = m_dir / "site";
    // The target does not exist yet, so the first export has to create it and write the files in
    // full.
    const std::string first = Export(site);
    EXPECT_NE(first.find("wrote bundles/human_heart.zip\n"), std::string::npos) << first;
    EXPECT_FALSE(fs::exists(site / "secret.txt"));

    const std::string token = SignIn(kStudent, kStudentPassword);
    const std::set<std::string> addresses = Addresses(token);
    // Bundles, thumbnails, avatars, pages, videos and a document at least.
    for (const char* folder : {"bundles/", "thumbnails/", "avatars/", "pages/", "videos/", "notes/"})
        EXPECT_TRUE(std::any_of(addresses.begin(), addresses.end(), [&](const std::string& a) {
            // A substring is enough: this only proves that each kind of file occurs, so that the
            // loop below does not pass on a thin set.
            return a.find(folder) != std::string::npos;
        })) << folder;
    for (const std::string& address : addresses) {
        // Removing the base leaves a path such as "bundles/human_heart.zip", which is used both
        // under /content/ on the server and under the export folder.
        const std::string path = address.substr(std::string(kFilesBase).size());
        const auto served = m_client->Get("/content/" + path);
        ASSERT_TRUE(served && served->status == 200) << address;
        ASSERT_TRUE(fs::is_regular_file(site / path)) << address;
        EXPECT_EQ(ReadFile(site / path), served->body) << address;
    }

    // A module published later: exporting again writes its files alone.
    std::ofstream(m_dir / "magnets.zip", std::ios::binary) << "the magnets bundle";
    // The thumbnail is a picture already exported with the content folder, so the bundle is the
    // only new file.
    const json meta = {{"name", "Magnets"},
                       {"category", "Physics"},
                       {"kind", "3d"},
                       {"classes", {8}},
                       {"description", "Field lines."},
                       {"thumbnail", "thumbnails/solar_system.png"},
                       {"bundle", {{"name", "Magnets"}, {"version", 1}}}};
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // command reads it. The same holds for the bundle above.
    std::ofstream(m_dir / "magnets.json") << meta.dump();
    std::string error;
    testing::internal::CaptureStdout();
    const bool added = Command({"add-module", "--bundle", (m_dir / "magnets.zip").string(), "--meta",
                                (m_dir / "magnets.json").string()},
                               error);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(added) << error;
    const std::string second = Export(site);
    // The count of 1 is the point: files already in the export with the same content are not
    // written again.
    EXPECT_NE(second.find("wrote bundles/magnets.zip\nexported 1 files"), std::string::npos) << second;
    // The running server lists the new module under the old token without a restart, as the
    // command wrote to the database it reads.
    const std::set<std::string> later = Addresses(token);
    const std::string bundle = std::string(kFilesBase) + "bundles/magnets.zip";
    ASSERT_TRUE(later.count(bundle));
    // The bundle is plain text and no real archive; its bytes arrive in the export unchanged.
    EXPECT_EQ(ReadFile(site / "bundles/magnets.zip"), "the magnets bundle");
}

TEST_P(StaticExportTest, WritesNothingOutsideTheFolder) {
    const fs::path outside = m_dir / "outside";
    fs::create_directories(outside);
    // A link in the content folder to a file outside it is not served, so not exported either.
    fs::create_symlink(m_dir / "secret.txt", m_content / "leak.txt");
    const fs::path site = m_dir / "site";
    Export(site);
    // symlink_status looks at the link itself. A plain exists() follows it, and would miss an
    // exported link whose target is absent.
    EXPECT_FALSE(fs::exists(fs::symlink_status(site / "leak.txt")));

    // One refused target: prepare lays out the folder just before the command runs, and error is a
    // part of the expected message.
    struct Case {
        const char* name;
        fs::path folder;
        std::function<void()> prepare;
        const char* error;
    };
    const fs::path linked = m_dir / "linked";
    const Case cases[] = {
        {"a link inside the folder", linked,
         [&] {
             fs::create_directories(linked);
             // Files meant for bundles/ would land in the outside folder if the export followed
             // this link.
             fs::create_directory_symlink(outside, linked / "bundles");
         },
         "refusing to write through the link"},
        {"a link where a file goes", m_dir / "filelink",
         [&] {
             fs::create_directories(m_dir / "filelink" / "pages");
             // The link's target does not exist. Opening it for writing would create faq.html
             // outside, so a check that follows links and finds nothing there would not be enough.
             fs::create_symlink(outside / "faq.html", m_dir / "filelink" / "pages" / "faq.html");
         },
         "refusing to write through the link"},
        {"inside the content folder", m_content / "export", [] {}, "must not contain each other"},
        {"the content folder itself", m_content, [] {}, "must not contain each other"},
        {"around the content folder", m_dir, [] {}, "must not contain each other"},
    };
    for (const Case& c : cases) {
        c.prepare();
        std::string error;
        testing::internal::CaptureStdout();
        // The command must fail as a whole; writing the remaining files and skipping the bad one
        // would not pass.
        EXPECT_FALSE(Command({"export-static", c.folder.string()}, error)) << c.name;
        testing::internal::GetCapturedStdout();
        // Matching the message makes sure the refusal has the expected cause and not, say, a
        // missing folder.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
        // Checked after every case, because all of them share this folder and the first leak
        // should be blamed on the right one.
        EXPECT_TRUE(fs::is_empty(outside)) << c.name;
    }
    // The refusal has to come before the first file is written, or the export would leave copies
    // among the served content.
    EXPECT_FALSE(fs::exists(m_content / "export" / "bundles"));
}

ARCLASS_ON_EVERY_STORAGE(StaticExportTest);
