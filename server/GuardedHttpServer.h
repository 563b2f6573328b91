#pragma once

#include "server/ConnectionLimits.h"

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

struct ssl_ctx_st;

// httplib's server with a connection loop of our own around its request parser: per-address connection
// cap, head and body deadlines, a body limit checked from the headers before any body byte is read
// (chunked bodies included), invalid Range headers dropped (served whole), and plain HTTP or TLS.
class GuardedHttpServer : public httplib::Server {
  public:
    // The largest body a request may carry, by method and path; 0 refuses any body.
    using BodyLimit = std::function<std::size_t(std::string_view method, std::string_view path)>;

    GuardedHttpServer(ConnectionLimits limits, BodyLimit bodyLimit);
    ~GuardedHttpServer() override;

    // Serves HTTPS with a PEM certificate (chain) and key; false with a message when they do not load.
    bool UseTls(const std::string& certFile, const std::string& keyFile, std::string& error);

    // After binding: a listen queue long enough for a proxy's bursts of new connections.
    void DeepenBacklog();

    // For the handlers and the logger, about the connection the calling thread serves.
    static std::string CurrentPeer();
    // The request's body is above its limit: answer 413 and close.
    static bool CurrentBodyRefused();

  private:
    bool process_and_close_socket(socket_t sock) override;
    bool Admit(const std::string& address);
    void Release(const std::string& address);

    ConnectionLimits limits;
    BodyLimit bodyLimit;
    static constexpr int kBacklog = 1024;
    ssl_ctx_st* tls = nullptr;
    socket_t listening = -1;
    std::mutex mutex;
    std::unordered_map<std::string, int> openByAddress;
};
