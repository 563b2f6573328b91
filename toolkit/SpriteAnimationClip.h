/*
 * Declares a timed flip-book whose sprite list, timing and current position are public members.
 */
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/registry/TypeBuilder.h"

class Image;
class Sprite;

// A flip-book on its image: a new sprite every `frameSeconds` / `animationSpeed`.
class SpriteAnimationClip : public Behaviour {
  public:
    std::vector<std::shared_ptr<const Sprite>> sprites;
    float frameSeconds = 1;
    float animationSpeed = 1;
    Ref<Image> img;
    int frame = 0;
    float timer = 0;
    // Counts down from sprites.size() to 1; the step after that wraps `frame` to 0.
    int sprite_arr_length = 0;

    static void Describe(TypeBuilder<SpriteAnimationClip>& b);

    void Awake() override;
    void Update() override;
};
