#pragma once

#include <memory>
#include <vector>

#include "catalogue/Banner.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/math/Rect.h"
#include "platform/json/JsonNode.h"

template <class T> class TypeBuilder;

class SceneObject;
class WebRequest;

// Loads the banner pictures into pages of the banner strip, one page dot each, and then
// lets the strip's ScrollSnapRect lay them out. The list comes with the server's version
// answer when it has "banners", else from the settings file's "banners"; without either
// the strip stays empty over the static card.
class DownloadingBanner : public Behaviour {
  public:
    static void Describe(TypeBuilder<DownloadingBanner>& b);

    Ref<SceneObject> bannerContainer; // child 0: pages, child 1: dots; carries a disabled ScrollSnapRect
    Ref<SceneObject> imageSlider;     // page template: an image
    Ref<SceneObject> imageNumber;     // dot template: an image

    std::vector<Banner> bannerList;
    JsonNode jsonObj;
    std::shared_ptr<WebRequest> www;
    Rect rect;

    void Start() override;

  private:
    Task InitSlider();
    Task parseBanner(JsonNode json);
};
