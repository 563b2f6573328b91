#pragma once

#include <string_view>

// How an endpoint expects the user's token.
enum class TokenCarrier {
    None,      // not sent
    Header,    // request header "X-API-KEY"
    FormField, // body field "X-API-KEY", placed by the sender where its field order says
};

// Which base address setting an endpoint path is appended to.
enum class ServerBase { Content, Challenge };

// One server endpoint: its path as written (trailing "/" where the server expects one),
// its token carrier and its base address.
struct Endpoint {
    std::string_view path;
    TokenCarrier token = TokenCarrier::None;
    ServerBase base = ServerBase::Content;
};
