// Any server answer through the JSON reader and the envelope's success tests and texts.
#include "core/BackendResponse.h"
#include "platform/json/JsonNode.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const JsonNode body = JsonNode::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    BackendResponse::StatusTrue(body);
    BackendResponse::StatusAndSuccessMessagePresent(body);
    BackendResponse::PayloadPresent(body, "user_data");
    BackendResponse::StatusPrintsTrue(body);
    BackendResponse::ErrorsText(body);
    BackendResponse::SuccessMessageText(body);
    body["user_data"]["challenge"][std::size_t{0}]["score"].ToJsonText();
    return 0;
}
