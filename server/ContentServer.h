#pragma once

#include "server/ConnectionLimits.h"
#include "server/Database.h"
#include "server/Mailer.h"
#include "server/PasswordHasher.h"
#include "server/ServerContext.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class AdminConsole;
class GuardedHttpServer;

struct ServerConfig {
    std::string dbPath; // a SQLite file, sqlite:FILE or postgresql://... (DbTarget)
    std::string contentDir;
    std::string bind = "127.0.0.1";
    int port = 8765; // 0 picks a free port
    // Base of absolute addresses in answers; empty derives http(s)://<bind>:<port>/.
    std::string publicUrl;
    // Base of the content folder's addresses in answers when a static host or CDN serves it (the folder
    // that export-static writes); empty: <public url>content/.
    std::string filesBaseUrl;
    // Proxies whose X-Forwarded-For names the client (ForwardedPeer).
    std::vector<std::string> trustedProxies;
    std::string certFile; // both set: HTTPS
    std::string keyFile;
    PasswordHasher::Cost hashCost = PasswordHasher::Cost::Interactive;
    // One thread per open connection: keep-alive clients hold theirs between requests.
    int workerThreads = 128;
    std::function<std::int64_t()> now; // empty: the system clock
    ConnectionLimits limits;
    // A sign-in token unused this long has ended; each use renews it.
    std::int64_t sessionIdleSeconds = 30 * 24 * 3600;
    MailSettings mail;
};

// The content server: one database file, one content folder, the endpoints and the static files.
class ContentServer {
  public:
    ~ContentServer();
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;

    // Opens the database and the content folder; null with a message in error on failure.
    static std::unique_ptr<ContentServer> Create(const ServerConfig& config, std::string& error);

    // Binds the listening socket; the port actually bound, or -1.
    int Bind();
    // Serves until Stop; call after Bind.
    bool Run();
    void Stop();

    const std::string& PublicUrl() const { return context->publicUrl; }
    Database& Db() { return *db; }
    const PasswordHasher& Hasher() const { return hasher; }

  private:
    explicit ContentServer(const ServerConfig& config);

    ServerConfig config;
    std::unique_ptr<Database> db;
    PasswordHasher hasher;
    std::unique_ptr<ServerContext> context;
    // Before http: the handlers use them while the server stops.
    std::unique_ptr<Mailer> mailer;
    std::unique_ptr<AdminConsole> console;
    std::unique_ptr<GuardedHttpServer> http;
    // A Stop that comes before Run has started listening must still end it.
    std::mutex runMutex;
    bool stopRequested = false;
    bool running = false;
};
