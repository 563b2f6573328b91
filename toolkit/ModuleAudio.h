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
// in-content menu's music and voice-over buttons switch them, and its sound effects (a
// player and the clip list that lessons play by index).
class ModuleAudio : public Behaviour {
  public:
    static void Describe(TypeBuilder<ModuleAudio>& b);

    Ref<AudioSource> music;                        // optional
    Ref<SceneObject> voiceOver;                    // optional; its subtree holds the voice-over sources
    Ref<AudioSource> soundEffects;                 // optional; plays the utility's effects
    std::vector<std::shared_ptr<AudioClip>> clips; // optional; becomes the utility's clip list

    void Awake() override;
};
