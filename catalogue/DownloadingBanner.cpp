/*
 * Fills the banner slider with one page and one dot for each banner whose picture arrives.
 * InitSlider waits for the menu's version check, picks the source of the list, lets parseBanner
 * turn it into bannerList, and then downloads the pictures one after another. The snapping
 * component is switched on only at the end, once the pages are in place.
 */
#include "catalogue/DownloadingBanner.h"

#include "catalogue/ScrollSnapRect.h"
#include "core/ActiveSettings.h"
#include "menu/MenuFormManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/Texture.h"
#include "platform/http/WebRequest.h"

namespace {

// Null when the container has fewer children. Position carries the meaning here: child 0 holds the
// pages and child 1 the dots, so their order in the scene matters.
SceneObject* ChildAt(SceneObject& parent, std::size_t index) {
    return index < parent.Children().size() ? parent.Children()[index].get() : nullptr;
}

} // namespace

void DownloadingBanner::Start() {
    StartTask(InitSlider());
}

Task DownloadingBanner::InitSlider() {
    SceneObject* container = bannerContainer.Get();
    if (!container)
        co_return;
    SceneObject* pages = ChildAt(*container, 0);
    SceneObject* dots = ChildAt(*container, 1);
    // The server's version answer may carry the banner list: wait for the menu's check.
    co_await WaitUntil{[] {
        MenuFormManager* menu = MenuFormManager::Instance.Get();
        // A missing menu also ends the wait, as nothing would ever set the flag; the configured
        // source is then the one tried.
        return !menu || menu->versionChecked;
    }};
    // A "banners" member in the server's answer wins even when its list is empty; the configured
    // source is used only when that member is absent.
    if (MenuFormManager* menu = MenuFormManager::Instance.Get(); menu && menu->versionAnswer.Has("banners"))
        jsonObj = menu->versionAnswer;
    else if (!ActiveSettings::Current().bannerSource.IsNull())
        jsonObj = ActiveSettings::Current().bannerSource;
    co_await parseBanner(jsonObj);

    for (const Banner& banner : bannerList) {
        www = WebRequest::Get(banner.banner_imageUrl);
        www->SendWebRequest();
        // Each download finishes before the next starts, so pages follow the list's order, at the
        // price of one slow picture holding up the rest.
        co_await *www;
        std::shared_ptr<Texture> texture =
            www->IsNetworkError() || www->IsHttpError() ? nullptr : TextureFromDownload(*www);
        if (!texture) {
            // A banner that does not arrive gets no page, so pages and dots stay paired.
            Log::Error("Banner " + banner.banner_id + " not loaded: " + www->Error());
            continue;
        }
        // Covers the whole picture, so the sprite shows it uncropped whatever its size.
        rect = Rect{0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)};
        if (SceneObject* pageTemplate = imageSlider.Get(); pageTemplate && pages) {
            SceneObject* page = Instantiate(*pageTemplate, pages);
            page->SetActive(true);
            if (Image* image = page->GetComponent<Image>())
                image->sprite = Sprite::Create(texture, rect, {0.5f, 0.5f}, 100);
        }
        if (SceneObject* dotTemplate = imageNumber.Get(); dotTemplate && dots)
            Instantiate(*dotTemplate, dots)->SetActive(true);
    }
    if (auto* snap = container->GetComponent<ScrollSnapRect>())
        snap->SetEnabled(true);
}

Task DownloadingBanner::parseBanner(JsonNode json) {
    // A null source leaves bannerList as it was, while a source without "banners" empties it.
    if (json.IsNull())
        co_return;
    Log::Info("get in");
    bannerList.clear();
    if (!json.Has("banners"))
        co_return;
    Log::Info("get in in");
    for (const JsonNode& entry : json["banners"].Elements()) {
        Banner banner{entry["banner_id"].AsString(), entry["banner_url"].AsString()};
        Log::Info(banner.banner_imageUrl);
        bannerList.push_back(std::move(banner));
    }
    co_await EndOfFrame();
}

void DownloadingBanner::Describe(TypeBuilder<DownloadingBanner>& b) {
    b.ARCLASS_FIELD(DownloadingBanner, bannerContainer)
        .ARCLASS_FIELD(DownloadingBanner, imageSlider)
        .ARCLASS_FIELD(DownloadingBanner, imageNumber);
}
