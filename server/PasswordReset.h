#pragma once

#include <httplib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class DbConnection;
class Mailer;
struct ServerContext;

// Password recovery: the app's forgot-password request mails a link with a single-use code; the link
// opens the server's reset page, which sets a new password and ends every session of the account.
// Only a hash of each code is stored; an account has at most one code, the latest.
class PasswordReset {
  public:
    static constexpr std::int64_t kLifetimeSeconds = 30 * 60;

    enum class CodeState { Valid, Unknown, Expired };
    struct Lookup {
        CodeState state = CodeState::Unknown;
        std::int64_t accountId = 0;
    };

    static void Register(httplib::Server& server, ServerContext& ctx, Mailer& mailer);

    // A new code for the account, replacing any earlier one; nothing when it cannot be stored.
    static std::optional<std::string> Issue(DbConnection& db, std::int64_t accountId, std::int64_t now);
    static Lookup Find(DbConnection& db, std::string_view code, std::int64_t now);
    // Issues a code and mails the link to the account's address (also the console's "send a reset").
    static bool Start(ServerContext& ctx, Mailer& mailer, DbConnection& db, std::int64_t accountId,
                      const std::string& email);

  private:
    static void Forgot(ServerContext& ctx, Mailer& mailer, const httplib::Request& req,
                       httplib::Response& res);
    static void ShowForm(ServerContext& ctx, const httplib::Request& req, httplib::Response& res);
    static void SetPassword(ServerContext& ctx, const httplib::Request& req, httplib::Response& res);
};
