#pragma once

#include <httplib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Mailer;
struct ServerContext;

// The web console at /admin/: sign-in for admin accounts, modules (upload and new versions, pre-launch,
// attempts, removal), boards, classes and version settings,
// users (find, send a password reset) and usage reports with charts drawn on the server. Plain HTML
// forms, each with a CSRF token; no scripts.
class AdminConsole {
  public:
    static constexpr const char* kSessionCookie = "arclass_admin";
    static constexpr const char* kUploadPath = "/admin/upload";
    // The largest bundle and metadata upload; larger bundles go through the add-module command.
    static constexpr std::size_t kMaxUpload = 64 * 1024 * 1024;

    AdminConsole(ServerContext& ctx, Mailer& mailer, std::filesystem::path contentDir);
    ~AdminConsole();
    AdminConsole(const AdminConsole&) = delete;
    AdminConsole& operator=(const AdminConsole&) = delete;

    // The console's routes; the console must outlive the server's handlers.
    void Register(httplib::Server& server);

    // A horizontal bar chart as inline SVG: one labelled bar per value, scaled to the largest.
    static std::string BarChart(const std::string& title,
                                const std::vector<std::pair<std::string, double>>& bars);

  private:
    class Pages;
    std::unique_ptr<Pages> pages;
};
