#pragma once

#include <httplib.h>

#include <cstdint>
#include <optional>

class DbConnection;

// Finds the signed-in account of a request from the "X-API-KEY" token, carried as a header or as a
// form field depending on the endpoint.
class RequestAuth {
  public:
    static std::optional<std::int64_t> FromHeader(const httplib::Request& req, DbConnection& db);
    static std::optional<std::int64_t> FromField(const httplib::Request& req, DbConnection& db);
    static bool HasField(const httplib::Request& req);
};
