#include "server/ContentServer.h"

#include "server/AccessLog.h"
#include "server/AccountApi.h"
#include "server/CatalogueApi.h"
#include "server/ChallengeApi.h"
#include "server/MaterialApi.h"
#include "server/Reply.h"
#include "server/StaticFiles.h"

#include <httplib.h>

#include <chrono>
#include <filesystem>

namespace {
// Forms and the answer list of an assessment are small; anything larger is refused with 413.
constexpr std::size_t kMaxBody = 64 * 1024;
constexpr std::size_t kKeepAliveRequests = 1000;

std::int64_t SystemNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::chrono::steady_clock::time_point SteadyNow() {
    return std::chrono::steady_clock::now();
}
} // namespace

ContentServer::ContentServer(const ServerConfig& config)
    : config(config), hasher(config.hashCost),
      limiter(config.limiterClock ? config.limiterClock : SignInLimiter::Clock(SteadyNow)) {}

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
    if (config.certFile.empty()) {
        server->http = std::make_unique<httplib::Server>();
    } else {
        auto secure = std::make_unique<httplib::SSLServer>(config.certFile.c_str(), config.keyFile.c_str());
        if (!secure->is_valid()) {
            error = "cannot load the certificate or key";
            return nullptr;
        }
        server->http = std::move(secure);
    }
    server->context = std::make_unique<ServerContext>(
        ServerContext{*server->db, server->hasher, server->limiter, config.publicUrl,
                      config.now ? config.now : std::function<std::int64_t()>(SystemNow)});

    httplib::Server& http = *server->http;
    const int threads = config.workerThreads;
    http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    http.set_payload_max_length(kMaxBody);
    http.set_keep_alive_max_count(kKeepAliveRequests);
    // Answers go out in several writes; without this each waits for the peer's delayed ACK.
    http.set_tcp_nodelay(true);
    http.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        AccessLog::Info(req.remote_addr + " " + req.method + " " + req.path + " " +
                        std::to_string(res.status) + " " + std::to_string(res.body.size()));
    });
    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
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
    StaticFiles::Register(http, contentRoot);
    return server;
}

int ContentServer::Bind() {
    const int port = config.port == 0 ? http->bind_to_any_port(config.bind)
                                      : (http->bind_to_port(config.bind, config.port) ? config.port : -1);
    if (port > 0 && context->publicUrl.empty())
        context->publicUrl = std::string(config.certFile.empty() ? "http://" : "https://") + config.bind +
                             ":" + std::to_string(port) + "/";
    else if (port > 0 && context->publicUrl.back() != '/')
        context->publicUrl += '/';
    return port;
}

bool ContentServer::Run() {
    return http->listen_after_bind();
}

void ContentServer::Stop() {
    if (http)
        http->stop();
}
