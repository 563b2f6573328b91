// A bundle download cut by ending the program continues in the next run with a Range request.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/bundles/BundleWriter.h"
#include "platform/bundles/ZipArchive.h"
#include "tests/e2e/DemoServerFixture.h"
#include "tests/e2e/E2EProcess.h"
#include "tests/e2e/LoopbackSocket.h"

namespace fs = std::filesystem;

namespace {

const std::string kModule = "Canvas/CataloguePanel/Rows/Content/Biology/Items/Plant Cell";
const std::string kBundlePath = "/content/bundles/plant_cell.zip";

// A loopback relay to the content server that passes bundle answers on slowly (2 KiB every 50 ms),
// so that a test can end the program in the middle of one, and counts the bytes of those answers.
class ThrottlingRelay {
  public:
    ThrottlingRelay() {
        listener_ = ListenOnLoopback(port);
        accepting_ = std::thread([this] { Accept(); });
    }
    ~ThrottlingRelay() {
        stop_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        accepting_.join();
        ::close(listener_);
        std::lock_guard lock(mutex_);
        for (std::thread& t : connections_)
            t.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

    int port = 0;
    std::atomic<int> target{0};
    std::atomic<std::size_t> bundleBytes{0};

  private:
    void Accept() {
        for (;;) {
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0 || stop_) {
                if (client >= 0)
                    ::close(client);
                return;
            }
            std::lock_guard lock(mutex_);
            connections_.emplace_back([this, client] { Relay(client); });
        }
    }
    void Relay(int client) {
        const int server = ConnectToLoopback(target.load());
        bool bundle = false;
        if (server >= 0) {
            std::vector<char> buffer(64 * 1024);
            pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
            while (!stop_) {
                if (::poll(fds, 2, 100) < 0)
                    break;
                if (fds[0].revents) {
                    const ssize_t n = ::recv(client, buffer.data(), buffer.size(), 0);
                    if (n <= 0 || ::send(server, buffer.data(), static_cast<size_t>(n), MSG_NOSIGNAL) != n)
                        break;
                    const std::string head(buffer.data(), static_cast<size_t>(n));
                    if (head.starts_with("GET ") || head.starts_with("POST "))
                        bundle = head.find(kBundlePath) != std::string::npos;
                }
                if (fds[1].revents) {
                    const ssize_t n = ::recv(server, buffer.data(), bundle ? 2048 : buffer.size(), 0);
                    if (n <= 0 || ::send(client, buffer.data(), static_cast<size_t>(n), MSG_NOSIGNAL) != n)
                        break;
                    if (bundle) {
                        bundleBytes += static_cast<size_t>(n);
                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    }
                }
            }
            ::close(server);
        }
        ::close(client);
    }

    int listener_ = -1;
    std::atomic<bool> stop_{false};
    std::thread accepting_;
    std::mutex mutex_;
    std::vector<std::thread> connections_;
};

std::vector<std::string> LaunchPlantCell() {
    return {Until("Canvas/initialLoadingPanel", R"("active":false)", 30),
            Until(kModule, R"("active":true)", 10),
            Click(kModule),
            Until("Canvas/contentDescriptionPopup/Card/launchGO", R"("active":true)", 5),
            Click("Canvas/contentDescriptionPopup/Card/launchGO"),
            R"({"cmd":"until","scene":"GamePlayNormalMode","timeout":20})"};
}

class BundleResumeE2E : public DemoServerFixture {
  protected:
    BundleResumeE2E() : DemoServerFixture("bundle_resume") {}

    // Bundle addresses in the catalogue lead through the relay; the API goes straight to the server.
    std::vector<std::string> ExtraServerArgs() override { return {"--public-url", relay.Url()}; }
    void SetUp() override {
        DemoServerFixture::SetUp();
        relay.target = port;
    }
    fs::path CacheFolder() const { return dir / "data" / "BundleCache"; }
    // Size of the temporary download file, 0 while there is none.
    std::uintmax_t PartSize() const {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(CacheFolder(), ec))
            if (entry.path().extension() == ".part")
                return fs::file_size(entry.path(), ec);
        return 0;
    }
    std::string CachedBundle() const {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(CacheFolder(), ec))
            if (entry.path().extension() == ".bundle")
                return E2EProcess::ReadFile(entry.path().string());
        return "";
    }
    bool StartApp(E2EProcess& app, const std::vector<std::string>& commands, const std::string& run) {
        std::ofstream script(Path(run + ".jsonl"));
        for (const std::string& c : commands)
            script << c << "\n";
        script.close();
        return app.Start({kBin + "/arclass", "--headless", "--script", Path(run + ".jsonl"), "--data-dir",
                          Path("data"), "--server", ServerUrl()},
                         Path(run + ".out"), Path(run + ".err"));
    }

    // First run: sign in, choose the class, open the module; ended while its bundle arrives. The
    // size of the part it left.
    std::uintmax_t CutFirstRun() {
        EXPECT_NE(relay.port, 0);
        {
            E2EProcess app;
            const bool started = StartApp(
                app,
                Steps({PastTheHelpVideoSteps(),
                       SignInSteps(),
                       {Until("Canvas/initialLoadingPanel", R"("active":false)", 30),
                        Until("Canvas/ClassStrip/Classes/ClassTemplate", R"("active":true)", 10),
                        Click("Canvas/ClassStrip/Classes/ClassTemplate"), R"({"cmd":"wait","seconds":1})"},
                       LaunchPlantCell(),
                       {Until("Canvas/CautionPanel", R"("active":true)", 2),
                        Click("Canvas/CautionPanel/Card/OK"),
                        Until("ContentParent/PlantCell", R"("active":true)", 120)}}),
                "first");
            EXPECT_TRUE(started);
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            while (started && PartSize() < 8000 && std::chrono::steady_clock::now() < end &&
                   app.Wait(0) == -1)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            app.Stop();
        }
        return PartSize();
    }
    // Second run: signed in and the class kept; the same module again, shown. The download's
    // percentage as the game-play scene's first frames show it.
    std::string SecondRun() {
        std::vector<std::string> second = LaunchPlantCell();
        const size_t shownAt = second.size();
        second.push_back(Dump("Canvas/Progress/Percent"));
        second.push_back(Until("ContentParent/PlantCell", R"("active":true)", 120));
        E2EProcess app;
        EXPECT_TRUE(StartApp(app, second, "second"));
        EXPECT_EQ(app.Wait(180), 0) << E2EProcess::ReadFile(Path("second.err"));
        std::istringstream lines(E2EProcess::ReadFile(Path("second.out")));
        std::size_t answered = 0;
        std::string shown;
        for (std::string line; std::getline(lines, line); ++answered) {
            const JsonNode answer = JsonNode::Parse(line);
            EXPECT_TRUE(answer["ok"].AsBool()) << second[answered] << " -> " << line;
            if (answered == shownAt && answer["objects"][0]["active"].AsBool())
                shown = answer["objects"][0]["text"].AsString();
        }
        EXPECT_EQ(answered, second.size());
        return shown;
    }

    ThrottlingRelay relay;
};

} // namespace

TEST_F(BundleResumeE2E, ADownloadCutByEndingTheProgramContinuesInTheNextRunWithTheRightBytes) {
    const std::string served = E2EProcess::ReadFile(kSource + "/server/demo" + kBundlePath);
    ASSERT_GT(served.size(), 20000u);
    const std::uintmax_t left = CutFirstRun();
    ASSERT_GE(left, 8000u) << E2EProcess::ReadFile(Path("first.err"));
    ASSERT_LT(left, served.size());
    EXPECT_EQ(CachedBundle(), "") << "a cut download is never cached";

    // Second run: signed in and the class kept; the same module again.
    relay.bundleBytes = 0;
    const std::string shown = SecondRun();
    // Before the server's answer reaches it, the scene already shows the part held, never less.
    EXPECT_GE(std::atoi(shown.c_str()), static_cast<int>(left * 100 / served.size())) << "shown: " << shown;
    EXPECT_TRUE(shown.ends_with("%")) << shown;
    EXPECT_EQ(CachedBundle(), served);
    EXPECT_EQ(PartSize(), 0u);
    EXPECT_NE(E2EProcess::ReadFile(Path("second.err"))
                  .find("Bundle transfer continues from the " + std::to_string(left) + " bytes"),
              std::string::npos);
    // Only the rest travelled: the body after the part, and the answer's header lines.
    EXPECT_GT(relay.bundleBytes.load(), served.size() - left);
    EXPECT_LT(relay.bundleBytes.load(), served.size() - left + 1024);
    // The server's access log says the same: the second answer is the rest, and partial.
    EXPECT_NE(E2EProcess::ReadFile(Path("server.err"))
                  .find(" GET " + kBundlePath + " 206 " + std::to_string(served.size() - left) + "\n"),
              std::string::npos)
        << E2EProcess::ReadFile(Path("server.err"));
}

// The same address and version, other bytes: a module republished between the runs.
class BundleChangedE2E : public BundleResumeE2E {
  protected:
    std::string PrepareContent() override {
        fs::copy(kSource + "/server/demo/content", dir / "content", fs::copy_options::recursive);
        return (dir / "content").string();
    }
    // The same files in another order: every byte after the first entry moves.
    std::string Republish() {
        const std::string path =
            (dir / "content").string() + kBundlePath.substr(std::string("/content").size());
        std::string error;
        std::unique_ptr<ZipArchive> archive = ZipArchive::Open(path, error);
        EXPECT_NE(archive, nullptr) << error;
        if (!archive)
            return "";
        std::vector<std::string> names = archive->EntryNames();
        std::reverse(names.begin() + 1, names.end());
        BundleWriter writer;
        for (const std::string& name : names) {
            std::string bytes;
            EXPECT_TRUE(archive->Read(name, 1u << 26, bytes, error)) << error;
            writer.Add(name, std::move(bytes));
        }
        EXPECT_TRUE(writer.Write(path, error)) << error;
        return E2EProcess::ReadFile(path);
    }
};

TEST_F(BundleChangedE2E, ABundleChangedOnTheServerBetweenTheRunsComesWhole) {
    const std::uintmax_t left = CutFirstRun();
    ASSERT_GE(left, 8000u) << E2EProcess::ReadFile(Path("first.err"));
    const std::string served = Republish();
    ASSERT_GT(served.size(), left);

    relay.bundleBytes = 0;
    SecondRun();
    EXPECT_EQ(CachedBundle(), served);
    EXPECT_EQ(PartSize(), 0u);
    // Asked for the rest only if unchanged, the server sent the whole new file at once: no partial
    // answer spliced onto the old bytes, and no second download after a failed check.
    EXPECT_GE(relay.bundleBytes.load(), served.size());
    const std::string log = E2EProcess::ReadFile(Path("server.err"));
    EXPECT_EQ(log.find(" GET " + kBundlePath + " 206 "), std::string::npos) << log;
    EXPECT_NE(log.find(" GET " + kBundlePath + " 200 " + std::to_string(served.size()) + "\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(E2EProcess::ReadFile(Path("second.err")).find("continued download was refused"),
              std::string::npos);
}
