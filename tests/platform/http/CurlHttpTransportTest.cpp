/*
 * Runs the curl transport against real sockets on the loopback interface and checks what goes over
 * the wire, how failures are reported and what happens to download files. A request is sent
 * through the transport set as current, and then moves forward only while the test calls Poll, as
 * a frame loop would. LoopbackServer answers well-formed HTTP from its own thread, while
 * RawListener exposes the exact bytes sent or stays silent. Results are read from the request once
 * it is done.
 */
#include "platform/http/CurlHttpTransport.h"
#include "platform/http/WebRequest.h"

#include "platform/engine/Log.h"
#include "platform/json/JsonNode.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <zlib.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {
// A real server on an ephemeral loopback port, so tests can run side by side.
class LoopbackServer {
  public:
    // All routes are in place before the listening thread starts, so the handlers are not changed
    // while they may be in use.
    LoopbackServer() {
        server.Get("/echo", [](const httplib::Request& req, httplib::Response& res) { Echo(req, res); });
        server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) { Echo(req, res); });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("{\"errors\":[\"Not here\"]}", "application/json");
        });
        server.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("<html>Internal Server Error</html>", "text/html");
        });
        server.Get("/html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>captive portal</html>", "text/html");
        });
        // The length is announced up front here, while the chunked route below gives none.
        // Together they cover a limit that can be checked from the header and one that needs the
        // arriving bytes counted.
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(4096, 'b'), "application/octet-stream");
        });
        server.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream",
                                             [](size_t offset, httplib::DataSink& sink) {
                                                 // The offset is what has been sent so far, so the
                                                 // body is eight pieces of 1024 bytes and then the
                                                 // end.
                                                 if (offset >= 8192) {
                                                     sink.done();
                                                 } else {
                                                     sink.write(std::string(1024, 'c').data(), 1024);
                                                 }
                                                 return true;
                                             });
        });
        server.Get("/large", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(LargeBody(), "application/octet-stream");
        });
        // Announces more than it sends, then closes the connection.
        server.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(kCutSize, "application/octet-stream",
                                     [](size_t offset, size_t, httplib::DataSink& sink) {
                                         // The first call sends 100000 of the 200000 bytes
                                         // announced. The second arrives with offset 100000 and
                                         // returns false, which breaks the connection off.
                                         if (offset > 0)
                                             return false;
                                         std::string half(kCutSize / 2, 'h');
                                         return sink.write(half.data(), half.size());
                                     });
        });
        server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(kSlowSize, "application/json",
                                     [](size_t offset, size_t, httplib::DataSink& sink) {
                                         // Each tenth waits first, so the body takes about 300 ms
                                         // and a polling client can see it part way.
                                         std::this_thread::sleep_for(std::chrono::milliseconds(30));
                                         std::string part(kSlowSize / 10, ' ');
                                         // A quote as the first byte and another as the last turn
                                         // the spaces between into one valid JSON string, which
                                         // parses only if both ends arrived.
                                         if (offset == 0) {
                                             part[0] = '"';
                                         }
                                         if (offset + part.size() == kSlowSize) {
                                             part.back() = '"';
                                         }
                                         // A client that went away ends the answer.
                                         return sink.write(part.data(), part.size());
                                     });
        });
        // Binding happens before the thread starts, so the port is known as soon as the
        // constructor returns.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // stop() before the accept loop runs would be lost and leave join() waiting.
        while (!server.is_running()) {
            std::this_thread::yield();
        }
    }
    ~LoopbackServer() {
        // The stop has to come before the join, as the thread stays in its accept loop until then.
        server.stop();
        thread.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

    // Keep this a multiple of 10: the parts are a tenth each, and the closing quote is written
    // only when a part ends exactly on this size.
    static constexpr size_t kSlowSize = 10000;
    static constexpr size_t kCutSize = 200000;
    // Several megabytes of varied bytes: many pieces on the wire.
    static const std::string& LargeBody() {
        // Built once, on first use. The server's thread and the test's may both ask for it, and
        // the initialisation of a local static is thread-safe.
        static const std::string body = [] {
            // The extra 17 bytes keep the size, 3145745, off any round buffer size, so the last
            // piece is a partial one.
            std::string bytes(3u * 1024u * 1024u + 17u, '\0');
            std::uint32_t value = 1;
            for (char& c : bytes) {
                // A simple generator that relies on unsigned wrap-around. It gives the same bytes
                // on every run, and the top byte is taken because the low bits of such a sequence
                // repeat quickly.
                value = value * 1664525u + 1013904223u;
                c = static_cast<char>(value >> 24);
            }
            return bytes;
        }();
        return body;
    }
    httplib::Server server;
    int port = 0;
    std::thread thread;

  private:
    static void Echo(const httplib::Request& req, httplib::Response& res) {
        // One line each for the method, content type and key, then the body. An absent content
        // type leaves its line empty, while an absent key is spelled out and so differs from an
        // empty one.
        std::string text =
            req.method + "\n" + req.get_header_value("Content-Type") + "\n" +
            (req.has_header("X-API-KEY") ? "key=" + req.get_header_value("X-API-KEY") : "no key") + "\n" +
            req.body;
        res.set_content(text, "text/plain");
    }
};

// A bare TCP listener that captures one request byte for byte and answers 200.
class RawListener {
  public:
    RawListener() {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        // Zeroed, so the port is 0 and the system picks a free one; getsockname then tells which.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // From here on the system completes connections into the backlog, even if ServeOnce is
        // never called.
        listen(fd, 4);
        socklen_t length = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~RawListener() { close(fd); }

    std::string ServeOnce() {
        // Blocks until a client connects, so it has to run on another thread than the one that
        // polls the transport.
        int client = accept(fd, nullptr, nullptr);
        std::string raw;
        char buffer[4096];
        // The largest possible value stands for a length not known yet and keeps the loop reading
        // until the headers have told it.
        std::size_t wanted = std::string::npos;
        while (raw.size() < wanted) {
            ssize_t n = recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) {
                break;
            }
            raw.append(buffer, static_cast<std::size_t>(n));
            std::size_t end = raw.find("\r\n\r\n");
            std::size_t length = raw.find("Content-Length: ");
            if (end != std::string::npos && length != std::string::npos) {
                // The whole request is the headers, the 4 bytes of the blank line and the body.
                // The 16 skips the text "Content-Length: " to reach the number.
                wanted = end + 4 + std::stoul(raw.substr(length + 16));
            }
        }
        const char answer[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}";
        // One less than the array's size, to leave out the terminating zero.
        send(client, answer, sizeof answer - 1, 0);
        close(client);
        return raw;
    }

    int fd;
    int port;
};

// Polls like the frame loop does until the request is done; returns each progress seen.
std::vector<float> PollUntilDone(CurlHttpTransport& transport, const WebRequest& request) {
    std::vector<float> progress;
    // The cap of 20000 rounds, at least 20 seconds, keeps a stuck request from hanging the run.
    // Reaching it is not reported here, so callers check IsDone themselves.
    for (int i = 0; i < 20000 && !request.IsDone(); ++i) {
        transport.Poll();
        // Read after the poll, so the last entry belongs to the finished request. A request that
        // was done beforehand gives an empty list.
        progress.push_back(request.Progress());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return progress;
}
} // namespace

class CurlHttpTransportTest : public ::testing::Test {
  protected:
    void SetUp() override { HttpTransport::SetCurrent(&transport); }
    // Runs before the members are destroyed, so the current transport never points at a dead one.
    void TearDown() override { HttpTransport::SetCurrent(nullptr); }

    std::shared_ptr<WebRequest> Fetch(const std::string& path,
                                      std::size_t limit = WebRequest::kDefaultBodyLimit) {
        auto request = WebRequest::Get(server.Url(path));
        request->SetBodyLimit(limit);
        request->SendWebRequest();
        PollUntilDone(transport, *request);
        EXPECT_TRUE(request->IsDone());
        return request;
    }

    // Declared before the transport and therefore destroyed after it: the client's connections are
    // gone by the time the server stops and joins its thread.
    LoopbackServer server;
    CurlHttpTransport transport;
};

TEST_F(CurlHttpTransportTest, SendsFormsJsonAndHeadersOverTheWire) {
    WebForm form;
    form.AddField("email_id", "a+b@school.test");
    form.AddField("pin", "12 34");
    auto post = WebRequest::Post(server.Url("/echo"), form);
    post->SendWebRequest();
    auto json = WebRequest::PostJson(server.Url("/echo"), "{\"a\":1}");
    json->SetRequestHeader("X-API-KEY", "tok-1");
    json->SendWebRequest();
    auto get = WebRequest::Get(server.Url("/echo"));
    get->SendWebRequest();
    // All three are under way together. Each poll serves the whole transport, so the later waits
    // may find their request already done.
    PollUntilDone(transport, *post);
    PollUntilDone(transport, *json);
    PollUntilDone(transport, *get);

    // Form encoding at work: the plus sign becomes %2B, the at sign %40 and the space a plus.
    EXPECT_EQ(post->Text(),
              "POST\napplication/x-www-form-urlencoded\nno key\nemail_id=a%2Bb%40school.test&pin=12+34");
    EXPECT_EQ(json->Text(), "POST\napplication/json\nkey=tok-1\n{\"a\":1}");
    EXPECT_EQ(get->Text(), "GET\n\nno key\n");
    for (const auto* request : {post.get(), json.get(), get.get()}) {
        EXPECT_EQ(request->ResponseCode(), 200);
        EXPECT_EQ(request->Error(), "");
    }
    // The requests are still held here, so finishing alone must release their transfers.
    EXPECT_EQ(transport.ActiveTransfers(), 0u);
}

TEST_F(CurlHttpTransportTest, SendsExactlyTheHeadersGivenEvenEmptyOnes) {
    RawListener listener;
    std::string raw;
    std::thread serve([&] { raw = listener.ServeOnce(); });
    auto request = WebRequest::PostJson("http://127.0.0.1:" + std::to_string(listener.port) + "/api/x", "{}");
    // libcurl takes a header line with nothing after its colon as an order to drop that header, so
    // an empty value needs special handling to be sent at all.
    request->SetRequestHeader("X-API-KEY", "");
    request->SetRequestHeader("X-Trace", "a b");
    request->SendWebRequest();
    PollUntilDone(transport, *request);
    // The join comes before the first look at the captured text, which the other thread writes.
    serve.join();

    EXPECT_EQ(raw.rfind("POST /api/x HTTP/1.1\r\n", 0), 0u) << raw;
    std::size_t type = raw.find("\r\nContent-Type: application/json\r\n");
    std::size_t key = raw.find("\r\nX-API-KEY:\r\n");
    std::size_t trace = raw.find("\r\nX-Trace: a b\r\n");
    EXPECT_NE(type, std::string::npos) << raw;
    EXPECT_NE(key, std::string::npos) << raw;
    EXPECT_NE(trace, std::string::npos) << raw;
    EXPECT_TRUE(type < key && key < trace) << raw;
    // libcurl can add an Expect header to a post and then hold the body back for a go-ahead, which
    // this listener would not give.
    EXPECT_EQ(raw.find("Expect:"), std::string::npos) << raw;
    // The last 6 bytes are the blank line and the two-byte body, so nothing follows it.
    EXPECT_EQ(raw.substr(raw.size() - 6), "\r\n\r\n{}");
    EXPECT_EQ(request->ResponseCode(), 200);
}

TEST_F(CurlHttpTransportTest, AClosedPortIsANetworkError) {
    int closedPort;
    {
        // The probe obtains a free port and closes it at the end of the scope, which leaves a
        // number that nobody listens on.
        RawListener probe;
        closedPort = probe.port;
    }
    auto request = WebRequest::Get("http://127.0.0.1:" + std::to_string(closedPort) + "/api/version/");
    request->SendWebRequest();
    PollUntilDone(transport, *request);
    EXPECT_TRUE(request->IsNetworkError());
    EXPECT_FALSE(request->IsHttpError());
    // The first letter is left out so that either case matches.
    EXPECT_NE(request->Error().find("onnect"), std::string::npos) << request->Error();
    EXPECT_EQ(request->Text(), "");
    EXPECT_TRUE(JsonNode::Parse(request->Text()).IsNull());
}

TEST_F(CurlHttpTransportTest, AServerThatNeverAnswersEndsAsANetworkError) {
    // The listener's backlog takes the connection; nobody ever reads the request or answers.
    RawListener silent;
    const std::string url = "http://127.0.0.1:" + std::to_string(silent.port) + "/api/login/";
    auto call = WebRequest::Get(url);
    call->SetTimeLimit(std::chrono::milliseconds(300));
    call->SendWebRequest();
    // The 5 seconds allowed below are far above the 300 ms limit, to suit a slow machine, yet well
    // short of the polling cap.
    const auto started = std::chrono::steady_clock::now();
    PollUntilDone(transport, *call);
    EXPECT_TRUE(call->IsNetworkError());
    EXPECT_NE(call->Error().find("timed out"), std::string::npos) << call->Error();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));

    // A call that sets no limit of its own has the transport's.
    CurlHttpTransport::Limits shortCalls;
    shortCalls.call = std::chrono::milliseconds(300);
    CurlHttpTransport hurried(shortCalls);
    auto unlimited = WebRequest::Get(url);
    // A request goes to the transport that is current when it is sent. The switch therefore lasts
    // for the send alone, and the polling then names the other transport directly.
    HttpTransport::SetCurrent(&hurried);
    unlimited->SendWebRequest();
    HttpTransport::SetCurrent(&transport);
    PollUntilDone(hurried, *unlimited);
    EXPECT_TRUE(unlimited->IsNetworkError());
    EXPECT_NE(unlimited->Error().find("timed out"), std::string::npos) << unlimited->Error();

    // A download without a time limit of its own still ends once nothing arrives for the
    // transport's low-speed time.
    CurlHttpTransport impatient(
        CurlHttpTransport::Limits{std::chrono::milliseconds(2000), 1, std::chrono::seconds(1)});
    auto download = WebRequest::Get(url);
    // Zero turns the request's time limit off, so the low-speed rule has to end the wait. The
    // error text tells the two apart: "too slow" here, "timed out" above.
    download->SetTimeLimit(std::chrono::milliseconds::zero());
    HttpTransport::SetCurrent(&impatient);
    download->SendWebRequest();
    HttpTransport::SetCurrent(&transport);
    PollUntilDone(impatient, *download);
    EXPECT_TRUE(download->IsNetworkError());
    EXPECT_NE(download->Error().find("too slow"), std::string::npos) << download->Error();
}

TEST_F(CurlHttpTransportTest, ErrorStatusesAreHttpErrorsWithTheirBody) {
    auto missing = Fetch("/missing");
    // The two kinds of error exclude each other: an answer that arrived is not a network error,
    // whatever its status. The error text is then the status line, and the body stays readable.
    EXPECT_FALSE(missing->IsNetworkError());
    EXPECT_TRUE(missing->IsHttpError());
    EXPECT_EQ(missing->ResponseCode(), 404);
    EXPECT_EQ(missing->Error(), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(missing->Text(), "{\"errors\":[\"Not here\"]}");

    auto broken = Fetch("/broken");
    EXPECT_TRUE(broken->IsHttpError());
    EXPECT_EQ(broken->ResponseCode(), 500);
    EXPECT_EQ(broken->Error(), "HTTP/1.1 500 Internal Server Error");
}

TEST_F(CurlHttpTransportTest, ABodyThatIsNotJsonArrivesAndParsesAsNull) {
    auto request = Fetch("/html");
    // A page in place of the expected JSON is a success to the transport. The caller finds out
    // when the parse gives null.
    EXPECT_FALSE(request->IsNetworkError());
    EXPECT_FALSE(request->IsHttpError());
    EXPECT_EQ(request->Text(), "<html>captive portal</html>");
    EXPECT_TRUE(JsonNode::Parse(request->Text()).IsNull());
}

TEST_F(CurlHttpTransportTest, BodiesOverTheLimitFail) {
    for (const char* path : {"/big", "/big-chunked"}) {
        SCOPED_TRACE(path);
        auto request = Fetch(path, 1000);
        EXPECT_TRUE(request->IsNetworkError());
        // Going over the limit counts as a network error and drops the bytes received so far, but
        // the status code that had already arrived is kept.
        EXPECT_EQ(request->Error(), "Response body is larger than the limit of 1000 bytes");
        EXPECT_EQ(request->Text(), "");
        EXPECT_EQ(request->ResponseCode(), 200);
    }
    // The limit is inclusive: 4096 bytes pass a limit of 4096.
    EXPECT_EQ(Fetch("/big", 4096)->Text().size(), 4096u);
}

TEST_F(CurlHttpTransportTest, ASlowBodyReportsRisingProgress) {
    auto request = WebRequest::Get(server.Url("/slow"));
    request->SendWebRequest();
    std::vector<float> progress = PollUntilDone(transport, *request);
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(request->Text().size(), LoopbackServer::kSlowSize);
    EXPECT_TRUE(JsonNode::Parse(request->Text()).IsString());

    std::vector<float> between;
    for (float p : progress) {
        // Keeps the values strictly between start and end, and takes a run of equal readings once.
        if (p > 0.0f && p < 1.0f && (between.empty() || p != between.back())) {
            between.push_back(p);
        }
    }
    // Ten parts could show up to nine steps in between; asking for three leaves room for parts
    // that arrive within one poll.
    EXPECT_GE(between.size(), 3u) << "progress should be seen rising part way";
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 1.0f);
}

TEST_F(CurlHttpTransportTest, ADroppedRequestIsAbandoned) {
    auto request = WebRequest::Get(server.Url("/slow"));
    request->SendWebRequest();
    transport.Poll();
    EXPECT_EQ(transport.ActiveTransfers(), 1u);
    // Letting go of the request is all it takes to cancel it. The next poll clears the transfer
    // away, though the server is still sending.
    request.reset();
    transport.Poll();
    EXPECT_EQ(transport.ActiveTransfers(), 0u);
}

TEST_F(CurlHttpTransportTest, PlainHttpGoesToLoopbackOnly) {
    // Plain http is fine for the whole 127 block, localhost in any case and the IPv6 loopback
    // address. Over https the host does not matter.
    const char* allowed[] = {"http://127.0.0.1:8765/api/version/",
                             "http://127.4.5.6/",
                             "http://localhost:1/",
                             "http://LOCALHOST/",
                             "http://[::1]:8765/",
                             "https://content.example.org/api/",
                             "https://10.0.0.1/"};
    for (const char* url : allowed) {
        EXPECT_EQ(CurlHttpTransport::RefusalReason(url), "") << url;
    }
    // Includes hosts that merely begin like a loopback one, so a prefix comparison would not do.
    // Other schemes are refused even for a loopback address, and so is text that is no address at
    // all.
    const char* refused[] = {"http://content.example.org/api/version/",
                             "http://10.0.0.1/",
                             "http://128.0.0.1/",
                             "http://localhost.example.org/",
                             "http://127.0.0.1.example.org/",
                             "http://[::2]/",
                             "file:///etc/passwd",
                             "ftp://127.0.0.1/",
                             "not an address",
                             ""};
    for (const char* url : refused) {
        EXPECT_NE(CurlHttpTransport::RefusalReason(url), "") << url;
    }
    EXPECT_EQ(
        CurlHttpTransport::RefusalReason("http://content.example.org/api/version/"),
        "Refused plain http to content.example.org: only loopback addresses may be reached without https");

    auto request = WebRequest::Get("http://content.example.org/api/version/");
    request->SendWebRequest();
    // Done straight after the send, without a poll: the refusal comes before any transfer is
    // created.
    EXPECT_TRUE(request->IsDone());
    EXPECT_TRUE(request->IsNetworkError());
    EXPECT_EQ(request->Error(), CurlHttpTransport::RefusalReason("http://content.example.org/api/version/"));
    EXPECT_EQ(transport.ActiveTransfers(), 0u);
}

namespace {
// A fresh folder for download files, removed with everything in it.
struct DownloadFolder {
    DownloadFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "arclass-http-XXXXXX").string();
        // mkdtemp creates the folder and writes its unique name over the X's, so it needs the
        // string's own writable buffer.
        path = mkdtemp(pattern.data());
    }
    ~DownloadFolder() {
        // With an error code passed in, a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::uint32_t Crc(const std::string& bytes) {
    // zlib's checksum starts from 0 and runs over the whole body at once, independently of the
    // pieces in which the transport received it.
    return static_cast<std::uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}
} // namespace

TEST_F(CurlHttpTransportTest, ADownloadFileHoldsTheBodyAndItsCrc) {
    DownloadFolder folder;
    // The bodies shrink from 3145745 to 8192 to 4096 bytes and share one file name, so leftovers
    // of a longer earlier download would show up in the comparison.
    const std::pair<const char*, std::string> cases[] = {
        {"/large", LoopbackServer::LargeBody()},
        {"/big-chunked", std::string(8192, 'c')},
        {"/big", std::string(4096, 'b')},
    };
    for (const auto& [path, body] : cases) {
        SCOPED_TRACE(path);
        const std::filesystem::path file = folder.path / "body.part";
        auto request = WebRequest::Get(server.Url(path));
        request->SetDownloadFile(file);
        // Exactly the body's size, the largest body that must still pass.
        request->SetBodyLimit(body.size());
        request->SendWebRequest();
        PollUntilDone(transport, *request);
        ASSERT_TRUE(request->IsDone());
        EXPECT_FALSE(request->IsNetworkError()) << request->Error();
        EXPECT_EQ(request->ResponseCode(), 200);
        // The bytes go to the file instead of the request's text.
        EXPECT_EQ(request->Text(), "");
        EXPECT_EQ(request->DownloadedCrc32(), Crc(body));
        // Compared inside a plain truth check, so a failure does not print megabytes of binary
        // data.
        EXPECT_TRUE(FileBytes(file) == body) << "the file differs from the body";
        EXPECT_EQ(request->Progress(), 1.0f);
    }
}

// A failure of any kind leaves no file behind.
TEST_F(CurlHttpTransportTest, AFailedDownloadLeavesNoFile) {
    DownloadFolder folder;
    struct Case {
        const char* path;
        std::size_t limit;
        bool httpError;
        std::string errorPart;
    };
    // One case each for a connection cut half way, a limit missed by a single byte, a limit passed
    // without an announced length, and an error status whose body did arrive in full.
    const Case cases[] = {
        {"/cut", WebRequest::kDefaultBodyLimit, false, "transfer closed"},
        {"/large", LoopbackServer::LargeBody().size() - 1, false,
         "larger than the limit of " + std::to_string(LoopbackServer::LargeBody().size() - 1)},
        {"/big-chunked", 1000, false, "larger than the limit of 1000 bytes"},
        {"/missing", WebRequest::kDefaultBodyLimit, true, "404"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::filesystem::path file = folder.path / "body.part";
        auto request = WebRequest::Get(server.Url(c.path));
        request->SetDownloadFile(file);
        request->SetBodyLimit(c.limit);
        request->SendWebRequest();
        PollUntilDone(transport, *request);
        ASSERT_TRUE(request->IsDone());
        // Each case is exactly one of the two kinds of error, so a single flag settles both
        // checks.
        EXPECT_EQ(request->IsNetworkError(), !c.httpError);
        EXPECT_EQ(request->IsHttpError(), c.httpError);
        EXPECT_NE(request->Error().find(c.errorPart), std::string::npos) << request->Error();
        EXPECT_FALSE(std::filesystem::exists(file));
    }
}

TEST_F(CurlHttpTransportTest, AnUnwritableDownloadFileIsANetworkError) {
    auto request = WebRequest::Get(server.Url("/big"));
    // The folder does not exist, so the file cannot be opened. The message is expected to name the
    // file without its folder.
    request->SetDownloadFile("/nonexistent-folder/body.part");
    request->SendWebRequest();
    PollUntilDone(transport, *request);
    ASSERT_TRUE(request->IsDone());
    EXPECT_TRUE(request->IsNetworkError());
    EXPECT_NE(request->Error().find("cannot create the download file body.part"), std::string::npos)
        << request->Error();
}

TEST_F(CurlHttpTransportTest, ADroppedDownloadRemovesItsFile) {
    DownloadFolder folder;
    const std::filesystem::path file = folder.path / "body.part";
    auto request = WebRequest::Get(server.Url("/slow"));
    request->SetDownloadFile(file);
    request->SendWebRequest();
    // Polls until the first sign of the file, for 5000 rounds at most. The slow body takes about
    // 300 ms, which leaves time to drop the request in the middle.
    for (int i = 0; i < 5000 && !std::filesystem::exists(file); ++i) {
        transport.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(std::filesystem::exists(file));
    // Had the download already finished, the rest would not test dropping a running one.
    ASSERT_FALSE(request->IsDone());
    request.reset();
    // Checked before the next poll: the file goes with the request itself, while the transfer is
    // cleared by the poll that follows.
    EXPECT_FALSE(std::filesystem::exists(file));
    transport.Poll();
    EXPECT_EQ(transport.ActiveTransfers(), 0u);
}
