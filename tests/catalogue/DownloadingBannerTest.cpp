/*
 * Checks the banner strip: where its list comes from, the fetching of pictures one by one, and the
 * pages and dots made from them. Open builds the strip with inactive templates and a switched-off
 * ScrollSnapRect, then runs two frames so the banner starts. The tests answer requests by index
 * with PNG bytes from Png or with a failure, and look at the living children of the two
 * containers. The last test feeds the list through MenuFormManager and the active settings instead
 * of jsonObj.
 */
#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "catalogue/DownloadingBanner.h"
#include "catalogue/ScrollSnapRect.h"
#include "core/ActiveSettings.h"
#include "menu/MenuFormManager.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Sprite.h"
#include "tests/catalogue/CatalogueFixture.h"

namespace {

// The PNG writer hands over its output through this callback; appending keeps the result whole
// however many pieces it comes in.
void AppendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
}

// A width x height picture as PNG bytes.
std::string Png(int width, int height) {
    // Three bytes per pixel: a 3 x 2 picture takes 18 bytes, and each row in the write below is 3
    // * 3 = 9 bytes long.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width * height * 3), 200);
    std::string png;
    stbi_write_png_to_func(AppendBytes, &png, width, height, 3, pixels.data(), width * 3);
    return png;
}

struct BannerTest : CatalogueFixture, ::testing::Test {
    DownloadingBanner* banner = nullptr;
    SceneObject* pages = nullptr;
    SceneObject* dots = nullptr;
    ScrollSnapRect* snap = nullptr;

    // The strip as the main menu has it, with `json` as its banner list.
    void Open(const std::string& json) {
        {
            // The inner block ends the hold before the frames run, after the templates and the
            // list have been assigned.
            Scene::WakeSuspension hold(SceneNow());
            SceneObject* container = Make("BannerContainer", nullptr);
            pages = Make("Pages", container);
            dots = Make("Dots", container);
            ScrollRect* scroll = container->AddComponent<ScrollRect>();
            scroll->content = pages->GetComponent<RectTransform>();
            snap = container->AddComponent<ScrollSnapRect>();
            // Off at first; the banner turns it on once the last picture has been dealt with.
            snap->SetEnabled(false);
            banner = Make("Banner", nullptr)->AddComponent<DownloadingBanner>();
            banner->bannerContainer = container;
            SceneObject* pageTemplate = Make("PageTemplate", nullptr);
            pageTemplate->AddComponent<Image>();
            pageTemplate->SetActive(false);
            SceneObject* dotTemplate = Make("DotTemplate", nullptr);
            dotTemplate->AddComponent<Image>();
            dotTemplate->SetActive(false);
            banner->imageSlider = pageTemplate;
            banner->imageNumber = dotTemplate;
            // Empty text leaves jsonObj untouched, which stands for no list having been set.
            if (!json.empty())
                banner->jsonObj = JsonNode::Parse(json);
        }
        Frames(2);
    }
    std::vector<SceneObject*> Alive(SceneObject* parent) {
        std::vector<SceneObject*> out;
        for (auto& child : parent->Children())
            if (child->IsAlive())
                out.push_back(child.get());
        return out;
    }
    // Compares whole lines: a search for part of a line would find "get in" inside "get in in" and
    // blur the two.
    bool Logged(const std::string& text) const {
        for (const auto& line : logs.lines)
            if (line.text == text)
                return true;
        return false;
    }
};

// One id is a string and the other a number, and both have to read as text.
constexpr const char* kTwoBanners =
    R"({"banners":[{"banner_id":"1","banner_url":"https://cdn.test/b1.png"},{"banner_id":2,"banner_url":"https://cdn.test/b2.png"}]})";

} // namespace

TEST_F(BannerTest, LoadsEachPictureInTurnIntoAPageWithADotAndThenStartsTheStrip) {
    Open(kTwoBanners);
    EXPECT_TRUE(Logged("get in"));
    EXPECT_TRUE(Logged("get in in"));
    EXPECT_TRUE(Logged("https://cdn.test/b1.png"));
    ASSERT_EQ(banner->bannerList.size(), 2u);
    EXPECT_EQ(banner->bannerList[1].Banner_id(), "2");

    // One picture at a time, in list order.
    ASSERT_EQ(transport.Requests().size(), 1u);
    EXPECT_EQ(transport.Requests()[0].method, "GET");
    EXPECT_EQ(transport.Requests()[0].url, "https://cdn.test/b1.png");
    transport.Respond(0, 200, Png(3, 2));
    Frames(2);
    ASSERT_EQ(transport.Requests().size(), 2u);
    EXPECT_EQ(transport.Requests()[1].url, "https://cdn.test/b2.png");
    EXPECT_FALSE(snap->Enabled());
    transport.Respond(1, 200, Png(4, 5));
    Frames(2);

    std::vector<SceneObject*> shown = Alive(pages);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(Alive(dots).size(), 2u);
    EXPECT_TRUE(shown[0]->ActiveSelf());
    const Sprite& first = *shown[0]->GetComponent<Image>()->sprite;
    EXPECT_EQ(std::vector<float>({first.rect.x, first.rect.y, first.rect.width, first.rect.height}),
              std::vector<float>({0, 0, 3, 2}));
    EXPECT_EQ(first.pivot.x, 0.5f);
    EXPECT_EQ(first.pivot.y, 0.5f);
    EXPECT_EQ(first.pixelsPerUnit, 100.0f);
    ASSERT_NE(first.texture, nullptr);
    EXPECT_EQ(first.texture->width, 3);
    EXPECT_EQ(shown[1]->GetComponent<Image>()->sprite->rect.height, 5.0f);
    EXPECT_TRUE(snap->Enabled());
}

TEST_F(BannerTest, APictureThatDoesNotArriveGetsNeitherPageNorDot) {
    Open(kTwoBanners);
    // A failed picture does not stop the list: the second request exists because the banner goes
    // on after this one.
    transport.FailWithNetworkError(0, "gone");
    Frames(2);
    transport.Respond(1, 404, "missing");
    Frames(2);
    EXPECT_TRUE(Alive(pages).empty());
    EXPECT_TRUE(Alive(dots).empty());
    EXPECT_TRUE(snap->Enabled());
}

TEST_F(BannerTest, AListWithoutBannersOrNoListFetchesNothing) {
    struct Case {
        std::string json;
        bool getIn, getInIn;
    };
    // JSON null counts as no list and logs neither line. An object without banners gets past the
    // first check and stops at the second.
    for (const Case& c :
         std::vector<Case>{{"", false, false}, {"null", false, false}, {R"({"other":[]})", true, false}}) {
        SCOPED_TRACE(c.json);
        // Cleared because lines of the previous case could satisfy the checks of this one.
        logs.lines.clear();
        // Each Open adds another strip to the same scene; pages and banner then point to the
        // newest.
        Open(c.json);
        EXPECT_EQ(Logged("get in"), c.getIn);
        EXPECT_EQ(Logged("get in in"), c.getInIn);
        EXPECT_TRUE(banner->bannerList.empty());
        EXPECT_TRUE(transport.Requests().empty());
        EXPECT_TRUE(Alive(pages).empty());
    }
}

// Where the list comes from: the server's version answer first, else the settings file.
TEST_F(BannerTest, TheListComesFromTheVersionAnswerElseFromTheSettingsFile) {
    struct Case {
        const char* name;
        const char* versionAnswer; // null: no version check answered
        const char* settingsFile;  // null: no banners in the settings file
        const char* firstPicture;  // null: nothing fetched
    };
    constexpr const char* kServer =
        R"({"banners":[{"banner_id":"s","banner_url":"https://server.test/s.png"}]})";
    constexpr const char* kNoBanners = R"({"message":"hello"})";
    for (const Case& c : {Case{"server", kServer, kTwoBanners, "https://server.test/s.png"},
                          Case{"answer without banners", kNoBanners, kTwoBanners, "https://cdn.test/b1.png"},
                          Case{"settings alone", nullptr, kTwoBanners, "https://cdn.test/b1.png"},
                          Case{"neither", kNoBanners, nullptr, nullptr}}) {
        SCOPED_TRACE(c.name);
        AppSettings settings = ActiveSettings::Current();
        settings.bannerSource = c.settingsFile ? JsonNode::Parse(c.settingsFile) : JsonNode();
        ActiveSettings::Set(settings);
        SceneObject* menuObject = Make("MenuManager", nullptr, false);
        // Kept inactive, so the test itself sets Instance and plays the version check by hand.
        menuObject->SetActive(false);
        auto* menu = menuObject->AddComponent<MenuFormManager>();
        MenuFormManager::Instance = menu;
        // Earlier cases leave their requests in the record, so the checks count from here.
        const size_t before = transport.Requests().size();
        Open("");
        EXPECT_EQ(transport.Requests().size(), before); // waits for the version check
        // Flag and answer are both set before the next frame, so the banner sees them together.
        // With no answer the check still counts as finished, and the settings file is used.
        menu->versionChecked = true;
        if (c.versionAnswer)
            menu->versionAnswer = JsonNode::Parse(c.versionAnswer);
        Frames(3);
        if (c.firstPicture) {
            ASSERT_EQ(transport.Requests().size(), before + 1);
            EXPECT_EQ(transport.Requests()[before].url, c.firstPicture);
        } else {
            EXPECT_EQ(transport.Requests().size(), before);
        }
        // Instance is static and would otherwise still point at this case's manager after the test
        // ends.
        MenuFormManager::Instance = nullptr;
    }
    // The active settings are shared beyond this test, so no banner source is left behind in them.
    AppSettings settings = ActiveSettings::Current();
    settings.bannerSource = JsonNode();
    ActiveSettings::Set(settings);
}
