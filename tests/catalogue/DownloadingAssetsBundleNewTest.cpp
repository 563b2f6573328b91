/*
 * Drives the module downloader through a game-play scene: progress, spawning, caching, resuming,
 * failures and the caution panel. Store writes the module's address, name and version into the
 * harness's store, and Open then loads a scene whose downloader reads them, so the order matters.
 * The tests act as the server through the recording transport, answering requests by index, and
 * run frames so the downloader can react. The cache belongs to the test and not to the scene,
 * which lets a second Open find what the first one left.
 */
#include <gtest/gtest.h>

#include <thread>

#include "catalogue/DownloadingAssetsBundleNew.h"
#include "tests/catalogue/CatalogueFixture.h"
#include "toolkit/GameMenuController.h"
#include "toolkit/UtilityContent.h"

namespace {

constexpr const char* kUrl = "https://arclass.test/content/bundles/heart.zip";
const char* kPrefab = R"({"objects":[{"name":"HumanHeart","children":[{"name":"RightAtrium"}]}]})";

// The pointers are null until Open and are replaced by each later Open, so one copied before a
// second Open belongs to the earlier scene.
struct DownloaderTest : CatalogueFixture, ::testing::Test {
    TempBundleCache cache;
    DownloadingAssetsBundleNew* loader = nullptr;
    SceneObject* content = nullptr;
    SceneObject* progress = nullptr;
    Button* resize = nullptr;
    Button* music = nullptr;

    void Store(const std::string& url, int version, const std::string& name = "HumanHeart") {
        store.SetString("aburl", url);
        store.SetString("abname", name);
        store.SetInt("abversion", version);
        store.SetString("content_notes", "Notes");
    }
    // A fresh game-play scene; its downloader starts on the first frame.
    void Open(bool caution = false) {
        // Registered again on each call so that the builder captures this call's caution value.
        engine.Scenes().Register("GamePlayNormalMode", 2, [this, caution](Scene& scene) {
            Scene::WakeSuspension hold(scene);
            // Make puts objects into the active scene, not into the scene argument, so the builder
            // relies on the new scene being active when it runs.
            SceneObject* canvas = Make("Canvas", nullptr);
            content = Make("ContentParent", nullptr, false);
            // Away from the origin, so a model at local zero can be told apart from one at world
            // zero.
            content->GetTransform().SetLocalPosition({1, 2, 3});
            progress = Make("Progress", canvas);
            progress->SetActive(false);
            Image* fill = MakeWith<Image>("Fill", progress);
            Text* percent = MakeWith<Text>("Percent", progress);
            SceneObject* error = Make("InternetErrorMsg", canvas);
            error->SetActive(false);
            MakeWith<Text>("Message", error);
            MakeWith<RawImage>("Icon", error);
            // Without a caution panel the download starts by itself; with one, the first showing
            // waits for ABDownloadingStart.
            SceneObject* cautionPanel = caution ? Make("Caution", canvas) : nullptr;
            if (cautionPanel)
                cautionPanel->SetActive(false);
            resize = MakeWith<Button>("Resize", canvas);
            SceneObject* musicButton = Make("Music", canvas);
            music = musicButton->AddComponent<Button>();
            GameMenuController* gameMenu = MakeWith<GameMenuController>("GameMenu", canvas);
            gameMenu->m_musicUI = MakeWith<Image>("Icon", musicButton);
            Make("Utility", nullptr, false)->AddComponent<UtilityContent>();

            loader = Make("Downloader", nullptr, false)->AddComponent<DownloadingAssetsBundleNew>();
            loader->_parent = content;
            loader->fillAmountImg = fill;
            loader->downloadProgressText = percent;
            loader->internetErrorMsg = error;
            loader->serverErrorIcon = "ServerErrorIcon";
            loader->networkErrorIcon = "NetworkErrorIcon";
            loader->resizePanel = resize;
            loader->m_ContentNotes = MakeWith<Text>("Notes", canvas);
            if (cautionPanel)
                loader->_cautionPanel = cautionPanel;
            return true;
        });
        SceneManager::LoadSceneAsync("GamePlayNormalMode");
        // Two frames bring the scene up and let the downloader start, so a request it makes at
        // once is already recorded when Open returns.
        Frames(2);
    }
    std::string ErrorText() { return loader->errorMsg->GetText(); }
    // An icon without a texture reads as empty text, so a comparison fails instead of following a
    // null pointer.
    std::string ErrorIcon() { return loader->errorIcon->texture ? loader->errorIcon->texture->name : ""; }
};

} // namespace

TEST_F(DownloaderTest, DownloadsWithProgressSpawnsUnderTheParentAndCachesTheVersion) {
    Store(kUrl, 3);
    Open();
    EXPECT_EQ(loader->m_ContentNotes->GetText(), "Notes");
    ASSERT_EQ(transport.Requests().size(), 1u);
    EXPECT_EQ(transport.Requests()[0].method, "GET");
    EXPECT_EQ(transport.Requests()[0].url, kUrl);
    EXPECT_TRUE(progress->ActiveSelf());
    EXPECT_FALSE(resize->interactable);

    // The bundle's own name differs from the template name inside it; the stored abname has to
    // match the template.
    const std::string bytes = MakeBundle("human_heart", {{"HumanHeart", kPrefab}});
    transport.ReportProgress(0, bytes.size() / 2, bytes.size());
    Frames(1);
    EXPECT_EQ(loader->downloadProgressText->GetText(), "50%");
    EXPECT_NEAR(loader->fillAmountImg->FillAmount(), 0.5f, 0.01f);
    transport.ReportProgress(0, bytes.size(), bytes.size());
    Frames(1);
    EXPECT_EQ(loader->downloadProgressText->GetText(), "100%");
    transport.Respond(0, 200, bytes);
    Frames(3);

    SceneObject* model = loader->spawnedModule.Get();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->Path(), "ContentParent/HumanHeart");
    EXPECT_NE(model->Find("RightAtrium"), nullptr);
    EXPECT_EQ(model->GetTransform().LocalPosition(), (Vector3{0, 0, 0}));
    EXPECT_FALSE(progress->ActiveSelf());
    EXPECT_FALSE(loader->internetErrorMsg->ActiveSelf());
    EXPECT_TRUE(resize->interactable);
    EXPECT_FALSE(music->interactable);  // no background music in this module
    EXPECT_EQ(loader->bundle, nullptr); // unloaded, the model kept
    EXPECT_TRUE(cache.cache.IsVersionCached(kUrl, 3));

    // The same version again: served from the cache, no request at all.
    Open();
    EXPECT_EQ(transport.Requests().size(), 1u);
    ASSERT_NE(loader->spawnedModule.Get(), nullptr);

    // A higher version downloads again and replaces the old one.
    Store(kUrl, 4);
    Open();
    // Requests add up over all three openings, so the new download is at index 1.
    ASSERT_EQ(transport.Requests().size(), 2u);
    transport.Respond(1, 200, bytes);
    Frames(2);
    EXPECT_NE(loader->spawnedModule.Get(), nullptr);
    EXPECT_TRUE(cache.cache.IsVersionCached(kUrl, 4));
    EXPECT_FALSE(cache.cache.IsVersionCached(kUrl, 3));
}

// A cached archive of many entries opens on a worker thread: frames go on with the loading display
// up, and the model comes on a later frame.
TEST_F(DownloaderTest, ACachedBundleOfManyEntriesOpensWhileTheFramesGoOn) {
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < 9000; ++i)
        files.emplace_back("labels/" + std::to_string(i) + ".txt", std::to_string(i));
    std::string error;
    ASSERT_NE(
        cache.cache.Store(kUrl, 3, 0, MakeBundle("human_heart", {{"HumanHeart", kPrefab}}, files), error),
        nullptr)
        << error;
    cache.cache.SetBackgroundChecks(true);
    Store(kUrl, 3);
    Open();

    int framesInFlight = 0;
    bool displayShown = true;
    // The frame limit turns a model that never arrives into a failed test instead of an endless
    // loop. Yielding gives the worker thread a chance to run between frames.
    while (!loader->spawnedModule.Get() && framesInFlight < 1000000) {
        displayShown = displayShown && progress->ActiveSelf();
        ++framesInFlight;
        Frames(1);
        std::this_thread::yield();
    }
    EXPECT_GE(framesInFlight, 2) << "the frames went on while the archive was opened";
    EXPECT_TRUE(displayShown);
    ASSERT_NE(loader->spawnedModule.Get(), nullptr);
    EXPECT_EQ(loader->spawnedModule->Path(), "ContentParent/HumanHeart");
    // One more frame is allowed for the display to go down after the model appears.
    Frames(1);
    EXPECT_FALSE(progress->ActiveSelf());
    EXPECT_TRUE(transport.Requests().empty());
}

// A real transfer delivers its last bytes and its end in the same frame.
TEST_F(DownloaderTest, TheProgressEndsAtOneHundredWhenTheLastBytesAndTheEndArriveTogether) {
    Store(kUrl, 3);
    Open();
    const std::string bytes = MakeBundle("human_heart", {{"HumanHeart", kPrefab}});
    transport.ReportProgress(0, bytes.size() / 2, bytes.size());
    Frames(1);
    ASSERT_EQ(loader->downloadProgressText->GetText(), "50%");
    // No report of 100% comes before this, so the downloader has to set the final values itself.
    transport.Respond(0, 200, bytes);
    Frames(3);
    ASSERT_NE(loader->spawnedModule.Get(), nullptr);
    EXPECT_EQ(loader->downloadProgressText->GetText(), "100%");
    EXPECT_EQ(loader->downloadingProgress, 100);
    EXPECT_FLOAT_EQ(loader->fillAmountImg->FillAmount(), 1.0f);
    EXPECT_FALSE(progress->ActiveSelf());
}

// Left half-way and opened again: the display shows the bytes already held from its first frame,
// and the rest is asked for only if the bundle is still the one they came from.
TEST_F(DownloaderTest, AResumedDownloadShowsTheBytesHeldFromItsFirstFrame) {
    cache.cache.SetBackgroundChecks(true);
    const std::string bytes = MakeBundle("human_heart", {{"HumanHeart", kPrefab}});
    // Integer division: a size of 1000 would give 400 bytes held and 600 still to fetch.
    const std::size_t held = bytes.size() * 2 / 5;
    Store(kUrl, 3);
    Open(true);
    loader->ABDownloadingStart();
    // The ETag names the exact bundle the bytes belong to; it comes back as If-Range in the
    // resumed request.
    transport.ReceiveHead(0, 200, {{"Content-Length", std::to_string(bytes.size())}, {"ETag", "\"h3\""}});
    transport.ReceiveBody(0, bytes.substr(0, held));
    Frames(1);
    ASSERT_EQ(loader->downloadProgressText->GetText(), "40%");

    store.SetInt("cautionstatus", 0); // the caution panel holds the start back to the press
    Open(true);
    ASSERT_TRUE(loader->_cautionPanel->ActiveSelf());
    loader->ABDownloadingStart();
    // Read before another frame runs, so the held bytes must show from the press itself.
    EXPECT_TRUE(progress->ActiveSelf());
    EXPECT_EQ(loader->downloadProgressText->GetText(), "40%");
    EXPECT_NEAR(loader->fillAmountImg->FillAmount(), 0.4f, 0.01f);
    // The resumed request may take several frames and some work on another thread, hence the
    // bounded wait.
    for (int i = 0; i < 100000 && transport.Requests().size() < 2; ++i) {
        Frames(1);
        std::this_thread::yield();
    }
    ASSERT_EQ(transport.Requests().size(), 2u);
    // With 400 bytes held the range would be bytes=400-, the offset of the first missing byte
    // because ranges count from 0. If-Range asks the server to send the whole bundle instead when
    // its tag no longer matches.
    EXPECT_EQ(
        transport.Requests()[1].headers,
        (WebRequest::Headers{{"Range", "bytes=" + std::to_string(held) + "-"}, {"If-Range", "\"h3\""}}));
    // A 206 answer carries just the remainder, so the archive can open only if it is joined to the
    // bytes held earlier.
    transport.Respond(1, 206, bytes.substr(held));
    for (int i = 0; i < 100000 && !loader->spawnedModule.Get(); ++i) {
        Frames(1);
        std::this_thread::yield();
    }
    ASSERT_NE(loader->spawnedModule.Get(), nullptr);
    EXPECT_EQ(loader->spawnedModule->Path(), "ContentParent/HumanHeart");
}

TEST_F(DownloaderTest, FailuresShowTheirMessageAndIconAndSpawnNothing) {
    struct Case {
        const char* name;
        std::string url, assetName;
        int status; // 0: network error, -1: no request expected, -2: half the archive, -3: a web page
        std::string message, icon;
    };
    // The text "null" is what the catalogue parser yields for a JSON null, so the downloader has
    // to treat it as no address or no name. A null address stops before any request, while with a
    // null name the archive is still fetched.
    const std::vector<Case> cases = {
        {"null address", "null", "HumanHeart", -1, GenericConstant::CONTENTNOTAVAILABLE_ERROR_MSG,
         "ServerErrorIcon"},
        {"null name", kUrl, "null", 200, GenericConstant::CONTENTNOTAVAILABLE_ERROR_MSG, "ServerErrorIcon"},
        {"network", kUrl, "HumanHeart", 0, GenericConstant::NETWORK_ERROR_MSG, "NetworkErrorIcon"},
        {"http", kUrl, "HumanHeart", 404, GenericConstant::SERVER_ERROR_MSG, "ServerErrorIcon"},
        // Half an archive that arrived as a whole answer: the bundle is damaged, the network fine.
        {"truncated archive", kUrl, "HumanHeart", -2, GenericConstant::CONTENTNOTAVAILABLE_ERROR_MSG,
         "ServerErrorIcon"},
        {"not an archive", kUrl, "HumanHeart", -3, GenericConstant::CONTENTNOTAVAILABLE_ERROR_MSG,
         "ServerErrorIcon"},
        {"unknown template", kUrl, "Liver", 200, GenericConstant::CONTENTNOTAVAILABLE_ERROR_MSG,
         "ServerErrorIcon"},
    };
    const std::string bytes = MakeBundle("human_heart", {{"HumanHeart", kPrefab}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Some cases leave version 5 of the same address cached; without this the next one would
        // be served from the cache and make no request.
        cache.cache.ClearCache();
        Store(c.url, 5, c.assetName);
        // Requests pile up over the cases, so this count is the index the case's own request will
        // get.
        const std::size_t before = transport.Requests().size();
        Open();
        if (c.status == -1) {
            EXPECT_EQ(transport.Requests().size(), before);
        } else if (c.status == 0) {
            transport.FailWithNetworkError(before, "Could not connect");
        } else if (c.status == -2) {
            transport.Respond(before, 200, bytes.substr(0, bytes.size() / 2));
        } else if (c.status == -3) {
            transport.Respond(before, 200, "<html>Welcome to the school network</html>");
        } else {
            transport.Respond(before, c.status, c.status == 200 ? bytes : "missing");
        }
        Frames(2);
        EXPECT_EQ(loader->spawnedModule.Get(), nullptr);
        EXPECT_TRUE(loader->internetErrorMsg->ActiveSelf());
        EXPECT_EQ(ErrorText(), c.message);
        EXPECT_EQ(ErrorIcon(), c.icon);
        EXPECT_FALSE(resize->interactable);
        EXPECT_FALSE(progress->ActiveSelf());
        // The null name and unknown template cases fail although a whole archive arrived, so
        // version 5 is cached with nothing spawned.
        EXPECT_EQ(cache.cache.IsVersionCached(kUrl, 5), c.status == 200); // only a whole archive is cached
    }
    EXPECT_TRUE(logs.Contains("Bundle address is \"null\""));
    EXPECT_TRUE(std::any_of(logs.lines.begin(), logs.lines.end(), [](const auto& line) {
        return line.text.starts_with(
            "The module could not be opened: downloaded file is not a readable bundle");
    }));
}

TEST_F(DownloaderTest, CautionPanelShowsOnceAndItsControlStartsTheDownload) {
    Store(kUrl, 3);
    Open(true);
    EXPECT_TRUE(loader->_cautionPanel->ActiveSelf());
    EXPECT_TRUE(transport.Requests().empty());
    // Set by the showing itself, before the user presses anything.
    EXPECT_EQ(store.GetInt("cautionstatus"), 1);
    // A second press must not start a second transfer.
    loader->ABDownloadingStart();
    loader->ABDownloadingStart();
    EXPECT_FALSE(loader->_cautionPanel->ActiveSelf());
    EXPECT_EQ(transport.Requests().size(), 1u);

    Open(true); // the flag is shared with the main menu's caution panel: shown once only
    EXPECT_FALSE(loader->_cautionPanel->ActiveSelf());
    // This opening asks for the bundle by itself, with no press.
    EXPECT_EQ(transport.Requests().size(), 2u);
}
