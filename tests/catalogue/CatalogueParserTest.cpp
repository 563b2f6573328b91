/*
 * Checks how catalogue JSON becomes categories, which inputs make the parser give up, and how
 * field texts are cleaned. The bodies come from Entry and Catalogue, or are written by hand where
 * those cannot produce the shape. Parse fills the list passed in and returns false when it stops,
 * with an error text that the tests print on a mismatch. A table runs the accepted and refused
 * shapes, and two further tests read single fields of the first module.
 */
#include <gtest/gtest.h>

#include "catalogue/CatalogueParser.h"
#include "platform/engine/Log.h"
#include "platform/json/JsonNode.h"
#include "tests/catalogue/CatalogueFixture.h"

namespace {

// The titles are what the list must hold afterwards, with one category per numbered row, so a
// title with two rows appears twice. They are empty for a refused body and also for an accepted
// one that has no data.
struct ParseCase {
    const char* name;
    std::string body;
    bool signedIn;
    bool ok;
    std::vector<std::string> titles; // one per row
};

// The views change with empty text makes Entry leave that member out. In the gap case the content
// holds members 0 and 2 but no 1, and the parser refuses it instead of skipping to the next
// number.
std::vector<ParseCase> Cases() {
    const std::string a = Entry("1", "Heart");
    const std::string b = Entry("2", "Solar");
    return {
        {"two numbered members give two rows of one title",
         Catalogue({{"Biology", {{a}, {b}}}}),
         false,
         true,
         {"Biology", "Biology"}},
        {"elements without content are skipped",
         R"({"data":[{"category_name":"Empty"},{"category_name":"Space","content":{"0":[)" + b + "]}}]}",
         false,
         true,
         {"Space"}},
        {"no data gives an empty catalogue", R"({"status":true})", false, true, {}},
        {"a missing field stops the whole catalogue",
         Catalogue({{"Biology", {{a}}}, {"Space", {{Entry("3", "X", {{"views", ""}})}}}}),
         false,
         false,
         {}},
        {"a number that does not parse stops it",
         Catalogue({{"Biology", {{Entry("3", "X", {{"content_bundle_version", R"("v3")"}})}}}}),
         false,
         false,
         {}},
        {"a numbered member that is not found stops it",
         R"({"data":[{"category_name":"B","content":{"0":[)" + a + R"(],"2":[)" + b + "]}}]}",
         false,
         false,
         {}},
        {"is_rated is not required while signed out",
         Catalogue({{"Biology", {{a}}}}),
         false,
         true,
         {"Biology"}},
        {"is_rated missing while signed in is logged, not fatal",
         Catalogue({{"Biology", {{a}}}}),
         true,
         true,
         {"Biology"}},
        {"is_rated that does not parse while signed in stops it",
         Catalogue({{"Biology", {{Entry("3", "X", {{"is_rated", R"("yes")"}})}}}}),
         true,
         false,
         {}},
    };
}

} // namespace

TEST(CatalogueParserTest, RowsFromNumberedMembersAndTheFailuresThatEmptyTheCatalogue) {
    for (const ParseCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        CapturingLogSink logs;
        // Starts with a stale category, so each case also shows that old contents are dropped. In
        // the missing-field case Biology is complete before Space fails, yet no title may remain.
        std::vector<Category> categories{Category{"old", {}}};
        std::string error;
        EXPECT_EQ(CatalogueParser::Parse(JsonNode::Parse(c.body), c.signedIn, categories, error), c.ok)
            << error;
        std::vector<std::string> titles;
        for (const Category& category : categories)
            titles.push_back(category.categoryName);
        EXPECT_EQ(titles, c.titles);
        // Signed in and accepted together single out the case where is_rated is absent. In the
        // refused signed-in case the member is there but holds "yes", so nothing about a missing
        // key is logged.
        EXPECT_EQ(logs.Contains("No key found is_rated"), c.signedIn && c.ok);
    }
}

TEST(CatalogueParserTest, FieldsAreCleanedAsTheirJsonText) {
    const std::string body = Catalogue({{"Biology",
                                         {{Entry("7", "Heart",
                                                 {{"id", "7"},
                                                  {"content_bundle_url", "null"},
                                                  {"content_bundle_name", "null"},
                                                  {"content_bundle_version", R"("12")"},
                                                  {"rating", "4.5"},
                                                  {"is_rated", "1"},
                                                  {"challenge", R"("0")"}})}}}});
    // The same body is parsed in both states, since an is_rated of 1 may reach ContentRatingStatus
    // only when signed in.
    for (bool signedIn : {false, true}) {
        std::vector<Category> categories;
        std::string error;
        ASSERT_TRUE(CatalogueParser::Parse(JsonNode::Parse(body), signedIn, categories, error)) << error;
        const ModuleDetail& d = categories.at(0).abDetailList.at(0);
        EXPECT_EQ(d.ContentId, "7"); // a number and a string of the same digits read alike
        EXPECT_EQ(d.AbUrl, "null");  // JSON null reads as the text "null"
        EXPECT_EQ(d.AbName, "null");
        EXPECT_EQ(d.AbVersion, 12);
        EXPECT_FLOAT_EQ(d.Ratings, 4.5f);
        EXPECT_EQ(d.ItemUrl, "https://arclass.test/content/t.png");
        EXPECT_EQ(d.Description, "About / it");
        EXPECT_EQ(d.Views, "12");
        EXPECT_EQ(d.ArChallenge, 0);
        EXPECT_EQ(d.ContentRatingStatus, signedIn ? 1 : 0);
        EXPECT_EQ(d.Assessment, 0);
    }
}

TEST(CatalogueParserTest, TextsShowTheirDecodedCharacters) {
    // Escapes inside a raw literal are left for the JSON parser to decode, whereas the expected
    // name below is an ordinary literal, where the compiler itself turns the same escapes into
    // characters.
    const std::string body =
        Catalogue({{"Biology",
                    {{Entry("7", "Heart",
                            {{"content_name", R"("Heart \u0939\u0943\u0926\u092f")"},
                             {"description", R"("Two lines\nof \"text\"")"},
                             {"content_thumbnail_url", R"("https:\/\/arclass.test\/t.png")"}})}}}});
    std::vector<Category> categories;
    std::string error;
    ASSERT_TRUE(CatalogueParser::Parse(JsonNode::Parse(body), false, categories, error)) << error;
    const ModuleDetail& d = categories.at(0).abDetailList.at(0);
    EXPECT_EQ(d.ItemName, "Heart \u0939\u0943\u0926\u092f");
    EXPECT_EQ(d.Description, "Two lines\nof text"); // quotes cleaned, the line break kept
    EXPECT_EQ(d.ItemUrl, "https://arclass.test/t.png");
}
