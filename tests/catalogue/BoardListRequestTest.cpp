#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/BoardListRequest.h"
#include "platform/json/JsonNode.h"

// Ids and names are read from each value's text: escapes decoded (a shown name keeps no
// backslash), then backslashes and quotes removed; a number gives its digits and null "null".
TEST(BoardListRequest, ReadsTheDecodedTextOfIdsAndNames) {
    struct Case {
        std::string value, text;
    };
    const std::vector<Case> cases{
        {R"("CBSE")", "CBSE"},
        {R"(7)", "7"},
        {R"("7")", "7"},
        {R"(null)", "null"},
        {R"("St. \"Xavier's\"")", "St. Xavier's"},
        {R"("\u0939\u093f\u0928\u094d\u0926\u0940 \/ English")",
         "\xe0\xa4\xb9\xe0\xa4\xbf\xe0\xa4\xa8\xe0\xa5\x8d\xe0\xa4\xa6\xe0\xa5\x80 / English"},
        {R"("Class 5,\nSection A")", "Class 5,\nSection A"},
        {R"("back\\slash")", "backslash"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const JsonNode data =
            JsonNode::Parse(R"([{"board_id": )" + c.value + R"(, "board_name": )" + c.value +
                            R"(, "classes": [{"id": )" + c.value + R"(, "name": )" + c.value + "}]}]");
        const std::vector<Board> boards = BoardListRequest::ReadBoards(data, false);
        ASSERT_EQ(boards.size(), 1u);
        EXPECT_EQ(boards[0].Id, c.text);
        EXPECT_EQ(boards[0].Name, c.text);
        ASSERT_EQ(boards[0].classesLists.size(), 1u);
        EXPECT_EQ(boards[0].classesLists[0].Id, c.text);
        EXPECT_EQ(boards[0].classesLists[0].Name, c.text);
    }
}
