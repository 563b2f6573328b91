/*
 * Checks the state Bind leaves a port in before the server starts serving: nobody else can bind
 * it, and a burst of clients can already connect. Server builds a small ContentServer in a given
 * directory, and QueuedConnections plays the clients. The fixture supplies a temporary directory
 * that is removed after the test's servers have gone out of scope.
 */
#include "server/ContentServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {
std::unique_ptr<ContentServer> Server(const fs::path& dir, int port) {
    ServerConfig config;
    config.dbPath = (dir / "server.db").string();
    config.contentDir = dir.string();
    // Port 0 lets the system choose a free port, which the caller then learns from Bind.
    config.port = port;
    config.hashCost = PasswordHasher::Cost::Fast;
    config.workerThreads = 2;
    std::string error;
    auto server = ContentServer::Create(config, error);
    EXPECT_TRUE(server) << error;
    return server;
}

// Connections to port that complete within the time although nobody accepts them: the listen queue.
int QueuedConnections(int port, int attempts) {
    std::vector<int> sockets;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    for (int i = 0; i < attempts; ++i) {
        // Non-blocking sockets let connect return while the handshake is still under way, so all
        // attempts wait together and not one after another.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
        sockets.push_back(fd);
    }
    // A dropped SYN is sent again after a second: wait less than that for all of them at once.
    std::vector<pollfd> pending;
    for (const int fd : sockets)
        pending.push_back({fd, POLLOUT, 0});
    ::poll(pending.data(), pending.size(), 0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    int connected = 0;
    while (std::chrono::steady_clock::now() < until) {
        // Each poll reports every socket afresh, including those connected earlier, so the count
        // restarts to avoid counting them twice.
        connected = 0;
        ::poll(pending.data(), pending.size(), 50);
        for (const pollfd& p : pending) {
            int error = 0;
            socklen_t size = sizeof error;
            // POLLOUT is also raised when a connection attempt has failed. Only a pending error of
            // zero means that the handshake completed.
            if ((p.revents & POLLOUT) && getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 &&
                error == 0)
                ++connected;
        }
        if (connected == attempts)
            break;
    }
    // The sockets stay open until the counting is over, so the connections are held at the same
    // time.
    for (const int fd : sockets)
        ::close(fd);
    return connected;
}
} // namespace

class ListeningTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "arclass-listen-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable string, which
        // afterwards holds the real path.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }
    fs::path m_dir;
};

TEST_F(ListeningTest, ASecondServerCannotTakeAPortInUse) {
    auto first = Server(m_dir, 0);
    const int port = first->Bind();
    ASSERT_GT(port, 0);
    // Its own directory gives the second server a separate database, leaving the port as the only
    // thing the two compete for.
    fs::create_directories(m_dir / "second");
    auto second = Server(m_dir / "second", port);
    EXPECT_EQ(second->Bind(), -1);
}

TEST_F(ListeningTest, ABurstOfConnectionsWaitsInTheQueue) {
    auto server = Server(m_dir, 0);
    const int port = server->Bind();
    ASSERT_GT(port, 0);
    // Not serving yet, so every connection that completes waits in the listen queue.
    EXPECT_GE(QueuedConnections(port, 200), 200);
}
