/*
 * Calls ModulePublisher::Publish directly on the database and content folder of a running fixture
 * server, then looks at the outcome from outside, over HTTP and with counting queries. Each test
 * starts from the valid JSON of Meta() and hands it to the helper, which writes the input files
 * the publisher reads. The first test follows a good module into the catalogue, the download path
 * and the material endpoint. The second breaks one thing at a time and expects the row counts and
 * the bundles folder to stay as they were.
 */
#include "tests/server/ServerFixture.h"

#include "server/ModulePublisher.h"

#include <fstream>

namespace fs = std::filesystem;
using nlohmann::json;

class ModulePublisherTest : public ServerFixture {
  protected:
    // Yields the new module's id, or nothing with the reason in error. The bundle keeps bundleName
    // below content/bundles, while meta.json is overwritten by every call.
    std::optional<std::int64_t> Publish(const json& meta, const std::string& bundleName, std::string& error) {
        const fs::path bundle = m_dir / bundleName;
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before the publisher opens it.
        std::ofstream(bundle, std::ios::binary) << "PK bundle bytes";
        const fs::path metaFile = m_dir / "meta.json";
        std::ofstream(metaFile) << meta.dump();
        auto db = m_server->Db().Borrow();
        return ModulePublisher::Publish(**db, m_content, bundle, metaFile, kNow, error);
    }
    // The baseline has one question whose first option is right; the second omits the "right" key.
    // Tests index into exactly this shape, so a change here can break their cases.
    static json Meta() {
        return {{"name", "Magnets"},
                {"category", "Physics"},
                {"kind", "3d"},
                {"classes", {9}},
                {"description", "Field lines around a bar magnet."},
                {"thumbnail", "thumbnails/solar_system.png"},
                {"bundle", {{"name", "Magnets"}, {"version", 3}}},
                {"assessment",
                 {{"total_duration", 60},
                  {"questions",
                   {{{"question", "Like poles"},
                     {"options", {{{"content", "repel"}, {"right", true}}, {{"content", "attract"}}}}}}}}}};
    }
};

TEST_P(ModulePublisherTest, PublishedModuleAppearsInTheCatalogueWithItsBundle) {
    std::string error;
    const auto id = Publish(Meta(), "magnets.zip", error);
    ASSERT_TRUE(id) << error;
    EXPECT_TRUE(fs::exists(m_content / "bundles" / "magnets.zip"));

    const json answer = Post("/api/contents/",
                             {{"content_category", "1"}, {"X-PLATFORM-KEY", "ARKit"}, {"board_class", "9"}});
    bool found = false;
    for (const json& category : answer["data"])
        for (const auto& [k, row] : category["content"].items())
            for (const json& entry : row)
                if (entry["content_name"] == "Magnets") {
                    found = true;
                    EXPECT_EQ(category["category_name"], "Physics");
                    // The API sends ids as JSON strings, while Publish returns an integer.
                    EXPECT_EQ(entry["id"], std::to_string(*id));
                    EXPECT_EQ(entry["content_bundle_url"], m_base + "content/bundles/magnets.zip");
                    EXPECT_EQ(entry["content_bundle_version"], 3);
                }
    // Without this flag the test would pass on an empty catalogue, because the checks inside the
    // loops would never run.
    EXPECT_TRUE(found);
    auto res = m_client->Get("/content/bundles/magnets.zip");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, "PK bundle bytes");
    EXPECT_EQ(Post("/api/material", {{"content", std::to_string(*id)}, {"type", "1"}})["status"], true);
}

TEST_P(ModulePublisherTest, BadMetadataOrBundleNamesPublishNothing) {
    const std::int64_t modules = Scalar("SELECT count(*) FROM module");
    std::vector<std::pair<json, std::string>> cases;
    // Meta() is taken afresh before each change, so every case carries a single fault and a
    // refusal can't be owed to an earlier one.
    auto meta = Meta();
    meta.erase("name");
    cases.emplace_back(meta, "a.zip");
    meta = Meta();
    meta["kind"] = "vr";
    cases.emplace_back(meta, "b.zip");
    meta = Meta();
    meta["classes"] = {999};
    cases.emplace_back(meta, "c.zip");
    meta = Meta();
    meta["kind"] = "ar_challenge"; // without challenge settings
    cases.emplace_back(meta, "d.zip");
    meta = Meta();
    meta["assessment"]["questions"][0]["options"][1]["right"] = true; // two right options, single choice
    cases.emplace_back(meta, "e.zip");
    cases.emplace_back(Meta(), "human_heart.zip"); // a published file name
    cases.emplace_back(Meta(), "bad name.zip");
    for (const auto& [m, bundle] : cases) {
        std::string error;
        EXPECT_FALSE(Publish(m, bundle, error)) << m.dump();
        EXPECT_FALSE(error.empty());
        // human_heart.zip is excepted because it was in the folder before the call; no other
        // refused bundle may be left there.
        EXPECT_FALSE(fs::exists(m_content / "bundles" / bundle) && bundle != "human_heart.zip") << bundle;
    }
    EXPECT_EQ(Scalar("SELECT count(*) FROM module"), modules);
    // Counted apart from the modules, because a publication refused halfway could still have left
    // a category behind.
    EXPECT_EQ(Scalar("SELECT count(*) FROM category"), 5);
}

ARCLASS_ON_EVERY_STORAGE(ModulePublisherTest);
