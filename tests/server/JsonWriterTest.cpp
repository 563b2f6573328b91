/*
 * Compares what JsonWriter produces with nlohmann's own dump of the same value, so the library
 * supplies the expected text. Strings and numbers are compared one at a time, then one nested
 * document checks commas and closing brackets.
 */
#include "server/JsonWriter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {
// An indent of -1 keeps everything on one line. The replace handler is needed because the default
// one throws on invalid UTF-8.
std::string Dumped(const json& value) {
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}
} // namespace

// Texts are written as nlohmann writes them: the same escapes, and invalid UTF-8 replaced the same way.
TEST(JsonWriterTest, TextsAreWrittenAsTheDocumentWritesThem) {
    // The control character entry passes its length of 4 explicitly, since it starts with a zero
    // byte that would otherwise end the text at once.
    const std::string texts[] = {
        "",
        "plain",
        "quote \" backslash \\ slash /",
        "\b\f\n\r\t",
        std::string("\x00\x01\x1f\x7f", 4),
        "é ह 😀",
        "\x80 lone continuation",
        "cut \xe0\xa4",
        "overlong \xc0\xaf",
        "surrogate \xed\xa0\x80",
        "past the end \xf4\x90\x80\x80",
        "\xff\xfe",
        "ok \xf0\x9f\x98\x80 then \xe2\x82",
    };
    for (const std::string& text : texts)
        EXPECT_EQ(JsonWriter().String(text).Take(), Dumped(text)) << text;
}

TEST(JsonWriterTest, NumbersAndNestingAreWrittenAsTheDocumentWritesThem) {
    // Dividing a whole number gives the double nearest to each tenth, such as 37 / 10.0 for 3.7.
    // Adding 0.1 repeatedly would gather rounding errors.
    for (int tenths = 0; tenths <= 50; ++tenths) {
        const double rating = tenths / 10.0;
        EXPECT_EQ(JsonWriter().Real(rating).Take(), Dumped(rating));
    }
    for (const std::int64_t value : {std::int64_t{0}, std::int64_t{-7}, std::int64_t{1} << 53, INT64_MIN})
        EXPECT_EQ(JsonWriter().Int(value).Take(), Dumped(value));

    JsonWriter writer;
    writer.BeginObject().Key("a").BeginArray().EndArray().Key("b").BeginObject().EndObject();
    writer.Key("c")
        .BeginArray()
        .Int(1)
        .Null()
        .Bool(false)
        .Raw(R"({"x":1})")
        .BeginArray()
        .String("y")
        .EndArray();
    writer.EndArray().Key("d").Bool(true).EndObject();
    // nlohmann sorts object keys by default while the writer keeps the order of the calls, so the
    // keys must be written alphabetically for the texts to match.
    const json expected = {{"a", json::array()},
                           {"b", json::object()},
                           {"c", {1, nullptr, false, {{"x", 1}}, {"y"}}},
                           {"d", true}};
    EXPECT_EQ(writer.Take(), Dumped(expected));
}
