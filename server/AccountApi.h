#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstdint>

class DbConnection;
struct ServerContext;

// Accounts: sign-in, sign-up, profile, sign-out, class registration of teachers, password change
// (recovery is PasswordReset's).
class AccountApi {
  public:
    static void Register(httplib::Server& server, ServerContext& ctx);

    // The "user_data" record of sign-in and profile answers; null when the account is gone.
    static nlohmann::json UserData(const ServerContext& ctx, DbConnection& db, std::int64_t accountId);

  private:
    static void Login(ServerContext& ctx, const httplib::Request& req, httplib::Response& res);
    static void SignUp(ServerContext& ctx, const httplib::Request& req, httplib::Response& res);
    static void Profile(ServerContext& ctx, const httplib::Request& req, httplib::Response& res);
    static void UpdateProfile(ServerContext& ctx, const httplib::Request& req, httplib::Response& res);
    static void Logout(ServerContext& ctx, const httplib::Request& req, httplib::Response& res);
    static void RegisterClass(ServerContext& ctx, const httplib::Request& req, httplib::Response& res);
    static void ChangePassword(ServerContext& ctx, const httplib::Request& req, httplib::Response& res);
};
