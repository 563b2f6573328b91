/*
 * Steps an image through a list of sprites on a timer. Awake finds the image and the list length,
 * and Update advances one step whenever the scaled time reaches `frameSeconds`.
 */
#include "toolkit/SpriteAnimationClip.h"

#include <sstream>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Sprite.h"

void SpriteAnimationClip::Awake() {
    img.Reset(GetComponent<Image>());
    sprite_arr_length = static_cast<int>(sprites.size());
}

void SpriteAnimationClip::Update() {
    timer += Time::DeltaTime() * animationSpeed;
    if (timer < frameSeconds)
        return;
    timer = 0;
    // With 3 sprites the count goes 3, 2, 1 while `frame` goes 0, 1, 2; the next step finds the
    // count below 2 and wraps to 0. An empty list stays at 0 and the size check below skips the
    // image.
    ++frame;
    // The count runs down to find the end of the list, as the flip-book always did.
    if (sprite_arr_length < 2) {
        frame = 0;
        sprite_arr_length = static_cast<int>(sprites.size());
    } else {
        --sprite_arr_length;
    }
    if (Image* image = img.Get(); image && frame < static_cast<int>(sprites.size()))
        image->sprite = sprites[static_cast<size_t>(frame)];
}

void SpriteAnimationClip::Describe(TypeBuilder<SpriteAnimationClip>& b) {
    b.Property<std::vector<std::string>>(
         "sprites",
         [](const SpriteAnimationClip& c) {
             std::vector<std::string> names;
             // A null sprite is written as an empty name, so its slot and the order survive
             // reloading.
             for (const auto& s : c.sprites)
                 names.push_back(s ? s->name : std::string());
             return names;
         },
         [](SpriteAnimationClip& c, std::vector<std::string> names) {
             c.sprites.clear();
             for (const std::string& name : names)
                 c.sprites.push_back(name.empty() ? nullptr : Sprite::Named(name));
         })
        .ARCLASS_FIELD(SpriteAnimationClip, frameSeconds)
        .ARCLASS_FIELD(SpriteAnimationClip, animationSpeed);
}
