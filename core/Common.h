#pragma once

#include <memory>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

template <class T> class TypeBuilder;

class AudioSource;
class AudioClip;
class ImageFader;

// The scene's navigation companion of CommonController: the full-screen fader used before
// a scene change, the scene chosen by the selected menu item, and a voice-over player.
class Common : public Behaviour {
  public:
    static void Describe(TypeBuilder<Common>& b);

    Ref<ImageFader> sceneFading; // optional
    std::string selectedGoName;
    Ref<AudioSource> audioSource; // found on the same object when created

    void Awake() override;

    const std::string& SelectedGoName() const { return selectedGoName; }
    void SelectedGoName(std::string name) { selectedGoName = std::move(name); }
    // The fader if one is configured, otherwise null.
    ImageFader* SceneFading() const { return sceneFading.Get(); }

    void PlayVoiceOver(std::shared_ptr<AudioClip> clip, float delayedBy);
};
