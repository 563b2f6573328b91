// What a user meets on the paths that used to leave them stuck: a slow download, a server
// that is down at start-up, a rating without stars.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/json/JsonNode.h"
#include "tests/e2e/DemoServerFixture.h"
#include "tests/e2e/E2EProcess.h"
#include "tests/e2e/LoopbackSocket.h"

namespace {

const std::string kModule = "Canvas/CataloguePanel/Rows/Content/Space/Items/Solar System";

// A loopback relay in front of the server that slows the answers of connections that ask
// for a bundle to `bytesPerTick` every 50 ms, so a download lasts long enough to be seen.
class ThrottlingProxy {
  public:
    // The listener is open and the port known before the accepting thread starts, so a test can
    // use the port as soon as the object exists. The upstream server need not run yet: it is
    // contacted only when a client connects.
    ThrottlingProxy(int upstreamPort, std::size_t bytesPerTick)
        : upstream_(upstreamPort), rate_(bytesPerTick) {
        listener_ = ListenOnLoopback(port);
        accepter_ = std::thread([this] { Accept(); });
    }
    // The flag goes up first so that relays leave at their next loop check, and shutting the
    // listener down wakes an accept that is still blocked.
    ~ThrottlingProxy() {
        stop_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        // The accepting thread is the one that adds to relays_, so it must have ended before the
        // list is walked.
        accepter_.join();
        for (std::thread& t : relays_)
            t.join();
    }
    // Set while the listener is opened. Tests build the relay's address from it.
    int port = 0;

  private:
    // Gives each connection its own thread, so a slowed download does not hold up other requests.
    // Finished threads stay in the list until the destructor joins them. A failed accept ends the
    // loop, which is also how shutdown gets out of it.
    void Accept() {
        while (!stop_) {
            int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0)
                return;
            relays_.emplace_back([this, client] { Relay(client); });
        }
    }
    // Carries both directions of one connection on one thread and owns both sockets. When either
    // side closes or fails, the loop ends and both are closed.
    void Relay(int client) {
        const int server = ConnectToLoopback(upstream_);
        // With no server behind the relay, the client sees its connection closed at once.
        if (server < 0) {
            ::close(client);
            return;
        }
        // Belongs to this connection and is never reset: once a bundle has been asked for, later
        // answers on the same connection are slowed too.
        bool slow = false;
        std::vector<char> buffer(64 * 1024);
        pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        while (!stop_) {
            // The 100 ms limit makes an idle connection look at stop_ again. On a timeout no
            // events are set and both branches are skipped.
            if (::poll(fds, 2, 100) < 0)
                break;
            // A hang-up is handled like data: the read then returns what is left, or 0, and 0 ends
            // the loop.
            if (fds[0].revents & (POLLIN | POLLHUP)) {
                ssize_t n = ::recv(client, buffer.data(), buffer.size(), 0);
                if (n <= 0)
                    break;
                slow = slow || std::string(buffer.data(), n).find("/content/bundles/") != std::string::npos;
                ::send(server, buffer.data(), n, MSG_NOSIGNAL);
            }
            if (fds[1].revents & (POLLIN | POLLHUP)) {
                // The slowing is done by reading less, not by storing more: what is not read waits
                // in the socket buffers and in the end holds the server back. At 2048 bytes per 50
                // ms this is at most 40,960 bytes a second, so a bundle of 1 MB would take about
                // 26 s.
                ssize_t n = ::recv(server, buffer.data(), slow ? rate_ : buffer.size(), 0);
                if (n <= 0)
                    break;
                ::send(client, buffer.data(), n, MSG_NOSIGNAL);
                // Ordinary answers skip the pause, so sign-in and the catalogue keep their normal
                // speed.
                if (slow)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        ::close(server);
        ::close(client);
    }

    int upstream_;
    std::size_t rate_;
    int listener_ = -1;
    // Atomic because the destructor writes it while the accepting thread and the relays read it.
    std::atomic<bool> stop_{false};
    std::thread accepter_;
    std::vector<std::thread> relays_;
};

// The headless app driven one command at a time through a named pipe, so that the test
// can change the world (start the server) between two commands.
class LiveApp {
  public:
    LiveApp(std::string fifo, std::string out, std::string err)
        : fifo_(std::move(fifo)), out_(std::move(out)), err_(std::move(err)) {}
    // The order matters: the pipe has to exist before the app is told to read from it, and a pipe
    // left at that path would make mkfifo fail, hence the unlink. False means that a step failed
    // and no command can be sent.
    bool Start(const std::string& bin, const std::string& dataDir, const std::string& serverUrl) {
        ::unlink(fifo_.c_str());
        if (::mkfifo(fifo_.c_str(), 0600) != 0)
            return false;
        if (!app_.Start({bin, "--headless", "--script", fifo_, "--data-dir", dataDir, "--server", serverUrl},
                        out_, err_))
            return false;
        // Opening a pipe for writing blocks until somebody opens it for reading, so this line also
        // waits for the app to reach its script.
        writer_ = ::open(fifo_.c_str(), O_WRONLY);
        return writer_ >= 0;
    }
    // Closing the pipe comes first, because it gives the app the end of its script. The app then
    // has a while to end by itself before it is stopped. This also runs when a failed assertion
    // leaves the test early.
    ~LiveApp() {
        if (writer_ >= 0)
            ::close(writer_);
        app_.Wait(10);
        app_.Stop();
    }
    // Sends one command and waits up to `seconds` for its answer.
    JsonNode Send(const std::string& command, double seconds = 60) {
        // The newline ends the command, as the app reads its script line by line.
        const std::string line = command + "\n";
        if (::write(writer_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return JsonNode();
        // Answers carry no number, so they are matched by position: the third command waits until
        // the output has three lines and takes the line at index 2. A command that timed out keeps
        // its place, so its late answer is not taken for the next one's.
        ++sent_;
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            // The output file is read again from the start on each round, which is cheap enough
            // for the few lines of a test.
            std::istringstream lines(E2EProcess::ReadFile(out_));
            std::vector<std::string> all;
            for (std::string l; std::getline(lines, l);)
                all.push_back(l);
            if (all.size() >= sent_)
                return JsonNode::Parse(all[sent_ - 1]);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return JsonNode();
    }
    // What the app has written to its error output so far, for failure messages.
    std::string Errors() const { return E2EProcess::ReadFile(err_); }

  private:
    std::string fifo_, out_, err_;
    E2EProcess app_;
    int writer_ = -1;
    std::size_t sent_ = 0;
};

std::string Touch(int y, const char* phase) {
    return R"({"cmd":"touch","touches":[{"id":0,"x":96,"y":)" + std::to_string(y) + R"(,"phase":")" + phase +
           R"("}]})";
}
// Closes the help video by calling its panel switcher directly, with no tap on the screen.
const std::string kHideHelp =
    R"({"cmd":"call","path":"MenuManager","behaviour":"PanelSwitcher","operation":"Hide","arg":{"path":"Canvas/_helpVideoPanel"}})";

// Builds the steps from a fresh start to the catalogue of a chosen class; nothing runs until the
// caller sends them. The loading panel is waited for before and after signing in, so that no tap
// lands while it is still up.
std::vector<std::string> SignIn(const std::string& email, const std::string& password) {
    return Steps({{Until("Canvas/_helpVideoPanel", R"("active":true)", 1), kHideHelp,
                   Until("Canvas/initialLoadingPanel", R"("active":false)", 120)},
                  SignInSteps(email, password),
                  {Until("Canvas/initialLoadingPanel", R"("active":false)", 120),
                   Until("Canvas/ClassStrip/Classes/ClassTemplate", R"("active":true)", 10),
                   Click("Canvas/ClassStrip/Classes/ClassTemplate"),
                   // The class's catalogue has arrived once its busy indicator goes.
                   Until("Canvas/circularLoaderGO", R"("active":false)", 120)}});
}

// Scrolls the Space row into view and presses the module, up to its description popup.
std::vector<std::string> OpenDescription() {
    // Expects the main menu with the catalogue loaded, as SignIn leaves it. The drag covers 100
    // pixels, from 250 to 350, at the x that Touch fixes.
    std::vector<std::string> steps{Until(kModule, R"("active":true)", 10), Touch(250, "Began"),
                                   Touch(300, "Moved"), Touch(350, "Moved")};
    // The finger rests for 12 steps before it lifts, so the drag does not end in the middle of a
    // movement. With the wait that follows, the rows are at rest when the module is clicked.
    for (int frame = 0; frame < 12; ++frame)
        steps.push_back(Touch(350, "Stationary"));
    for (const std::string& step :
         {Touch(350, "Ended"), std::string(R"({"cmd":"wait","seconds":1})"), Click(kModule),
          Until("Canvas/contentDescriptionPopup/Card/launchGO", R"("active":true)", 5)})
        steps.push_back(step);
    return steps;
}

// Adds one shared check to the demo server fixture; each test gets its own server state and app
// data from there.
class ReachE2E : public DemoServerFixture {
  protected:
    ReachE2E() : DemoServerFixture("reach") {}

    // Called after RunScript, which fills the answers. An app that ended early leaves fewer
    // answers than steps, so the sizes are compared before the two lists are walked side by side.
    // A failing step is reported with its number, its command and its answer.
    void ExpectAllOk(const std::vector<std::string>& script) {
        ASSERT_EQ(answers.size(), script.size()) << AppErrors();
        for (size_t i = 0; i < answers.size(); ++i)
            EXPECT_TRUE(answers[i]["ok"].AsBool())
                << i << ": " << script[i] << " -> " << answers[i].ToJsonText();
    }
};

} // namespace

// The download is slowed so that one dump can catch the progress display between its appearance
// and 100%.
TEST_F(ReachE2E, ASlowDownloadShowsTheWholeProgressDisplay) {
    // The server again, behind the relay: the catalogue's bundle addresses name the relay.
    server.Stop();
    // The order below follows from the addresses: the relay needs the server's future port, and
    // the server needs the relay's port for its public address, so the port is picked first, then
    // the relay is made, then the server started.
    const int upstream = E2EProcess::FreeLoopbackPort();
    ThrottlingProxy proxy(upstream, 2048);
    const std::string relayUrl = "http://127.0.0.1:" + std::to_string(proxy.port) + "/";
    ASSERT_TRUE(server.Start({kBin + "/arclass-server", "--demo", "--port", std::to_string(upstream), "--db",
                              Path("slow.db"), "--content", kSource + "/server/demo/content", "--public-url",
                              relayUrl},
                             Path("server.out"), Path("server.err")));
    ASSERT_TRUE(E2EProcess::WaitForPort(upstream, 20));
    // Changed only after the wait on the real port. From here on the fixture's port is the
    // relay's, so the app's own requests pass through it too.
    port = proxy.port;

    std::vector<std::string> script = SignIn("student@arclass.demo", "Student123");
    for (const std::string& step : OpenDescription())
        script.push_back(step);
    for (const std::string& step :
         {Click("Canvas/contentDescriptionPopup/Card/launchGO"),
          std::string(R"({"cmd":"until","scene":"GamePlayNormalMode","timeout":20})"),
          Until("Canvas/CautionPanel", R"("active":true)", 2), Click("Canvas/CautionPanel/Card/OK"),
          Until("Canvas/Progress", R"("active":true)", 5)})
        script.push_back(step);
    // Taken before the dump is added, so it is the index of the dump in the script and therefore
    // of its answer.
    const size_t midAt = script.size();
    script.push_back(Dump("Canvas/Progress"));
    // These come after the dump: the download has to finish, the model has to appear and the
    // display has to go away again.
    for (const std::string& step : {Until("Canvas/Progress/Percent", R"("text":"100%")", 60),
                                    Until("ContentParent/SolarSystem", R"("active":true)", 20),
                                    Until("Canvas/Progress", R"("active":false)", 2)})
        script.push_back(step);

    // More time than the other tests get, because of the slowed download.
    ASSERT_EQ(RunScript(script, 240), 0) << AppErrors();
    ExpectAllOk(script);
    // Half-way through the download the bar, its fill and the percentage are on screen.
    JsonNode progress = answers[midAt]["objects"];
    ASSERT_FALSE(progress.IsNull());
    EXPECT_TRUE(progress[0]["active"].AsBool());
    for (const char* part : {"Track", "Fill", "Percent"})
        EXPECT_TRUE(FindIn(progress, part)["active"].AsBool()) << part;
    // Shows that the dump really fell within the download; without it a fast download could pass
    // the checks above.
    EXPECT_NE(FindIn(progress, "Percent")["text"].AsString(), "100%") << "the download was not slowed";
}

// The server has to start in the middle of the session, so the commands go one by one through
// LiveApp and not as a finished script.
TEST_F(ReachE2E, ServerDownAtStartThenTryAgainShowsTheCatalogue) {
    server.Stop();
    // Makes sure nothing answers on the port any more; otherwise the app could still load its
    // catalogue and no retry button would show.
    ASSERT_TRUE(E2EProcess::WaitForPort(port, 0.2) == false);
    LiveApp app(Path("script.fifo"), Path("app.out"), Path("app.err"));
    ASSERT_TRUE(app.Start(kBin + "/arclass", Path("data"), ServerUrl()));

    EXPECT_TRUE(app.Send(Until("Canvas/_helpVideoPanel", R"("active":true)", 1))["ok"].AsBool());
    EXPECT_TRUE(app.Send(kHideHelp)["ok"].AsBool());
    // Fatal when it fails, since the rest of the test starts from this error screen.
    JsonNode failed = app.Send(Until("Canvas/initialLoadingPanel/RetryButton", R"("active":true)", 120));
    ASSERT_TRUE(failed["ok"].AsBool()) << failed.ToJsonText() << app.Errors();
    EXPECT_TRUE(app.Send(Until("Canvas/initialLoadingPanel/MessageText",
                               R"("text":"Network error! Please check your internet connection.")", 1))["ok"]
                    .AsBool());
    // The rest of the menu stays in reach: the profile button opens the sign-in form.
    EXPECT_TRUE(app.Send(Click("Canvas/TopBar/displayProfile"))["ok"].AsBool());
    EXPECT_TRUE(app.Send(Until("Canvas/signin_form", R"("active":true)", 1))["ok"].AsBool());
    EXPECT_TRUE(app.Send(Click("Canvas/signin_form/Card/CloseButton"))["ok"].AsBool());
    EXPECT_TRUE(app.Send(Until("Canvas/signin_form", R"("active":false)", 1))["ok"].AsBool());

    // The same port as before, because the running app keeps the address it was started with. The
    // new log names leave the first server's logs in place.
    ASSERT_TRUE(server.Start({kBin + "/arclass-server", "--demo", "--port", std::to_string(port), "--db",
                              Path("demo.db"), "--content", kSource + "/server/demo/content"},
                             Path("server2.out"), Path("server2.err")));
    // The retry must not be pressed before the server listens, or it would meet the same network
    // error.
    ASSERT_TRUE(E2EProcess::WaitForPort(port, 20));

    JsonNode retry = app.Send(Click("Canvas/initialLoadingPanel/RetryButton"));
    EXPECT_TRUE(retry["ok"].AsBool()) << retry.ToJsonText();
    // The retry button's own answer tells only that the click was carried out; the row appearing
    // shows that the catalogue was loaded.
    JsonNode shown = app.Send(Until("Canvas/CataloguePanel/Rows/Content/Space", R"("active":true)", 120));
    EXPECT_TRUE(shown["ok"].AsBool()) << shown.ToJsonText() << app.Errors();
    EXPECT_TRUE(app.Send(Until("Canvas/initialLoadingPanel", R"("active":false)", 10))["ok"].AsBool());
    EXPECT_TRUE(
        app.Send(Until("Canvas/ClassStrip/Classes/ClassTemplate", R"("active":true)", 10))["ok"].AsBool());
    // The answer is not checked. It lets the app end before the destructor closes the pipe and
    // waits for it.
    app.Send(R"({"cmd":"quit"})", 10);
}

TEST_F(ReachE2E, AZeroStarRatingCannotBeSent) {
    std::vector<std::string> script = SignIn("student@arclass.demo", "Student123");
    for (const std::string& step : OpenDescription())
        script.push_back(step);
    // The first click on Accept is made while the button is disabled. The step itself still has to
    // answer ok; what counts is that after a second the success message is still hidden. Then four
    // stars enable the button and the same click goes through.
    for (const std::string& step :
         {Click("Canvas/contentDescriptionPopup/Card/launchGO"),
          std::string(R"({"cmd":"until","scene":"GamePlayNormalMode","timeout":20})"),
          Until("Canvas/CautionPanel", R"("active":true)", 2), Click("Canvas/CautionPanel/Card/OK"),
          Until("ContentParent/SolarSystem", R"("active":true)", 20), Click("Canvas/Exit"),
          Until("Canvas/RatingPanel", R"("active":true)", 2),
          Until("Canvas/RatingPanel/Card/Accept", R"("interactable":false)", 1),
          Click("Canvas/RatingPanel/Card/Accept"), std::string(R"({"cmd":"wait","seconds":1})"),
          Until("Canvas/RatingPanel/Card/Success", R"("active":false)", 1),
          Click("Canvas/RatingPanel/Card/Stars/Star4"),
          Until("Canvas/RatingPanel/Card/Accept", R"("interactable":true)", 1),
          Click("Canvas/RatingPanel/Card/Accept"),
          Until("Canvas/RatingPanel/Card/Success", R"("active":true)", 20)})
        script.push_back(step);

    ASSERT_EQ(RunScript(script, 180), 0) << AppErrors();
    ExpectAllOk(script);
    // One rating reached the server: the one with four stars.
    std::istringstream log(E2EProcess::ReadFile(Path("server.err")));
    int ratings = 0;
    // Adds 1 for a line that holds the request and 0 otherwise. The status is not part of the
    // search, so a rating the server refused would be counted too: a total of 1 means that the
    // disabled button sent nothing at all.
    for (std::string line; std::getline(log, line);)
        ratings += line.find(" POST /api/rating/ ") != std::string::npos;
    EXPECT_EQ(ratings, 1);
}

// One session checks three settings in turn: removing the downloads, clearing the class, and
// choosing a board and class again. The saved preferences are read once after the clearing and
// once after the new choice.
TEST_F(ReachE2E, SettingsClearTheDownloadsAndTheClassAndChangeTheBoard) {
    std::vector<std::string> script = SignIn("student@arclass.demo", "Student123");
    for (const std::string& step : OpenDescription())
        script.push_back(step);
    const std::string settings = "Canvas/SettingsPanel/Card/";
    // The cache then holds the one bundle opened, as the server serves it.
    const std::uintmax_t bundleBytes = std::filesystem::file_size(
        std::filesystem::path(ARCLASS_SOURCE_DIR) / "server/demo/content/bundles/solar_system.zip");
    // Rounds to the nearest KB: 1500 bytes give 2012 / 1024 = 1, and 1600 give 2112 / 1024 = 2.
    // Reading the size from the file keeps the test right when the demo bundle changes.
    const std::string used = "Remove downloads (" + std::to_string((bundleBytes + 512) / 1024) + " KB)";
    // The module is opened first so that there is a download to remove. The text with "(0 B)"
    // needs the raw string delimiter x, because its closing bracket and quote would end a plain
    // raw string too early.
    for (const std::string& step :
         {Click("Canvas/contentDescriptionPopup/Card/launchGO"),
          std::string(R"({"cmd":"until","scene":"GamePlayNormalMode","timeout":20})"),
          Until("Canvas/CautionPanel", R"("active":true)", 2),
          Click("Canvas/CautionPanel/Card/OK"),
          Until("ContentParent/SolarSystem", R"("active":true)", 20),
          std::string(R"({"cmd":"key","name":"Escape"})"),
          std::string(R"({"cmd":"until","scene":"MainMenu","timeout":20})"),
          Until("Canvas/initialLoadingPanel", R"("active":false)", 120),
          Click("Canvas/TopBar/MenuButton"),
          Until("Canvas/SideMenu/SettingsMenuButton", R"("active":true)", 2),
          std::string(R"({"cmd":"wait","seconds":1})"),
          Click("Canvas/SideMenu/SettingsMenuButton"),
          Until("Canvas/SettingsPanel", R"("active":true)", 2),
          Until(settings + "ClearCacheButton/Text", R"("text":")" + used + "\"", 2),
          Click(settings + "ClearCacheButton"),
          Until("Canvas/ClearCachePanel", R"("active":true)", 1),
          Click("Canvas/ClearCachePanel/Card/RemoveButton"),
          Until("Canvas/ClearCachePanel", R"("active":false)", 1),
          Until(settings + "ClearCacheButton/Text", R"x("text":"Remove downloads (0 B)")x", 2),
          Until("Canvas/webRequestLoaderStatus", R"("active":false)", 2),
          Click(settings + "ClearClassButton"),
          Until("Canvas/SettingsPanel", R"("active":false)", 1),
          std::string(R"({"cmd":"wait","seconds":1})")})
        script.push_back(step);
    // Marks the answer that holds the preferences with the class cleared, before the steps below
    // set it again.
    const size_t clearedAt = script.size();
    script.push_back(R"({"cmd":"prefs"})");
    // The settings panel was seen to close after the class was cleared, so it is shown again by a
    // direct call. The paths ending in * name no particular board or class; the check for "6"
    // below therefore depends on the entry they pick from the demo content.
    for (
        const std::string& step :
        {std::string(
             R"({"cmd":"call","path":"MenuManager","behaviour":"PanelSwitcher","operation":"Show","arg":{"path":"Canvas/SettingsPanel"}})"),
         Click(settings + "ChangeBoardButton"),
         Until("Canvas/BoardAndClassPanel/boardPanel", R"("active":true)", 2),
         Until("Canvas/BoardAndClassPanel/boardPanel/Card/Boards/*", R"("active":true)", 120),
         Click("Canvas/BoardAndClassPanel/boardPanel/Card/Boards/*"),
         Until("Canvas/BoardAndClassPanel/classPanel", R"("active":true)", 2),
         Click("Canvas/BoardAndClassPanel/classPanel/Card/Classes/*"),
         Until("Canvas/BoardAndClassPanel/classPanel", R"("active":false)", 2),
         Until("Canvas/CataloguePanel/Rows/Content/Space", R"("active":true)", 120)})
        script.push_back(step);
    const size_t chosenAt = script.size();
    script.push_back(R"({"cmd":"prefs"})");

    ASSERT_EQ(RunScript(script, 180), 0) << AppErrors();
    ExpectAllOk(script);
    EXPECT_EQ(answers[clearedAt]["prefs"]["boardclassid"].AsString(), "");
    EXPECT_EQ(answers[chosenAt]["prefs"]["boardclassid"].AsString(), "6");
    // Looks at the disk as well as at the button's text. No step after the removal opens a module,
    // so no bundle may be left anywhere under the data directory when the app has ended.
    int bundles = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir / "data"))
        bundles += entry.path().extension() == ".bundle";
    EXPECT_EQ(bundles, 0);
}

TEST_F(ReachE2E, ATeacherAssignsAModuleToTheirClass) {
    std::vector<std::string> script = SignIn("teacher@arclass.demo", "Teacher123");
    for (const std::string& step : OpenDescription())
        script.push_back(step);
    // The launch button is not touched here: assigning the module is expected to lead into the 3D
    // scene by itself, after the message.
    for (const std::string& step :
         {Until("Canvas/contentDescriptionPopup/Card/assignGO", R"("active":true)", 2),
          Click("Canvas/contentDescriptionPopup/Card/assignGO"),
          Until("Canvas/popUpPanel/popUpMsg", R"("text":"Content assigned to your class.")", 20),
          std::string(R"({"cmd":"until","scene":"GamePlayNormalMode","timeout":20})")})
        script.push_back(step);
    const size_t prefsAt = script.size();
    script.push_back(R"({"cmd":"prefs"})");

    ASSERT_EQ(RunScript(script, 180), 0) << AppErrors();
    ExpectAllOk(script);
    EXPECT_FALSE(answers[prefsAt]["prefs"]["content_temp_id"].AsString().empty());
    std::istringstream log(E2EProcess::ReadFile(Path("server.err")));
    int assigned = 0;
    // Unlike the count of ratings, this one includes the status 200, so it counts assignments the
    // server accepted.
    for (std::string line; std::getline(log, line);)
        assigned += line.find(" POST /api/assign-contents/ 200 ") != std::string::npos;
    EXPECT_EQ(assigned, 1);
}

// Runs the app twice over the same data: the first run, without signing in, downloads one module,
// and the second has to manage with what was kept.
TEST_F(ReachE2E, OfflineAfterAVisitTheKeptCatalogueShowsAndTheCachedModuleOpens) {
    const std::string items = "Canvas/CataloguePanel/Rows/Content/";
    std::vector<std::string> visit{Until("Canvas/_helpVideoPanel", R"("active":true)", 1),
                                   kHideHelp,
                                   Until("Canvas/initialLoadingPanel", R"("active":false)", 120),
                                   Until("Canvas/ClassStrip/Classes/ClassTemplate", R"("active":true)", 10),
                                   Click("Canvas/ClassStrip/Classes/ClassTemplate"),
                                   Until("Canvas/circularLoaderGO", R"("active":false)", 120)};
    for (const std::string& step : OpenDescription())
        visit.push_back(step);
    for (const std::string& step :
         {Click("Canvas/contentDescriptionPopup/Card/launchGO"),
          std::string(R"({"cmd":"until","scene":"GamePlayNormalMode","timeout":20})"),
          Until("Canvas/CautionPanel", R"("active":true)", 2), Click("Canvas/CautionPanel/Card/OK"),
          Until("ContentParent/SolarSystem", R"("active":true)", 20)})
        visit.push_back(step);
    // The first run must have finished with the model on the stage before the server is stopped,
    // or the second would have nothing to open.
    ASSERT_EQ(RunScript(visit, 120), 0) << AppErrors();
    ExpectAllOk(visit);

    // The server goes away; the pupil starts the app again.
    server.Stop();
    // Drops the first run's answers, so that they cannot be paired with the steps of the offline
    // script.
    answers.clear();
    // The two entries are a pair: Plant Cell was not opened in the first run and must be marked as
    // needing a connection, while the module that was opened must not be.
    std::vector<std::string> offline{
        Until("Canvas/OfflineNotice/Bar", R"("active":true)", 120),
        Until("Canvas/initialLoadingPanel", R"("active":false)", 5),
        Until(items + "Biology/Items/Plant Cell/needsConnectionGO", R"("active":true)", 5),
        Until(kModule + "/needsConnectionGO", R"("active":false)", 1)};
    for (const std::string& step : OpenDescription())
        offline.push_back(step);
    // With the server stopped, the model can come only from the copy that the first run left
    // behind.
    for (const std::string& step :
         {Click("Canvas/contentDescriptionPopup/Card/launchGO"),
          std::string(R"({"cmd":"until","scene":"GamePlayNormalMode","timeout":20})"),
          Until("ContentParent/SolarSystem", R"("active":true)", 20)})
        offline.push_back(step);
    ASSERT_EQ(RunScript(offline, 120), 0) << AppErrors();
    ExpectAllOk(offline);
}
