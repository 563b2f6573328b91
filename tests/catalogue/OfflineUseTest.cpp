/*
 * Checks what still works without a connection, in both directions. Good catalogue answers are
 * kept on disk for each class and shown when a later fetch fails, while view reports that cannot
 * be delivered wait in the store until a catalogue answer arrives. The tests steer this by
 * answering or failing the latest catalogue request and then running frames. The folder for kept
 * answers is state shared outside the fixture, so the fixture sets it before the menu is built and
 * resets it at the end.
 */
#include <gtest/gtest.h>

#include "catalogue/KeptAnswers.h"
#include "catalogue/OfflineNotice.h"
#include "catalogue/PendingReports.h"
#include "catalogue/UpdateUserViews.h"
#include "tests/catalogue/CatalogueFixture.h"
#include "viewing/ContentManager.h"

namespace {

// The menu's catalogue with a data folder for kept answers, a bundle cache and the notice.
struct OfflineTest : CatalogueFixture, ::testing::Test {
    // Declared before the menu and so destroyed after it; its temporary folder holds the kept
    // answers as well as the bundles.
    TempBundleCache cache;
    std::unique_ptr<MenuCatalogue> ui;
    SceneObject* notice = nullptr;

    OfflineTest() { KeptAnswers::SetFolder(cache.folder.Path().string()); }
    // The body of the destructor runs before the members go, so the shared folder setting is reset
    // while the temporary folder still exists.
    ~OfflineTest() override { KeptAnswers::SetFolder(""); }

    // The notice component sits on the holder and not on the bar it shows and hides, so hiding the
    // bar does not deactivate the component itself.
    void Open() {
        ui = std::make_unique<MenuCatalogue>(*this);
        SceneObject* holder = Make("OfflineNotice", nullptr);
        notice = Make("Bar", holder);
        notice->SetActive(false);
        holder->AddComponent<OfflineNotice>()->bar = notice;
        Frames(1);
    }
    // The latest catalogue request.
    std::size_t Contents() const {
        int last = -1;
        for (int at = RequestTo("api/contents/"); at >= 0; at = RequestTo("api/contents/", at + 1))
            last = at;
        // Needs at least one catalogue request to have been sent, because -1 would turn into a
        // huge index here.
        return static_cast<std::size_t>(last);
    }
    void AnswerContents(long status, const std::string& body) {
        transport.Respond(Contents(), status, body);
        Frames(2);
    }
    void FailContents() {
        transport.FailWithNetworkError(Contents(), "unreachable");
        Frames(2);
    }
    SceneObject* ItemButton(const std::string& name) {
        for (auto& row : ui->rows->Children())
            if (SceneObject* item = row->IsAlive() ? row->Find("Items/" + name) : nullptr)
                return item;
        return nullptr;
    }
    std::string CatalogueWithTwo() {
        return Catalogue({{"Biology", {{Entry("1", "Heart"), Entry("2", "Eye")}}}});
    }
};

} // namespace

TEST_F(OfflineTest, AFailedFetchShowsTheKeptCatalogueOfThatClassAndOnlyCachedModulesOpen) {
    // Stored before the menu opens, so the first answer is fetched for class 6 and kept under that
    // class.
    store.SetString("boardclassid", "6");
    Open();
    AnswerContents(200, CatalogueWithTwo());
    ASSERT_NE(ItemButton("Heart"), nullptr);
    EXPECT_FALSE(notice->ActiveSelf());
    // The heart's bundle is in the cache; the eye's is not.
    std::string error;
    // Address and version have to match the Heart entry, which has version 3, for the module to
    // count as cached.
    ASSERT_NE(cache.cache.Store("https://arclass.test/content/bundles/Heart.zip", 3, 0,
                                MakeBundle("heart", {{"Heart", EmptyPrefab("Heart")}}), error),
              nullptr)
        << error;

    // Another class was never fetched: nothing kept, the failure shows as before.
    ui->items->GetContents(std::string("7"));
    FailContents();
    EXPECT_TRUE(ui->loadingPanel->Children()[2]->ActiveSelf());
    EXPECT_FALSE(notice->ActiveSelf());

    // Class 6 does have a kept answer, so the same failure now brings up its rows and the notice,
    // and the loading panel stays away.
    ui->items->GetContents(std::string("6"));
    FailContents();
    EXPECT_TRUE(notice->ActiveSelf());
    EXPECT_FALSE(ui->loadingPanel->ActiveSelf());
    Item* heart = ItemButton("Heart")->GetComponent<Item>();
    Item* eye = ItemButton("Eye")->GetComponent<Item>();
    EXPECT_FALSE(heart->needsConnectionGO->ActiveSelf());
    EXPECT_TRUE(eye->needsConnectionGO->ActiveSelf());

    ui->items->LoadARScene("Heart");
    EXPECT_TRUE(ui->description->launchGO->ActiveSelf());
    ui->items->LoadARScene("Eye");
    // The module's details still open, but the launch control is hidden and the explanation takes
    // the place of the pre-launch date.
    EXPECT_FALSE(ui->description->launchGO->ActiveSelf());
    EXPECT_EQ(ui->description->prelaunchDate->GetText(), "This module needs a connection to download.");

    // Back online: the fresh answer replaces the kept one and the notice goes.
    ui->items->GetContents(std::string("6"));
    AnswerContents(200, Catalogue({{"Space", {{Entry("3", "Moon")}}}}));
    EXPECT_FALSE(notice->ActiveSelf());
    // A second failure is needed to prove that the copy on disk was replaced: with the old copy
    // Heart would come back instead of Moon.
    ui->items->GetContents(std::string("6"));
    FailContents();
    EXPECT_NE(ItemButton("Moon"), nullptr);
    EXPECT_EQ(ItemButton("Heart"), nullptr);
}

TEST_F(OfflineTest, OnlyGoodAnswersAreKept) {
    Open();
    // The HTTP status is 200 here, but the body reports status false, and that alone keeps the
    // answer from being stored.
    AnswerContents(200, R"({"status":false,"errors":"x"})");
    EXPECT_FALSE(KeptAnswers::Kept(KeptAnswers::CatalogueName(std::string(""))));
    ui->items->GetContents(std::string(""));
    AnswerContents(500, "{}");
    EXPECT_FALSE(KeptAnswers::Kept(KeptAnswers::CatalogueName(std::string(""))));
    ui->items->GetContents(std::string(""));
    AnswerContents(200, CatalogueWithTwo());
    EXPECT_EQ(KeptAnswers::Kept(KeptAnswers::CatalogueName(std::string(""))), CatalogueWithTwo());
    // Nothing half-written is left beside the copy.
    for (const auto& entry : std::filesystem::directory_iterator(cache.folder.Path() / "kept"))
        EXPECT_EQ(entry.path().extension(), ".json") << entry.path();
}

TEST_F(OfflineTest, ReportsWithoutAConnectionWaitInTheStoreAndGoOnceWhenTheServerAnswers) {
    Open();
    store.SetString("api_token", "tok");
    store.SetString("content_id", "42");
    AnswerContents(200, CatalogueWithTwo());
    Make("Content", nullptr, false)->AddComponent<ContentManager>(); // the open module's identity
    auto* views = Make("Views", nullptr, false)->AddComponent<UpdateUserViews>();
    Frames(1);
    const int start = RequestTo("api/content-view/");
    ASSERT_GE(start, 0);
    transport.FailWithNetworkError(static_cast<std::size_t>(start), "unreachable");
    Frames(2);
    // The duration is sent in whole seconds, so 12.5 appears as duration=12 in the report checked
    // below.
    views->_timeDuration = 12.5f;
    views->SubmitContentViewTime();
    const int time = RequestTo("api/content-view/", start + 1);
    ASSERT_GE(time, 0);
    transport.FailWithNetworkError(static_cast<std::size_t>(time), "unreachable");
    Frames(2);
    EXPECT_EQ(PendingReports::Count(), 2);
    EXPECT_EQ(store.GetString("pending_reports").find("X-API-KEY"), std::string::npos)
        << "the token is not kept";

    // The next good catalogue answer sends them one after the other, with the token of now.
    store.SetString("api_token", "tok2");
    // Marks where the new requests begin, so that the searches below do not find the two failed
    // attempts again.
    const int from = static_cast<int>(transport.Requests().size());
    ui->items->GetContents(std::string(""));
    transport.Respond(static_cast<std::size_t>(RequestTo("api/contents/", from)), 200, CatalogueWithTwo());
    Frames(2);
    const int first = RequestTo("api/content-view/", from);
    ASSERT_GE(first, 0);
    EXPECT_EQ(transport.Requests()[first].body,
              "X-API-KEY=tok2&content_id=42&device_id=" + GenericConstant::DEVICE_UNIQUE_ID());
    // Still no connection for the first: it stays; the second is answered and goes.
    transport.FailWithNetworkError(static_cast<std::size_t>(first), "unreachable");
    Frames(2);
    const int second = RequestTo("api/content-view/", first + 1);
    ASSERT_GE(second, 0);
    EXPECT_EQ(transport.Requests()[second].body,
              "X-API-KEY=tok2&content_id=42&update_id=0&duration=12&device_id=" +
                  GenericConstant::DEVICE_UNIQUE_ID());
    transport.Respond(static_cast<std::size_t>(second), 200, R"({"status":true})");
    Frames(2);
    EXPECT_EQ(PendingReports::Count(), 1);

    // Only the first report is left, so the next good catalogue answer must send one report and
    // then no more.
    const int again = static_cast<int>(transport.Requests().size());
    ui->items->GetContents(std::string(""));
    transport.Respond(static_cast<std::size_t>(RequestTo("api/contents/", again)), 200, CatalogueWithTwo());
    Frames(2);
    const int third = RequestTo("api/content-view/", again);
    ASSERT_GE(third, 0);
    transport.Respond(static_cast<std::size_t>(third), 200, R"({"status":true})");
    Frames(2);
    EXPECT_EQ(PendingReports::Count(), 0);
    EXPECT_EQ(RequestTo("api/content-view/", third + 1), -1) << "each report goes once";
}
