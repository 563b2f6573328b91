#include "server/ContentServer.h"

#include "server/AccessLog.h"
#include "server/AccountApi.h"
#include "server/AdminConsole.h"
#include "server/CatalogueApi.h"
#include "server/ChallengeApi.h"
#include "server/ForwardedPeer.h"
#include "server/GuardedHttpServer.h"
#include "server/HealthCheck.h"
#include "server/Mailer.h"
#include "server/MaterialApi.h"
#include "server/PasswordReset.h"
#include "server/Reply.h"
#include "server/StaticFiles.h"
#include "server/WebPage.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {
// Forms and the answer list of an assessment are small; anything larger is refused with 413. httplib
// itself parses forms up to 8 KiB, so that is the forms' limit.
constexpr std::size_t kMaxFormBody = 8 * 1024;
constexpr std::size_t kMaxJsonBody = 64 * 1024;
constexpr std::string_view kJsonRoute = "/api/submit_content_material";
// The routes that take a form. A route missing here refuses every form with 413, which its tests show.
constexpr std::string_view kFormRoutes[] = {
    "/api/login/",           "/api/sign-up/",  "/api/profile/",      "/api/change-password/",
    "/api/forgot-password/", "/api/contents/", "/api/content-view/", "/api/rating/",
    "/api/assign-contents/", "/api/material",  "/api/ar-challenge/", "/api/submit-challenge/",
    "/reset-password",       "/admin/sign-in", "/admin/sign-out",    "/admin/modules",
    "/admin/users",          "/admin/settings"};
constexpr std::size_t kKeepAliveRequests = 1000;

std::int64_t SystemNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Only the POST routes take a body; any other request, on any path, is refused one.
std::size_t BodyLimitOf(std::string_view method, std::string_view path) {
    if (method != "POST")
        return 0;
    if (path == kJsonRoute)
        return kMaxJsonBody;
    if (path == AdminConsole::kUploadPath)
        return AdminConsole::kMaxUpload;
    return std::find(std::begin(kFormRoutes), std::end(kFormRoutes), path) != std::end(kFormRoutes)
               ? kMaxFormBody
               : 0;
}

// The bytes an answer carries: static files are sent by a provider and name their size only in the header.
std::string SizeOf(const httplib::Request& req, const httplib::Response& res) {
    if (req.method == "HEAD")
        return "0";
    if (!res.body.empty())
        return std::to_string(res.body.size());
    const std::string length = res.get_header_value("Content-Length");
    return length.empty() ? "0" : length;
}

// Every handler and the logger read the peer from the request, which httplib owns and does not hold const;
// only the handler's view of it is. A proxy may add its header after the client's own: the last is the
// proxy's.
void TakeForwardedPeer(const httplib::Request& req, const std::vector<std::string>& proxies) {
    const std::size_t forwarded = req.get_header_value_count("X-Forwarded-For");
    if (!proxies.empty() && forwarded > 0)
        const_cast<httplib::Request&>(req).remote_addr = ForwardedPeer::ClientOf(
            req.remote_addr, req.get_header_value("X-Forwarded-For", forwarded - 1), proxies);
}

std::string Field(const std::string& text) {
    return text.empty() ? "-" : AccessLog::Escape(text);
}
} // namespace

ContentServer::ContentServer(const ServerConfig& config) : config(config), hasher(config.hashCost) {}

ContentServer::~ContentServer() {
    Stop();
}

std::unique_ptr<ContentServer> ContentServer::Create(const ServerConfig& config, std::string& error) {
    std::error_code fsError;
    const auto contentRoot = std::filesystem::canonical(config.contentDir, fsError);
    if (fsError || !std::filesystem::is_directory(contentRoot)) {
        error = "content folder not found: " + config.contentDir;
        return nullptr;
    }
    if (config.certFile.empty() != config.keyFile.empty()) {
        error = "HTTPS needs both --cert and --key";
        return nullptr;
    }
    std::unique_ptr<ContentServer> server(new ContentServer(config));
    server->db = Database::Open(config.dbPath, error);
    if (!server->db)
        return nullptr;
    ConnectionLimits limits = config.limits;
    limits.unlimitedPeers = config.trustedProxies;
    auto guarded = std::make_unique<GuardedHttpServer>(limits, BodyLimitOf);
    if (!config.certFile.empty() && !guarded->UseTls(config.certFile, config.keyFile, error))
        return nullptr;
    server->http = std::move(guarded);
    server->context = std::make_unique<ServerContext>(ServerContext{
        *server->db, server->hasher, config.publicUrl,
        config.now ? config.now : std::function<std::int64_t()>(SystemNow), config.sessionIdleSeconds});
    server->context->filesBaseUrl = config.filesBaseUrl;
    if (!config.filesBaseUrl.empty() && config.filesBaseUrl.back() != '/')
        server->context->filesBaseUrl += '/';

    httplib::Server& http = *server->http;
    const int threads = config.workerThreads;
    http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    // The largest body of any route; each route's own limit is enforced from the headers (BodyLimitOf).
    http.set_payload_max_length(AdminConsole::kMaxUpload);
    http.set_keep_alive_max_count(kKeepAliveRequests);
    // Answers go out in several writes; without this each waits for the peer's delayed ACK.
    http.set_tcp_nodelay(true);
    // Requests that fail parsing carry no address of their own; the connection knows it.
    http.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        const std::string& peer =
            req.remote_addr.empty() ? GuardedHttpServer::CurrentPeer() : req.remote_addr;
        AccessLog::Info(Field(peer) + " " + Field(req.method) + " " + Field(req.path) + " " +
                        std::to_string(res.status) + " " + SizeOf(req, res));
    });
    const std::vector<std::string> proxies = config.trustedProxies;
    http.set_pre_routing_handler([proxies](const httplib::Request& req, httplib::Response& res) {
        TakeForwardedPeer(req, proxies);
        if (!GuardedHttpServer::CurrentBodyRefused())
            return httplib::Server::HandlerResponse::Unhandled;
        res.status = 413;
        res.set_header("Connection", "close");
        return httplib::Server::HandlerResponse::Handled;
    });
    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // A body that ran past its limit while being read fails as a bad request inside httplib.
        if (GuardedHttpServer::CurrentBodyRefused())
            res.status = 413;
        if (!res.body.empty())
            return;
        const char* reason = res.status == 404   ? "Not found."
                             : res.status == 413 ? "The request is too large."
                                                 : "The request was refused.";
        Reply::Json(res, Reply::Refusal({reason}), res.status);
    });
    AccountApi::Register(http, *server->context);
    CatalogueApi::Register(http, *server->context);
    MaterialApi::Register(http, *server->context);
    ChallengeApi::Register(http, *server->context);
    server->mailer = std::make_unique<Mailer>(config.mail);
    PasswordReset::Register(http, *server->context, *server->mailer);
    WebPage::Register(http);
    HealthCheck::Register(http, *server->context);
    server->console = std::make_unique<AdminConsole>(*server->context, *server->mailer, contentRoot);
    server->console->Register(http);
    StaticFiles::Register(http, contentRoot);
    return server;
}

int ContentServer::Bind() {
    const int port = config.port == 0 ? http->bind_to_any_port(config.bind)
                                      : (http->bind_to_port(config.bind, config.port) ? config.port : -1);
    if (port > 0)
        http->DeepenBacklog();
    if (port > 0 && context->publicUrl.empty())
        context->publicUrl = std::string(config.certFile.empty() ? "http://" : "https://") + config.bind +
                             ":" + std::to_string(port) + "/";
    else if (port > 0 && context->publicUrl.back() != '/')
        context->publicUrl += '/';
    return port;
}

bool ContentServer::Run() {
    {
        std::lock_guard lock(runMutex);
        if (stopRequested)
            return true;
        running = true;
    }
    const bool served = http->listen_after_bind();
    std::lock_guard lock(runMutex);
    running = false;
    return served;
}

void ContentServer::Stop() {
    if (!http)
        return;
    for (;;) {
        {
            std::lock_guard lock(runMutex);
            stopRequested = true;
            // httplib ignores a stop until it listens.
            if (!running || http->is_running())
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    http->stop();
}
