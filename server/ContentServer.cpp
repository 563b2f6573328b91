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
    : m_config(config), m_hasher(config.hashCost),
      m_limiter(config.limiterClock ? config.limiterClock : SignInLimiter::Clock(SteadyNow)) {}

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
    server->m_db = Database::Open(config.dbPath, error);
    if (!server->m_db)
        return nullptr;
    if (config.certFile.empty()) {
        server->m_server = std::make_unique<httplib::Server>();
    } else {
        auto secure = std::make_unique<httplib::SSLServer>(config.certFile.c_str(), config.keyFile.c_str());
        if (!secure->is_valid()) {
            error = "cannot load the certificate or key";
            return nullptr;
        }
        server->m_server = std::move(secure);
    }
    server->m_context = std::make_unique<ServerContext>(
        ServerContext{*server->m_db, server->m_hasher, server->m_limiter, config.publicUrl,
                      config.now ? config.now : std::function<std::int64_t()>(SystemNow)});

    httplib::Server& http = *server->m_server;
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
    AccountApi::Register(http, *server->m_context);
    CatalogueApi::Register(http, *server->m_context);
    MaterialApi::Register(http, *server->m_context);
    ChallengeApi::Register(http, *server->m_context);
    StaticFiles::Register(http, contentRoot);
    return server;
}

int ContentServer::Bind() {
    const int port = m_config.port == 0
                         ? m_server->bind_to_any_port(m_config.bind)
                         : (m_server->bind_to_port(m_config.bind, m_config.port) ? m_config.port : -1);
    if (port > 0 && m_context->publicUrl.empty())
        m_context->publicUrl = std::string(m_config.certFile.empty() ? "http://" : "https://") +
                               m_config.bind + ":" + std::to_string(port) + "/";
    else if (port > 0 && m_context->publicUrl.back() != '/')
        m_context->publicUrl += '/';
    return port;
}

bool ContentServer::Run() {
    return m_server->listen_after_bind();
}

void ContentServer::Stop() {
    if (m_server)
        m_server->stop();
}
