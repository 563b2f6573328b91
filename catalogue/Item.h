#pragma once

#include <memory>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

template <class T> class TypeBuilder;

class Image;
class RawImage;
class SceneObject;
class Text;
struct Texture;

// One item button of the catalogue: name, thumbnail, counts, star mask and pre-launch badge.
class Item : public Behaviour {
  public:
    static void Describe(TypeBuilder<Item>& b);

    Ref<Text> moduleName;
    Ref<RawImage> moduleIcon;
    Ref<Text> totalViews;
    Ref<Text> totalReviews;
    Ref<Image> ratingMask; // its right edge clips the five-star strip
    Ref<SceneObject> preLaunchGO;
    Ref<Text> preLaunchRemainingDays;

    std::shared_ptr<const Texture> ModuleIcon() const;
    void ModuleIcon(std::shared_ptr<const Texture> texture);

    // Right offset of the mask = rating × 18 − 90: 5 shows the whole strip, 0 none.
    // Ratings outside 0-5 are not clamped.
    void CalculateRatingPercentage(float rating);
};
