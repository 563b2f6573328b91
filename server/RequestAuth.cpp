/*
 * Turns the token of a request into an account id through TokenStore and pairs that id with a
 * borrowed connection. The connection is borrowed first because checking the token needs it. When
 * SignedIn or OptionallySignedIn returns nothing, the answer is already written, so the caller
 * should just return.
 */
#include "server/RequestAuth.h"

#include "server/Reply.h"
#include "server/ServerContext.h"
#include "server/TokenStore.h"

namespace {
constexpr const char* kTokenName = "X-API-KEY";
}

std::optional<std::int64_t> RequestAuth::FromHeader(const ServerContext& ctx, const httplib::Request& req,
                                                    DbConnection& db) {
    if (!req.has_header(kTokenName))
        return std::nullopt;
    return TokenStore::Check(db, req.get_header_value(kTokenName), ctx.now(), ctx.sessionIdleSeconds);
}

std::optional<std::int64_t> RequestAuth::FromField(const ServerContext& ctx, const httplib::Request& req,
                                                   DbConnection& db) {
    if (!req.has_param(kTokenName))
        return std::nullopt;
    return TokenStore::Check(db, req.get_param_value(kTokenName), ctx.now(), ctx.sessionIdleSeconds);
}

bool RequestAuth::HasField(const httplib::Request& req) {
    return req.has_param(kTokenName);
}

std::optional<SignedInRequest> RequestAuth::SignedIn(ServerContext& ctx, const httplib::Request& req,
                                                     httplib::Response& res) {
    auto db = ctx.db.Borrow();
    if (!db) {
        Reply::Unavailable(res);
        return std::nullopt;
    }
    const auto accountId = FromHeader(ctx, req, **db);
    if (!accountId) {
        Reply::BadToken(res);
        return std::nullopt;
    }
    // The lease moves into the result, so the connection that checked the token stays borrowed for
    // the caller's own queries.
    return SignedInRequest{std::move(db), *accountId};
}

std::optional<OptionallySignedInRequest>
RequestAuth::OptionallySignedIn(ServerContext& ctx, const httplib::Request& req, httplib::Response& res) {
    auto db = ctx.db.Borrow();
    if (!db) {
        Reply::Unavailable(res);
        return std::nullopt;
    }
    std::optional<std::int64_t> accountId;
    // A request without the field goes on with no account, but a field that fails the check is
    // refused rather than treated as not signed in.
    if (HasField(req)) {
        accountId = FromField(ctx, req, **db);
        if (!accountId) {
            Reply::BadToken(res);
            return std::nullopt;
        }
    }
    return OptionallySignedInRequest{std::move(db), accountId};
}
