// Whole requests as bytes on a connection to a running content server with the demo data: the
// request line and headers, sized and chunked bodies, forms, JSON bodies and multipart uploads, on
// every route. "@TOKEN@" in an input becomes a fresh sign-in token of the demo pupil, so that the
// signed-in routes read their bodies too (a fuzzed sign-out or password change only ends that one).
#include "server/AccessLog.h"
#include "server/ContentServer.h"
#include "server/DemoData.h"
#include "server/TokenStore.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {
namespace fs = std::filesystem;

class RunningServer {
  public:
    RunningServer() {
        AccessLog::SetSink([](std::string_view) {});
        std::string pattern = (fs::temp_directory_path() / "arclass-request-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        dir_ = pattern;
        fs::copy(fs::path(ARCLASS_SERVER_DEMO_DIR) / "content", dir_ / "content",
                 fs::copy_options::recursive);
        ServerConfig config;
        config.dbPath = (dir_ / "server.db").string();
        config.contentDir = (dir_ / "content").string();
        config.port = 0;
        config.hashCost = PasswordHasher::Cost::Fast;
        config.workerThreads = 4;
        config.mail.outboxDir = dir_ / "outbox";
        // An input that stops half-way is ended by the closed connection, not by these.
        config.limits.headTimeout = std::chrono::milliseconds(2000);
        config.limits.bodyTimeout = std::chrono::milliseconds(2000);
        std::string error;
        server_ = ContentServer::Create(config, error);
        if (!server_)
            std::abort();
        {
            auto db = server_->Db().Borrow();
            if (!db || !DemoData::Load(**db, ARCLASS_SERVER_DEMO_DIR, server_->Hasher(), Now(), error))
                std::abort();
            auto query = (*db)->Prepare("SELECT id FROM account WHERE email = ?");
            query.Bind(1, "student@arclass.demo");
            if (!query.Next())
                std::abort();
            pupil_ = query.Int(0);
        }
        port_ = server_->Bind();
        thread_ = std::thread([this] { server_->Run(); });
    }
    ~RunningServer() {
        server_->Stop();
        thread_.join();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    std::string Token() {
        auto db = server_->Db().Borrow();
        const auto token = db ? TokenStore::Issue(**db, pupil_, Now()) : std::nullopt;
        return token.value_or("");
    }

    // Sends the bytes, ends the sending side, and reads the answer until the server closes.
    void Send(const std::string& bytes) const {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port_));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        timeval wait{5, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            for (std::size_t sent = 0; sent < bytes.size();) {
                const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += static_cast<std::size_t>(n);
            }
            ::shutdown(fd, SHUT_WR);
            char buffer[16384];
            while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
            }
        }
        ::close(fd);
    }

  private:
    static std::int64_t Now() {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }

    fs::path dir_;
    std::unique_ptr<ContentServer> server_;
    std::int64_t pupil_ = 0;
    int port_ = 0;
    std::thread thread_;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static RunningServer server;
    std::string request(reinterpret_cast<const char*>(data), size);
    constexpr std::string_view kMark = "@TOKEN@";
    if (request.find(kMark) != std::string::npos) {
        const std::string token = server.Token();
        for (std::size_t at = request.find(kMark); at != std::string::npos; at = request.find(kMark, at))
            request.replace(at, kMark.size(), token);
    }
    server.Send(request);
    return 0;
}
