#include "server/GuardedHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

using Clock = std::chrono::steady_clock;

namespace {
// Request line and headers together; httplib allows 8 KiB per line, this bounds their number too.
constexpr std::size_t kMaxHead = 64 * 1024;
// A chunked body is counted with its framing; this much framing is allowed on top of the limit.
constexpr std::size_t kChunkFraming = 4 * 1024;
// After a refused body the client is still sending: read and drop this much before closing, so that the
// refusal is not lost to a connection reset.
constexpr std::size_t kDrainBytes = 256 * 1024;
constexpr std::chrono::milliseconds kDrainTime{500};
// How often a waiting connection looks whether the server stops.
constexpr int kStopCheckMs = 100;
// An answer's head and a body up to this size leave in one send: one segment instead of two, and half
// the system calls, which is much of a small answer's cost.
constexpr std::size_t kWriteBuffer = 16 * 1024;

int MillisUntil(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30));
}

// true when fd has the event before the deadline.
bool WaitFor(int fd, short event, Clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, event, 0};
        const int rc = ::poll(&p, 1, MillisUntil(deadline));
        if (rc > 0)
            return (p.revents & (event | POLLHUP | POLLERR)) != 0;
        if (rc == 0 || errno != EINTR)
            return false;
    }
}

std::string AddressOf(const sockaddr_storage& address) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text, sizeof text);
    else if (address.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr, text, sizeof text);
    return text;
}

int PortOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return 0;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view TrimmedValue(std::string_view line, std::size_t colon) {
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() &&
           (value.back() == '\r' || value.back() == '\n' || value.back() == ' ' || value.back() == '\t'))
        value.remove_suffix(1);
    return value;
}

// One accepted connection as httplib's stream. The request head is read whole here, checked and, where
// needed, rewritten before httplib parses it; the body is then handed out within its limit and deadline.
class Connection final : public httplib::Stream {
  public:
    Connection(int fd, SSL* ssl, const ConnectionLimits& limits,
               const GuardedHttpServer::BodyLimit& bodyLimit)
        : fd(fd), ssl(ssl), limits(limits), bodyLimit(bodyLimit) {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            peer = AddressOf(address);
            peerPort = PortOf(address);
        }
        length = sizeof address;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            local = AddressOf(address);
            localPort = PortOf(address);
        }
    }

    bool Handshake() {
        if (!ssl)
            return true;
        const auto deadline = Clock::now() + limits.headTimeout;
        const int flags = ::fcntl(fd, F_GETFL);
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
        bool done = false;
        for (;;) {
            const int rc = SSL_accept(ssl);
            if (rc == 1) {
                done = true;
                break;
            }
            const int why = SSL_get_error(ssl, rc);
            if ((why != SSL_ERROR_WANT_READ && why != SSL_ERROR_WANT_WRITE) ||
                !WaitFor(fd, why == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, deadline))
                break;
        }
        ::fcntl(fd, F_SETFL, flags);
        return done;
    }

    // Waits for the first byte of the next request, or gives up when idle too long or stopping.
    bool WaitForRequest(const std::function<bool()>& stopping) {
        if (rawAt < raw.size() || (ssl && SSL_pending(ssl) > 0))
            return true;
        const auto deadline = Clock::now() + limits.idleTimeout;
        while (!stopping()) {
            const auto slice = std::min(deadline, Clock::now() + std::chrono::milliseconds(kStopCheckMs));
            if (WaitFor(fd, POLLIN, slice))
                return true;
            if (Clock::now() >= deadline)
                return false;
        }
        return false;
    }

    void BeginRequest() {
        head.clear();
        headAt = 0;
        inBody = false;
        refused = false;
        overLimit = false;
        deadline = Clock::now() + limits.headTimeout;
    }

    // Reads and drops what a refused client is still sending, briefly, then lets the socket close.
    void Drain() {
        Flush();
        ::shutdown(fd, SHUT_WR);
        const auto until = Clock::now() + kDrainTime;
        char sink[4096];
        for (std::size_t dropped = 0; dropped < kDrainBytes && WaitFor(fd, POLLIN, until);) {
            const ssize_t n = ::recv(fd, sink, sizeof sink, 0);
            if (n <= 0)
                break;
            dropped += static_cast<std::size_t>(n);
        }
    }

    void Close() {
        Flush();
        if (ssl) {
            SSL_shutdown(ssl);
            SSL_free(ssl);
            ssl = nullptr;
        }
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }

    // httplib reads with read(), which sends what is buffered before it waits.
    bool is_readable() const override {
        return rawAt < raw.size() || headAt < head.size() || (ssl && SSL_pending(ssl) > 0) ||
               WaitFor(fd, POLLIN, deadline);
    }

    bool is_writable() const override { return WaitFor(fd, POLLOUT, Clock::now() + limits.writeTimeout); }

    ssize_t read(char* ptr, std::size_t size) override {
        if (!inBody && head.empty() && !ReadHead())
            return -1;
        if (headAt < head.size()) {
            const std::size_t n = std::min(size, head.size() - headAt);
            std::memcpy(ptr, head.data() + headAt, n);
            headAt += n;
            return static_cast<ssize_t>(n);
        }
        if (refused)
            return -1;
        if (bodyBudget == 0) {
            overLimit = true;
            return -1;
        }
        const ssize_t n = ReadRaw(ptr, std::min(size, bodyBudget));
        if (n > 0)
            bodyBudget -= static_cast<std::size_t>(n);
        return n;
    }

    ssize_t write(const char* ptr, std::size_t size) override {
        if (pending.size() + size > kWriteBuffer && !Flush())
            return -1;
        if (size > kWriteBuffer)
            return SendAll(ptr, size) ? static_cast<ssize_t>(size) : -1;
        pending.append(ptr, size);
        return static_cast<ssize_t>(size);
    }

    // The buffered writes go out: after each answer, and before anything is read or waited for.
    bool Flush() {
        const bool sent = SendAll(pending.data(), pending.size());
        pending.clear();
        return sent;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = peer;
        port = peerPort;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = local;
        port = localPort;
    }
    socket_t socket() const override { return fd; }

    std::string peer;
    bool refused = false;   // the head announced a body above the limit
    bool overLimit = false; // a body without a usable length ran past the limit

  private:
    // Bytes read past the previous head first, then the socket, before the current deadline.
    ssize_t ReadRaw(char* ptr, std::size_t size) {
        if (rawAt < raw.size()) {
            const std::size_t n = std::min(size, raw.size() - rawAt);
            std::memcpy(ptr, raw.data() + rawAt, n);
            rawAt += n;
            if (rawAt == raw.size()) {
                raw.clear();
                rawAt = 0;
            }
            return static_cast<ssize_t>(n);
        }
        return Receive(ptr, size);
    }

    ssize_t Receive(char* ptr, std::size_t size) {
        if (!Flush())
            return -1;
        if (ssl) {
            if (SSL_pending(ssl) == 0 && !WaitFor(fd, POLLIN, deadline))
                return -1;
            const int n = SSL_read(ssl, ptr, static_cast<int>(std::min<std::size_t>(size, 1 << 30)));
            return n > 0 ? n : (SSL_get_error(ssl, n) == SSL_ERROR_ZERO_RETURN ? 0 : -1);
        }
        // What has arrived is taken at once; only an empty socket is waited for.
        for (;;) {
            const ssize_t n = ::recv(fd, ptr, size, MSG_DONTWAIT);
            if (n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                return n;
            if (errno != EINTR && !WaitFor(fd, POLLIN, deadline))
                return -1;
        }
    }

    // Sends what the buffer holds, waiting for room no longer than the write limit each time.
    bool SendAll(const char* ptr, std::size_t size) {
        while (size > 0) {
            ssize_t n = -1;
            if (ssl) {
                if (!WaitFor(fd, POLLOUT, Clock::now() + limits.writeTimeout))
                    return false;
                const int sent = SSL_write(ssl, ptr, static_cast<int>(std::min<std::size_t>(size, 1 << 30)));
                n = sent > 0 ? sent : -1;
            } else {
                n = ::send(fd, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
                    if (errno != EINTR && !WaitFor(fd, POLLOUT, Clock::now() + limits.writeTimeout))
                        return false;
                    continue;
                }
            }
            if (n <= 0)
                return false;
            ptr += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }

    // The head ends, as httplib reads it, at the first line after the request line that is only CRLF.
    std::size_t HeadEnd() const {
        const std::string_view text(raw.data() + rawAt, raw.size() - rawAt);
        std::size_t at = text.find('\n');
        while (at != std::string_view::npos) {
            const std::size_t next = text.find('\n', at + 1);
            if (next == at + 2 && text[at + 1] == '\r')
                return next + 1;
            at = next;
        }
        return 0;
    }

    bool ReadHead() {
        std::size_t end = HeadEnd();
        char chunk[4096];
        while (end == 0) {
            if (raw.size() - rawAt > kMaxHead)
                return false;
            const ssize_t n = Receive(chunk, sizeof chunk);
            if (n <= 0)
                return false;
            raw.append(chunk, static_cast<std::size_t>(n));
            end = HeadEnd();
        }
        const std::string text = raw.substr(rawAt, end);
        rawAt += end;
        if (rawAt == raw.size()) {
            raw.clear();
            rawAt = 0;
        }
        Inspect(text);
        inBody = true;
        deadline = Clock::now() + limits.bodyTimeout;
        return true;
    }

    // Decides the body's budget and drops what httplib would mishandle.
    void Inspect(const std::string& text) {
        std::size_t lineEnd = text.find('\n');
        const std::string_view requestLine(text.data(), lineEnd);
        const std::size_t methodEnd = requestLine.find(' ');
        const std::string_view method = requestLine.substr(0, methodEnd);
        std::string_view target =
            methodEnd == std::string_view::npos ? std::string_view() : requestLine.substr(methodEnd + 1);
        target = target.substr(0, target.find(' '));
        target = target.substr(0, target.find('?'));
        const std::size_t limit = bodyLimit(method, target);

        head.assign(text, 0, lineEnd + 1);
        bool chunked = false;
        bool sized = false;
        unsigned long long length = 0;
        for (std::size_t at = lineEnd + 1; at < text.size(); at = lineEnd + 1) {
            lineEnd = text.find('\n', at);
            const std::string_view line(text.data() + at, lineEnd - at + 1);
            const std::size_t colon = line.find(':');
            if (colon != std::string_view::npos) {
                const std::string_view name = line.substr(0, colon);
                const std::string_view value = TrimmedValue(line, colon);
                if (EqualsNoCase(name, "Range")) {
                    // An invalid range is ignored and the whole file served.
                    httplib::Ranges ranges;
                    if (!httplib::detail::parse_range_header(std::string(value), ranges))
                        continue;
                } else if (EqualsNoCase(name, "Transfer-Encoding")) {
                    chunked = true;
                } else if (EqualsNoCase(name, "Content-Length")) {
                    const bool digits =
                        !value.empty() && value.size() <= 18 &&
                        std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
                    // Two lengths or one that is not a number: no honest client sends that.
                    if (!digits || sized)
                        refused = true;
                    else
                        length = std::stoull(std::string(value));
                    sized = true;
                }
            }
            if (line == "\r\n" && !sized && !chunked)
                head += "Content-Length: 0\r\n"; // no length and no chunks: no body, not "until close"
            head.append(line);
        }
        if (chunked)
            refused = refused || limit == 0 || sized;
        else
            refused = refused || length > limit;
        bodyBudget = chunked ? limit + kChunkFraming : static_cast<std::size_t>(sized ? length : 0);
    }

    int fd;
    SSL* ssl;
    const ConnectionLimits& limits;
    const GuardedHttpServer::BodyLimit& bodyLimit;
    std::string local;
    int peerPort = 0;
    int localPort = 0;
    std::string pending; // written but not yet sent
    std::string raw;     // bytes read but not yet handed out
    std::size_t rawAt = 0;
    std::string head; // the checked head of the current request
    std::size_t headAt = 0;
    bool inBody = false;
    std::size_t bodyBudget = 0;
    Clock::time_point deadline;
};

thread_local Connection* t_current = nullptr;
} // namespace

GuardedHttpServer::GuardedHttpServer(ConnectionLimits limits, BodyLimit bodyLimit)
    : limits(limits), bodyLimit(std::move(bodyLimit)) {
    set_keep_alive_timeout(std::chrono::duration_cast<std::chrono::seconds>(limits.idleTimeout).count());
    // A body above its limit was announced in the head: refuse it before reading any of it.
    set_expect_100_continue_handler(
        [](const httplib::Request&, httplib::Response&) { return CurrentBodyRefused() ? 413 : 100; });
    // httplib's own options share the port (SO_REUSEPORT), so a second server on a port in use would
    // start and take half its connections; only a restart's lingering connections may be reused here.
    set_socket_options([this](socket_t sock) {
        const int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listening = sock;
    });
}

void GuardedHttpServer::DeepenBacklog() {
    // The library listens with a queue of 5: a proxy opening connections in a burst would lose most of
    // them for a second (the SYN retransmission). Listening again on a listening socket sets the length.
    if (listening >= 0)
        ::listen(listening, kBacklog);
}

GuardedHttpServer::~GuardedHttpServer() {
    if (tls)
        SSL_CTX_free(tls);
}

bool GuardedHttpServer::UseTls(const std::string& certFile, const std::string& keyFile, std::string& error) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx || !SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION) ||
        SSL_CTX_use_certificate_chain_file(ctx, certFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(ctx) != 1) {
        error = "cannot load the certificate or key";
        if (ctx)
            SSL_CTX_free(ctx);
        ERR_clear_error();
        return false;
    }
    SSL_CTX_set_mode(ctx, SSL_MODE_AUTO_RETRY);
    tls = ctx;
    return true;
}

std::string GuardedHttpServer::CurrentPeer() {
    return t_current ? t_current->peer : std::string();
}

bool GuardedHttpServer::CurrentBodyRefused() {
    return t_current && (t_current->refused || t_current->overLimit);
}

bool GuardedHttpServer::Admit(const std::string& address) {
    if (std::find(limits.unlimitedPeers.begin(), limits.unlimitedPeers.end(), address) !=
        limits.unlimitedPeers.end())
        return true;
    std::lock_guard lock(mutex);
    int& open = openByAddress[address];
    if (open >= limits.perAddress) {
        if (open == 0)
            openByAddress.erase(address);
        return false;
    }
    ++open;
    return true;
}

void GuardedHttpServer::Release(const std::string& address) {
    std::lock_guard lock(mutex);
    auto found = openByAddress.find(address);
    if (found != openByAddress.end() && --found->second <= 0)
        openByAddress.erase(found);
}

bool GuardedHttpServer::process_and_close_socket(socket_t sock) {
    SSL* ssl = nullptr;
    if (tls) {
        ssl = SSL_new(tls);
        if (!ssl || !SSL_set_fd(ssl, sock)) {
            SSL_free(ssl);
            ::close(sock);
            return false;
        }
    }
    Connection connection(sock, ssl, limits, bodyLimit);
    if (!Admit(connection.peer)) {
        if (!ssl) {
            static constexpr char kBusy[] =
                "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            connection.write(kBusy, sizeof kBusy - 1);
        }
        connection.Close();
        return false;
    }
    bool served = false;
    if (connection.Handshake()) {
        t_current = &connection;
        const auto stopping = [this] { return svr_sock_ == INVALID_SOCKET; };
        for (std::size_t left = keep_alive_max_count_; left > 0; --left) {
            if (!connection.WaitForRequest(stopping))
                break;
            connection.BeginRequest();
            bool closed = false;
            served = process_request(connection, left == 1, closed, nullptr) && connection.Flush();
            if (connection.refused || connection.overLimit) {
                connection.Drain();
                break;
            }
            if (!served || closed)
                break;
        }
        t_current = nullptr;
    }
    Release(connection.peer);
    connection.Close();
    return served;
}
