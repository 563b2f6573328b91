#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

template <class T> class TypeBuilder;

class AudioSource;
class SceneObject;

// Placed on a module's root by its author: hands the module's background music and
// voice-over sources to the scene's content utility when the module wakes, so the
// in-content menu's music and voice-over buttons switch them.
class ModuleAudio : public Behaviour {
  public:
    static void Describe(TypeBuilder<ModuleAudio>& b);

    Ref<AudioSource> music;     // optional
    Ref<SceneObject> voiceOver; // optional; its subtree holds the voice-over sources

    void Awake() override;
};
