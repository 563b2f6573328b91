/*
 * Checks helpers that clean the printed JSON of a single member by deleting certain characters.
 * They filter characters without parsing, so punctuation inside a message is lost too: "Saved,
 * thanks" becomes "Saved thanks".
 */
#include "platform/json/FormUtility.h"

#include "platform/json/JsonNode.h"

#include <gtest/gtest.h>

TEST(FormUtility, CleansPrintedMembers) {
    JsonNode body =
        JsonNode::Parse(R"({"errors":["Email is required."],"two":["Wrong PIN.","Try again."],)"
                        R"("success_message":"Saved, thanks","avatar_url":"https:\/\/cdn.test\/a b.png",)"
                        R"("id":"\"7\"","count":"12","version":1.2,"hindi":"\u0939, \u0939"})");
    EXPECT_EQ(FormUtility::WebMessageFormatCorrectionType_1(body["errors"].ToJsonText()),
              "Email is required.");
    // The comma between elements is removed with the brackets and quotes, so the two messages join
    // without a space.
    EXPECT_EQ(FormUtility::WebMessageFormatCorrectionType_1(body["two"].ToJsonText()),
              "Wrong PIN.Try again.");
    EXPECT_EQ(FormUtility::WebMessageFormatCorrectionType_2(body["success_message"].ToJsonText()),
              "Saved thanks");
    EXPECT_EQ(FormUtility::WebMessageFormatCorrectionType_2(body["version"].ToJsonText()), "1.2");
    EXPECT_EQ(FormUtility::WebMessageFormatCorrectionType_2(body["hindi"].ToJsonText()),
              "\xe0\xa4\xb9 \xe0\xa4\xb9");
    EXPECT_EQ(FormUtility::URLCorrection(body["avatar_url"].ToJsonText()), "https://cdn.test/a b.png");
    // AsString has already dropped the outer quotes; the ones removed here belong to the value
    // itself.
    EXPECT_EQ(FormUtility::URLCorrection(body["id"].AsString()), "7");
    EXPECT_EQ(FormUtility::Replace(body["count"].ToJsonText()), "12");
}

// One input holds every character concerned. Type_1 drops brackets, quotes and commas, Type_2
// quotes and commas, URLCorrection quotes and backslashes, Replace quotes only.
TEST(FormUtility, RemovesOnlyItsOwnCharacters) {
    const std::string all = "[a\\\"b,c]";
    EXPECT_EQ(FormUtility::WebMessageFormatCorrectionType_1(all), "a\\bc");
    EXPECT_EQ(FormUtility::WebMessageFormatCorrectionType_2(all), "[a\\bc]");
    EXPECT_EQ(FormUtility::URLCorrection(all), "[ab,c]");
    EXPECT_EQ(FormUtility::Replace(all), "[a\\b,c]");
    EXPECT_EQ(FormUtility::Replace(""), "");
}
