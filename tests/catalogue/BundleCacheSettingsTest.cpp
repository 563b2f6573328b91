/*
 * Checks how the bundle cache's size is put into words and how the cache is emptied from the menu.
 * The second test writes a 2048-byte bundle into a temporary cache, shows its size on a label, and
 * walks through ask, cancel, ask again and confirm, comparing the bytes used after each answer.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "catalogue/BundleCacheSettings.h"
#include "tests/catalogue/CatalogueFixture.h"

TEST(BundleCacheSettings, SpaceTextUsesTheUnitAUserReads) {
    struct Case {
        std::uintmax_t bytes;
        const char* text;
    };
    // 1023 and 1024 stand on either side of the first unit change. 48488 / 1024 is about 47.35 and
    // loses its fraction, while 1258291 / 1048576 is just under 1.2 and shows one decimal.
    for (const Case& c : std::vector<Case>{
             {0, "0 B"}, {1023, "1023 B"}, {1024, "1 KB"}, {48488, "47 KB"}, {1258291, "1.2 MB"}}) {
        EXPECT_EQ(BundleCacheSettings::SpaceText(c.bytes), c.text) << c.bytes;
    }
}

TEST(BundleCacheSettings, ShowsTheSpaceAsksFirstAndEmptiesTheCacheOnlyWhenConfirmed) {
    CatalogueFixture f;
    TempBundleCache cache;
    std::filesystem::create_directories(cache.cache.Folder());
    std::ofstream(cache.cache.Folder() / "a-1.bundle") << std::string(2048, 'x');
    MenuCatalogue ui(f);
    SceneObject* panel = f.Make("Confirm", nullptr);
    panel->SetActive(false);
    SceneObject* entry = f.Make("ClearCacheButton", nullptr, false);
    // Held inactive until the label and panel are assigned, so the component does not start with
    // them unset.
    entry->SetActive(false);
    auto* settings = entry->AddComponent<BundleCacheSettings>();
    settings->sizeLabel = f.MakeWith<Text>("Label", entry);
    settings->confirmPanel = panel;
    settings->confirmMessage = f.MakeWith<Text>("Message", panel);
    entry->SetActive(true);
    f.Frames(1);
    EXPECT_EQ(settings->sizeLabel->GetText(), "Remove downloads (2 KB)");

    settings->AskToClear();
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(settings->confirmMessage->GetText(),
              "Remove the downloaded modules (2 KB)? They download again when opened.");
    settings->CancelClear();
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(cache.cache.UsedBytes(), 2048u);

    settings->AskToClear();
    settings->ConfirmClear();
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(cache.cache.UsedBytes(), 0u);
    EXPECT_EQ(settings->sizeLabel->GetText(), "Remove downloads (0 B)");
}
