/*
 * Checks the JSON API behind the app's catalogue: version settings, boards, module lists, ratings,
 * views and assignments. Contents posts a catalogue query, Entries flattens its nested answer into
 * a map by module name, and IsRefusedAnswer recognises the common shape of a refusal. Several
 * tests count table rows at the end, because a refused request must leave none behind. The
 * expected numbers rest on the demo data that a test starts from, before it adds its own.
 */
#include "tests/server/ServerFixture.h"

using nlohmann::json;

namespace {
// Members that an entry must have whether or not a user is signed in; is_rated is left out because
// it appears for a signed-in user alone.
const char* const kEntryFields[] = {"id",
                                    "content_thumbnail_url",
                                    "content_name",
                                    "content_bundle_url",
                                    "content_bundle_name",
                                    "content_bundle_version",
                                    "description",
                                    "views",
                                    "reviews",
                                    "rating",
                                    "collaborator_image",
                                    "collaborator_name",
                                    "collaborator_description",
                                    "pre_launch_status",
                                    "pre_launch_remaining_days",
                                    "pre_launch_remaining_days_detail",
                                    "challenge"};

// Every entry of a catalogue answer by name, checking the numbered "content" members on the way.
std::map<std::string, json> Entries(const json& answer) {
    // Needs an accepted answer, as reading a missing member of a const json is not allowed. Names
    // are the map keys, so two modules with one name would count once.
    std::map<std::string, json> entries;
    for (const json& category : answer["data"]) {
        const json& content = category["content"];
        for (std::size_t k = 0; k < content.size(); ++k) {
            EXPECT_TRUE(content.contains(std::to_string(k))) << content.dump();
            for (const json& entry : content[std::to_string(k)])
                entries[entry["content_name"]] = entry;
        }
    }
    return entries;
}

// A missing status counts as true, so an answer without one is not taken for a refusal; the errors
// member must be there as well.
bool IsRefusedAnswer(const json& answer) {
    return answer.value("status", true) == false && answer.contains("errors");
}
} // namespace

class CatalogueApiTest : public ServerFixture {
  protected:
    // The fixed category 1 does not narrow the list to one subject: the answers below hold modules
    // beyond Biology. The platform key is left to the caller, because a request without it is
    // refused.
    json Contents(httplib::Params form) {
        form.emplace("content_category", "1");
        return Post("/api/contents/", form);
    }
};

TEST_P(CatalogueApiTest, VersionCarriesEveryMemberAsText) {
    const json answer = Get("/api/version/");
    const json& version = answer["version"];
    for (const char* member :
         {"vuforia_android_version", "vuforia_android_link", "vuforia_ios_version", "vuforia_ios_link",
          "arcore_android_version", "arcore_android_link", "arkit_ios_version", "arkit_ios_link", "faq",
          "privacy_policy", "terms_and_condition", "challenge_terms_and_condition", "message"})
        EXPECT_TRUE(version.contains(member) && version[member].is_string()) << member;
    EXPECT_EQ(version["vuforia_android_version"], "0.1.0");
    EXPECT_EQ(version["faq"], m_base + "content/pages/faq.html");
    EXPECT_EQ(version["message"].get<std::string>().find(','), std::string::npos);
}

TEST_P(CatalogueApiTest, VersionCarriesTheDemoBannersWithWholeAddresses) {
    const json banners = Get("/api/version/")["version"]["banners"];
    ASSERT_EQ(banners.size(), 3u);
    EXPECT_EQ(banners[0], (json{{"banner_id", "new_modules"},
                                {"banner_url", m_base + "content/banners/new_modules.png"}}));
    EXPECT_EQ(banners[2]["banner_id"], "quiz_time");
}

TEST_P(CatalogueApiTest, BoardsStartWithCbseAndItsClasses) {
    const json answer = Get("/api/get-board");
    ASSERT_EQ(answer["status"], true);
    const json& first = answer["data"][0];
    EXPECT_EQ(first["board_name"], "CBSE");
    EXPECT_EQ(first["board_id"], "1");
    ASSERT_EQ(first["classes"].size(), 5u);
    // Ids are text: json compares "6" and 6 as different, so this also fixes their type.
    EXPECT_EQ(first["classes"][0], (json{{"id", "6"}, {"name", "Class 6"}}));
    EXPECT_EQ(answer["data"].size(), 2u);
}

TEST_P(CatalogueApiTest, SignedOutCatalogueHasEveryFieldAndNoRatingFlag) {
    const json answer = Contents({{"X-PLATFORM-KEY", "AndroidVuforia"}});
    const auto entries = Entries(answer);
    ASSERT_EQ(entries.size(), 11u);
    for (const auto& [name, entry] : entries) {
        for (const char* field : kEntryFields)
            EXPECT_TRUE(entry.contains(field)) << name << " lacks " << field;
        EXPECT_FALSE(entry.contains("is_rated"));
    }
    // Five biology modules make two rows of one category.
    EXPECT_EQ(answer["data"][0]["category_name"], "Biology");
    // Five modules at four to a row give "0" with four entries and "1" with the remaining one.
    EXPECT_EQ(answer["data"][0]["content"]["0"].size(), 4u);
    EXPECT_EQ(answer["data"][0]["content"]["1"].size(), 1u);

    const json& heart = entries.at("Human Heart");
    EXPECT_EQ(heart["id"], "1");
    EXPECT_EQ(heart["challenge"], 1);
    EXPECT_EQ(heart["content_bundle_url"], m_base + "content/bundles/human_heart.zip");
    EXPECT_EQ(heart["content_bundle_version"], 1);
    EXPECT_EQ(heart["content_thumbnail_url"], m_base + "content/thumbnails/human_heart.png");
    EXPECT_EQ(heart["pre_launch_status"], 1);
    EXPECT_EQ(entries.at("Solar System")["challenge"], 2);
    EXPECT_EQ(entries.at("Parts of a Plant Challenge")["challenge"], 0);
    EXPECT_EQ(entries.at("Digestive System")["collaborator_image"], "");

    const json& pendulum = entries.at("Simple Pendulum");
    EXPECT_EQ(pendulum["pre_launch_status"], 0);
    // Counted from the fixture's clock, not the real date: 30 days before the launch is the first
    // of the same month.
    EXPECT_EQ(pendulum["pre_launch_remaining_days"], "30 days");
    EXPECT_EQ(pendulum["pre_launch_remaining_days_detail"], "Coming on 2026-01-31. 30 days to go.");
}

TEST_P(CatalogueApiTest, BundleFieldsFollowThePlatform) {
    const auto vuforia = Entries(Contents({{"X-PLATFORM-KEY", "IOSVuforia"}}));
    EXPECT_EQ(vuforia.at("Simple Pendulum")["content_bundle_name"], "SimplePendulum");
    const auto arcore = Entries(Contents({{"X-PLATFORM-KEY", "ARCore"}}));
    // A module without a bundle for the platform stays in the list with null members, rather than
    // dropping out or lacking the fields.
    EXPECT_TRUE(arcore.at("Simple Pendulum")["content_bundle_url"].is_null());
    EXPECT_TRUE(arcore.at("Simple Pendulum")["content_bundle_name"].is_null());
    EXPECT_EQ(arcore.at("Human Heart")["content_bundle_name"], "HumanHeart");
    EXPECT_TRUE(IsRefusedAnswer(Contents({{"X-PLATFORM-KEY", "Windows"}})));
    EXPECT_TRUE(IsRefusedAnswer(Contents({})));
}

TEST_P(CatalogueApiTest, BoardClassFiltersTheModules) {
    const auto classNine = Entries(Contents({{"X-PLATFORM-KEY", "ARKit"}, {"board_class", "9"}}));
    EXPECT_EQ(classNine.count("Human Heart"), 1u);
    EXPECT_EQ(classNine.count("Plant Cell"), 0u);
    EXPECT_EQ(classNine.count("Simple Pendulum"), 1u);
    // An empty class is no filter; an unknown class has no modules.
    EXPECT_EQ(Entries(Contents({{"X-PLATFORM-KEY", "ARKit"}, {"board_class", ""}})).size(), 11u);
    EXPECT_TRUE(Contents({{"X-PLATFORM-KEY", "ARKit"}, {"board_class", "999"}})["data"].empty());
    // Text that is not a number is refused, unlike an unknown number, which gives an accepted
    // answer with empty data.
    EXPECT_TRUE(IsRefusedAnswer(Contents({{"X-PLATFORM-KEY", "ARKit"}, {"board_class", "nine"}})));
}

TEST_P(CatalogueApiTest, SignedInCatalogueTellsWhatTheUserRated) {
    const std::string token = SignIn(kStudent, kStudentPassword);
    auto entries = Entries(Contents({{"X-PLATFORM-KEY", "ARCore"}, {"X-API-KEY", token}}));
    EXPECT_EQ(entries.at("Human Heart")["is_rated"], 0);
    ASSERT_EQ(Post("/api/rating/", {{"content_id", "1"}, {"rating", "4"}}, token)["status"], true);
    const std::string teacher = SignIn(kTeacher, kTeacherPassword);
    ASSERT_EQ(Post("/api/rating/", {{"content_id", "1"}, {"rating", "5"}}, teacher)["status"], true);
    // Rating again replaces the user's earlier rating.
    ASSERT_EQ(Post("/api/rating/", {{"content_id", "1"}, {"rating", "2"}}, teacher)["status"], true);

    entries = Entries(Contents({{"X-PLATFORM-KEY", "ARCore"}, {"X-API-KEY", token}}));
    EXPECT_EQ(entries.at("Human Heart")["is_rated"], 1);
    // The student's 4 and the teacher's later 2 give (4 + 2) / 2 = 3.0 from two reviews. Had the
    // teacher's 5 been kept as well, it would be 11 / 3 from three.
    EXPECT_EQ(entries.at("Human Heart")["reviews"], 2);
    EXPECT_DOUBLE_EQ(entries.at("Human Heart")["rating"].get<double>(), 3.0);
    EXPECT_EQ(entries.at("Plant Cell")["is_rated"], 0);
    EXPECT_TRUE(IsRefusedAnswer(Contents({{"X-PLATFORM-KEY", "ARCore"}, {"X-API-KEY", "0123"}})));
}

TEST_P(CatalogueApiTest, RatingRefusals) {
    const std::string token = SignIn(kStudent, kStudentPassword);
    // 0 and 6 lie just outside the range of 1 to 5; then come text, an empty rating, an unknown
    // module and an empty module id. The zero count afterwards shows that none was stored.
    for (const auto& [content, rating] : std::vector<std::pair<std::string, std::string>>{
             {"1", "0"}, {"1", "6"}, {"1", "x"}, {"1", ""}, {"999", "3"}, {"", "3"}})
        EXPECT_TRUE(
            IsRefusedAnswer(Post("/api/rating/", {{"content_id", content}, {"rating", rating}}, token)))
            << content << " " << rating;
    EXPECT_EQ(Scalar("SELECT count(*) FROM rating"), 0);
}

TEST_P(CatalogueApiTest, ViewStartAndDuration) {
    const json anonymous = Post("/api/content-view/", {{"content_id", "1"}, {"device_id", "dev"}});
    ASSERT_EQ(anonymous["status"], true);
    EXPECT_TRUE(anonymous["data"]["update_id"].is_number_integer());

    const std::string token = SignIn(kStudent, kStudentPassword);
    const json start =
        Post("/api/content-view/", {{"X-API-KEY", token}, {"content_id", "1"}, {"device_id", "dev"}});
    ASSERT_TRUE(start["data"]["update_id"].is_number_integer());
    const std::string updateId = std::to_string(start["data"]["update_id"].get<int>());
    const auto duration = [&](const std::string& id, const std::string& seconds) {
        return Post("/api/content-view/", {{"X-API-KEY", token},
                                           {"content_id", "1"},
                                           {"update_id", id},
                                           {"duration", seconds},
                                           {"device_id", "dev"}});
    };
    const json reported = duration(updateId, "125");
    EXPECT_EQ(reported["status"], true);
    EXPECT_TRUE(reported.contains("success_message"));
    // The second, shorter report is accepted, but the stored 125 seconds stay.
    EXPECT_EQ(duration(updateId, "60")["status"], true);
    EXPECT_EQ(Scalar("SELECT duration FROM content_view WHERE id = " + updateId), 125);
    // Two starts, one anonymous and one signed in; the duration reports do not count as views.
    EXPECT_EQ(Scalar("SELECT views FROM module WHERE id = 1"), 2);

    // Somebody else's view, an anonymous one, a view of another module, or no view at all.
    const std::string anonymousId = std::to_string(anonymous["data"]["update_id"].get<int>());
    EXPECT_TRUE(IsRefusedAnswer(duration(anonymousId, "10")));
    EXPECT_TRUE(IsRefusedAnswer(duration("0", "10")));
    EXPECT_TRUE(IsRefusedAnswer(duration(updateId, "-5")));
    // The view exists and is the student's own, but it was started for module 1, so a report
    // naming module 2 does not fit it.
    EXPECT_TRUE(IsRefusedAnswer(
        Post("/api/content-view/",
             {{"X-API-KEY", token}, {"content_id", "2"}, {"update_id", updateId}, {"duration", "10"}})));
    EXPECT_TRUE(IsRefusedAnswer(Post("/api/content-view/", {{"content_id", "999"}, {"device_id", "dev"}})));
    // Too long, not valid UTF-8 (the byte 0xff occurs in no UTF-8 text), and a control character.
    // The final count of two confirms that none of these refusals stored a view.
    for (const std::string& device : {std::string(200, 'd'), std::string("dev\xff"), std::string("dev\n")})
        EXPECT_TRUE(IsRefusedAnswer(Post("/api/content-view/", {{"content_id", "1"}, {"device_id", device}})))
            << device;
    EXPECT_EQ(Scalar("SELECT count(*) FROM content_view"), 2);
}

TEST_P(CatalogueApiTest, OnlyTeachersAssignContents) {
    const std::string teacher = SignIn(kTeacher, kTeacherPassword);
    const json answer = Post("/api/assign-contents/", {{"content_id", "6"}}, teacher);
    ASSERT_EQ(answer["status"], true);
    EXPECT_TRUE(answer.contains("success_message"));
    // Assigning the same module again succeeds but adds no second row, as the count at the end
    // shows, so an app may repeat the request.
    EXPECT_EQ(Post("/api/assign-contents/", {{"content_id", "6"}}, teacher)["status"], true);
    EXPECT_TRUE(IsRefusedAnswer(Post("/api/assign-contents/", {{"content_id", "999"}}, teacher)));
    EXPECT_TRUE(IsRefusedAnswer(Post("/api/assign-contents/", {}, teacher)));
    EXPECT_TRUE(IsRefusedAnswer(
        Post("/api/assign-contents/", {{"content_id", "6"}}, SignIn(kStudent, kStudentPassword))));
    EXPECT_EQ(Scalar("SELECT count(*) FROM assignment"), 1);
}

// GoogleTest instantiates the whole suite, including TEST_P bodies defined after this point, so
// the catalogue text test below runs too.
ARCLASS_ON_EVERY_STORAGE(CatalogueApiTest);

// The catalogue is written as text, without a document in between: the text must be the one the document
// would give, signed in or out, for a category of more than ten rows ("10" sorts before "2"), for texts that
// need escapes and for ratings.
TEST_P(CatalogueApiTest, CatalogueTextIsWhatItsDocumentWouldWrite) {
    // 45 extra modules in one category need at least 12 rows at four each, so row keys reach "11"
    // and the order of "10" before "2" matters. Ratings run from 0.25 to 10.25 and odd numbers get
    // a launch date: "Extra 7" has 7.25 and a date.
    for (int i = 0; i < 45; ++i) {
        const std::string rating = std::to_string(i % 11) + ".25";
        ASSERT_GT(
            Scalar("INSERT INTO module (category_id, name, description, thumbnail, kind, collaborator_name, "
                   "collaborator_description, collaborator_image, launch_date, rating) VALUES (1, 'Extra " +
                   std::to_string(i) +
                   "', 'Line one\nline \"two\"\t\\ é ह \x01 \x7f', 'thumbnails/x.png', 0, '', '', '', " +
                   (i % 2 ? "'2026-03-01'" : "NULL") + ", " + rating + ") RETURNING id"),
            0);
    }
    const std::string token = SignIn(kStudent, kStudentPassword);
    // The empty user is the signed-out pass, which sends no key at all rather than an empty one.
    for (const std::string& user : {std::string(), token}) {
        httplib::Params form{{"content_category", "1"}, {"X-PLATFORM-KEY", "ARCore"}};
        if (!user.empty())
            form.emplace("X-API-KEY", user);
        const auto res = m_client->Post("/api/contents/", form);
        ASSERT_TRUE(res);
        // With exceptions off, broken text gives a discarded value, so the failure message can
        // print the body.
        const json answer = json::parse(res->body, nullptr, false);
        ASSERT_FALSE(answer.is_discarded()) << res->body;
        // dump writes no spaces, sorts object members by key, keeps é and ह as UTF-8 and escapes
        // \x01. The body must match byte for byte, so a different member order, number format or
        // escape fails here even if the JSON is valid.
        EXPECT_EQ(res->body, answer.dump());
        EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");
        ASSERT_EQ(Entries(answer).size(), 56u); // the demo's eleven and the 45 extras
        EXPECT_EQ(Entries(answer).at("Extra 7")["description"], "Line one\nline \"two\"\t\\ é ह \x01 \x7f");
        EXPECT_EQ(Entries(answer).at("Extra 7").contains("is_rated"), !user.empty());
    }
}
