#pragma once

#include "server/Database.h"

#include <httplib.h>

#include <cstdint>
#include <memory>
#include <optional>

struct ServerContext;

// A borrowed connection and the account a request was made for.
struct SignedInRequest {
    std::unique_ptr<Database::Lease> db;
    std::int64_t accountId = 0;
};

// A borrowed connection and, when the request carries a token field, its account.
struct OptionallySignedInRequest {
    std::unique_ptr<Database::Lease> db;
    std::optional<std::int64_t> accountId;
};

// Finds the signed-in account of a request from the "X-API-KEY" token, carried as a header or as a
// form field depending on the endpoint.
class RequestAuth {
  public:
    static std::optional<std::int64_t> FromHeader(const ServerContext& ctx, const httplib::Request& req,
                                                  DbConnection& db);
    static std::optional<std::int64_t> FromField(const ServerContext& ctx, const httplib::Request& req,
                                                 DbConnection& db);
    static bool HasField(const httplib::Request& req);

    // A connection and the account of the header token. Without a connection or a valid
    // token it answers the request (unavailable, bad token) itself and gives nothing.
    static std::optional<SignedInRequest> SignedIn(ServerContext& ctx, const httplib::Request& req,
                                                   httplib::Response& res);
    // A connection and the account of the token field, when there is one. Without a
    // connection, or with a field that names no account, it answers the request itself
    // and gives nothing.
    static std::optional<OptionallySignedInRequest>
    OptionallySignedIn(ServerContext& ctx, const httplib::Request& req, httplib::Response& res);
};
