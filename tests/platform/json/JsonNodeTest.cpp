/*
 * Checks parsing JSON text into nodes and reading them back without exceptions or crashes. Parse
 * gives a null node for text it cannot accept, and indexing a missing member gives a node that can
 * be indexed again. A chain of lookups therefore needs no checks along the way, and the final
 * As... call supplies the fallback.
 */
#include "platform/json/JsonNode.h"

#include <gtest/gtest.h>

#include <string>

// The text must be exactly one complete value: trailing words, a cut-off object and a byte that is
// not valid UTF-8 are all refused.
TEST(JsonNode, TextsThatAreNotOneJsonValueParseAsNull) {
    for (const char* text : {"", "   ", "<html>502 Bad Gateway</html>", "{\"status\":", "{} trailing", "nul",
                             "\"unterminated", "{\"a\":\"\xff\"}"}) {
        JsonNode node = JsonNode::Parse(text);
        EXPECT_TRUE(node.IsNull()) << text;
        EXPECT_FALSE(node.IsObject()) << text;
        EXPECT_EQ(node.Size(), 0u) << text;
        EXPECT_EQ(node["status"].AsString(), "") << text;
    }
}

TEST(JsonNode, ALeadingByteOrderMarkIsSkipped) {
    EXPECT_EQ(JsonNode::Parse("\xEF\xBB\xBF{\"status\":true}")["status"].AsBool(), true);
}

TEST(JsonNode, ReadsTheEnvelopeMembers) {
    JsonNode body = JsonNode::Parse(R"({"status":true,"success_message":"Saved, thanks","statusCode":200,
        "data":[{"id":7},{"id":8}],"ratio":2.75,"none":null})");
    ASSERT_TRUE(body.IsObject());
    EXPECT_TRUE(body.Has("status"));
    EXPECT_FALSE(body.Has("errors"));
    EXPECT_TRUE(body["status"].IsBool());
    EXPECT_TRUE(body["status"].AsBool());
    EXPECT_EQ(body["statusCode"].AsInt(), 200);
    EXPECT_DOUBLE_EQ(body["ratio"].AsDouble(), 2.75);
    // Fractions are cut off, not rounded: 2.75 reads as 2.
    EXPECT_EQ(body["ratio"].AsInt(), 2);
    EXPECT_TRUE(body["data"].IsArray());
    ASSERT_EQ(body["data"].Size(), 2u);
    EXPECT_EQ(body["data"][1]["id"].AsInt(), 8);
    const std::vector<JsonNode> elements = body["data"].Elements();
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[0]["id"].AsInt(), 7);
    EXPECT_EQ(elements[1]["id"].AsInt(), 8);
    // Elements() lists arrays only; an object gives an empty vector.
    EXPECT_TRUE(body.Elements().empty());
    // A member set to null and an absent one both answer IsNull. Has and Exists tell them apart,
    // and so does the printed text: "null" here, an empty string for a missing member.
    EXPECT_TRUE(body["none"].IsNull());
    EXPECT_TRUE(body.Has("none"));
    EXPECT_TRUE(body["none"].Exists());
    EXPECT_FALSE(body["absent"].Exists());
    EXPECT_EQ(body["none"].ToJsonText(), "null");
}

TEST(JsonNode, MissingOrMistypedReadsGiveTheFallback) {
    JsonNode body = JsonNode::Parse(R"({"flag":"true","big":4294967296,"neg":-3,"list":[1]})");
    EXPECT_TRUE(body["missing"].IsNull());
    EXPECT_EQ(body["missing"].ToJsonText(), "");
    EXPECT_EQ(body["missing"]["deeper"][3].AsInt(7), 7);
    // The string "true" is not converted to a bool, so the caller's fallback decides the result.
    EXPECT_FALSE(body["flag"].AsBool());
    EXPECT_TRUE(body["flag"].AsBool(true));
    EXPECT_EQ(body["flag"].AsInt(-1), -1);
    // 4294967296 is 2^32, too large for a 32-bit int. The fallback is returned instead of a
    // wrapped value.
    EXPECT_EQ(body["big"].AsInt(-1), -1);
    EXPECT_EQ(body["neg"].AsInt(), -3);
    EXPECT_EQ(body["list"][1].AsInt(5), 5);
    EXPECT_TRUE(body["list"]["key"].IsNull());
    EXPECT_TRUE(body[std::size_t{0}].IsNull());
}

// Keys keep the order of the text, neither sorted nor compared as numbers: "3" stays ahead of "1",
// and "10" ahead of "2".
TEST(JsonNode, KeysFollowTheDocumentOrder) {
    JsonNode body = JsonNode::Parse(R"({"content":{"3":"c","1":"a","10":"j","2":"b"},"z":1,"a":2})");
    EXPECT_EQ(body.Keys(), (std::vector<std::string>{"content", "z", "a"}));
    EXPECT_EQ(body["content"].Keys(), (std::vector<std::string>{"3", "1", "10", "2"}));
    EXPECT_EQ(body["content"].ToJsonText(), R"({"3":"c","1":"a","10":"j","2":"b"})");
}

TEST(JsonNode, PrintsValuesBackWithEscapesDecoded) {
    JsonNode body = JsonNode::Parse(
        R"({"name":"\u0939\u093f\u0902\u0926\u0940","url":"https:\/\/cdn.test\/a.png","quote":"say \"hi\"",)"
        R"("n":12.5,"i":-4,"t":false,"errors":["Email is required.","PIN, please"]})");
    EXPECT_EQ(body["name"].ToJsonText(), "\"\xe0\xa4\xb9\xe0\xa4\xbf\xe0\xa4\x82\xe0\xa4\xa6\xe0\xa5\x80\"");
    EXPECT_EQ(body["name"].AsString(), "\xe0\xa4\xb9\xe0\xa4\xbf\xe0\xa4\x82\xe0\xa4\xa6\xe0\xa5\x80");
    EXPECT_EQ(body["url"].ToJsonText(), "\"https://cdn.test/a.png\"");
    EXPECT_EQ(body["url"].AsString(), "https://cdn.test/a.png");
    EXPECT_EQ(body["quote"].AsString(), "say \"hi\"");
    EXPECT_EQ(body["n"].AsString(), "12.5");
    EXPECT_EQ(body["i"].AsString(), "-4");
    EXPECT_EQ(body["t"].AsString(), "false");
    EXPECT_EQ(body["errors"].ToJsonText(), R"(["Email is required.","PIN, please"])");
    // For an array, AsString falls back to the JSON text.
    EXPECT_EQ(body["errors"].AsString(), body["errors"].ToJsonText());
}

TEST(JsonNode, NodesOutliveTheNodesTheyCameFrom) {
    JsonNode item;
    {
        JsonNode body = JsonNode::Parse(R"({"data":[{"name":"Heart"}]})");
        // body is destroyed at the end of this block, so item must keep the data it refers to
        // alive by itself.
        item = body["data"][0];
    }
    EXPECT_EQ(item["name"].AsString(), "Heart");
}

TEST(JsonNode, HostileNestingParsesAsNullInsteadOfCrashing) {
    std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_TRUE(JsonNode::Parse(deep).IsNull());

    // The nesting limit is 512 levels: 512 arrays parse, 513 give null. Having a limit keeps the
    // 100000 levels above from exhausting the stack.
    EXPECT_TRUE(JsonNode::Parse(std::string(512, '[') + std::string(512, ']')).IsArray());
    EXPECT_TRUE(JsonNode::Parse(std::string(513, '[') + std::string(513, ']')).IsNull());

    // Brackets inside the string, on either side of an escaped quote, are plain text. The document
    // stays within the limit and prints back unchanged.
    std::string fine = std::string(500, '[') + R"("]]]\"[[[")" + std::string(500, ']');
    JsonNode node = JsonNode::Parse(fine);
    ASSERT_TRUE(node.IsArray());
    EXPECT_EQ(node.ToJsonText(), fine);
}
