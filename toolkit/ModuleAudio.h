#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

template <class T> class TypeBuilder;

class AudioSource;
class SceneObject;
struct AudioClip;

// Placed on a module's root by its author: hands the module's background music and
// voice-over sources to the scene's content utility when the module wakes, so the
// in-content menu's music and voice-over buttons switch them, and its sound effects
// (the utility's clip list: entry 0 is the tap sound) when it has any.
class ModuleAudio : public Behaviour {
  public:
    static void Describe(TypeBuilder<ModuleAudio>& b);

    Ref<AudioSource> music;                        // optional
    Ref<SceneObject> voiceOver;                    // optional; its subtree holds the voice-over sources
    std::vector<std::shared_ptr<AudioClip>> clips; // optional

    void Awake() override;
};
