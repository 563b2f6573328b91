// A catalogue answer and a board list answer through their readers.
#include "catalogue/BoardListRequest.h"
#include "catalogue/CatalogueParser.h"
#include "platform/json/JsonNode.h"

#include <cstdint>
#include <string_view>

// Parses the input once as JSON, then gives the tree to the catalogue parser and its `data` member
// to the board reader under both flag values. The input's length picks the catalogue parser's
// flag: 10 bytes give true, 11 give false.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const JsonNode body = JsonNode::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    std::vector<Category> categories;
    std::string error;
    CatalogueParser::Parse(body, size % 2 == 0, categories, error);
    BoardListRequest::ReadBoards(body["data"], false);
    BoardListRequest::ReadBoards(body["data"], true);
    return 0;
}
