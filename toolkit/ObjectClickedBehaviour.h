#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/EventHandlers.h"

class Animator;
class AudioSource;
class Collider;
class PlayableDirector;
class Renderer;
class SceneObject;
class Text;
struct AudioClip;

// What a click on a part does; every list may be empty.
struct ObjectInfo {
    std::vector<Ref<SceneObject>> toInactiveGO;
    std::vector<Ref<SceneObject>> toActiveGO;
    std::vector<Ref<Collider>> disableColliders;
    std::vector<Ref<Collider>> enableColliders;
    std::vector<Ref<Animator>> animators;
    std::vector<Ref<PlayableDirector>> playableDirector;
    std::vector<Ref<PlayableDirector>> stopableDirector;
    std::vector<Ref<Renderer>> renderers; // their shared materials glow or stop glowing
    Ref<Text> title;
    Ref<Text> info;
    std::string titleContent;
    std::string infoContent;
    Ref<AudioSource> audioSource;
    std::shared_ptr<AudioClip> clip;
    float audioPlayDelay = 1;        // seconds before the clip starts
    float delayedInActionCommon = 1; // carried; no action reads it
};

// On a part with a collider: pressing the pointer on it runs its action list.
// No state of its own, so toggles alternate and one-way actions repeat harmlessly.
class ObjectClickedBehaviour : public Behaviour, public IPointerDownHandler {
  public:
    ObjectInfo objInfo;

    static void Describe(TypeBuilder<ObjectClickedBehaviour>& b);

    void OnPointerDown(PointerEventData& eventData) override;
    void ColliderClickedBehaviour();
    void SetAudioClip(std::shared_ptr<AudioClip> clip);
};
