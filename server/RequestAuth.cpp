#include "server/RequestAuth.h"

#include "server/TokenStore.h"

namespace {
constexpr const char* kTokenName = "X-API-KEY";
}

std::optional<std::int64_t> RequestAuth::FromHeader(const httplib::Request& req, DbConnection& db) {
    if (!req.has_header(kTokenName))
        return std::nullopt;
    return TokenStore::Check(db, req.get_header_value(kTokenName));
}

std::optional<std::int64_t> RequestAuth::FromField(const httplib::Request& req, DbConnection& db) {
    if (!req.has_param(kTokenName))
        return std::nullopt;
    return TokenStore::Check(db, req.get_param_value(kTokenName));
}

bool RequestAuth::HasField(const httplib::Request& req) {
    return req.has_param(kTokenName);
}
