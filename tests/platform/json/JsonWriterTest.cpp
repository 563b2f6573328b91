/*
 * Builds small JSON documents through chained Set and Push calls and compares the text from Dump
 * with an exact expected string, so member order, escaping and value kinds are all pinned down.
 * One dump is also parsed back with JsonNode to show that escaped text survives the round trip.
 */
#include "platform/json/JsonWriter.h"

#include "platform/json/JsonNode.h"

#include <gtest/gtest.h>

TEST(JsonWriter, KeepsInsertionOrderAndKinds) {
    JsonWriter answers = JsonWriter::Array();
    // q2 is pushed before q1, so any sorting of the entries would show in the dump.
    for (auto [key, value] : {std::pair{"q2", "b"}, std::pair{"q1", "a"}}) {
        answers.Push(JsonWriter::Object().Set("key", key).Set("value", value));
    }
    JsonWriter body = JsonWriter::Object();
    body.Set("content_id", "42").Set("score", 3).Set("ratio", 0.5).Set("done", true).Set("answers", answers);
    EXPECT_EQ(body.Dump(), R"({"content_id":"42","score":3,"ratio":0.5,"done":true,)"
                           R"("answers":[{"key":"q2","value":"b"},{"key":"q1","value":"a"}]})");
}

TEST(JsonWriter, EscapesTextsAndReplacingAMemberKeepsItsPlace) {
    JsonWriter body = JsonWriter::Object();
    body.Set("a", "x").Set("b", "line\n\"quoted\" \xe0\xa4\xb9").Set("a", 9);
    EXPECT_EQ(body.Dump(), "{\"a\":9,\"b\":\"line\\n\\\"quoted\\\" \xe0\xa4\xb9\"}");
    EXPECT_EQ(JsonNode::Parse(body.Dump())["b"].AsString(), "line\n\"quoted\" \xe0\xa4\xb9");
}

TEST(JsonWriter, InvalidUtf8IsReplacedNotThrown) {
    JsonWriter body = JsonWriter::Object();
    // The byte 0xff cannot occur in UTF-8; the dump holds the three bytes of U+FFFD in its place.
    body.Set("name", "bad\xff");
    EXPECT_EQ(body.Dump(), "{\"name\":\"bad\xef\xbf\xbd\"}");
}

TEST(JsonWriter, CopiesAreIndependent) {
    JsonWriter first = JsonWriter::Array().Push(1);
    JsonWriter second = first;
    second.Push("two");
    EXPECT_EQ(first.Dump(), "[1]");
    EXPECT_EQ(second.Dump(), "[1,\"two\"]");
}
