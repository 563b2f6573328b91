#pragma once

#include <memory>
#include <string>

#include "platform/engine/Behaviour.h"
#include "toolkit/UseFadeEvent.h"

template <class T> class TypeBuilder;

class Material;
class EventManagerUtility;

// Fades a model part through the alpha of one colour property of its renderer's own
// material, one step per frame. The global class and its KaltrixMultiplayer copy are
// distinct types built on this; the copy follows its own hub and leaves a colour that is
// already opaque untouched while fading in.
template <class Hub, bool kSkipOpaqueWrites> class MeshFaderBase : public Behaviour {
  public:
    // T is the MeshFaderUtility built on this base.
    template <class T> static void Describe(TypeBuilder<T>& b);

    bool isFadeOut = false;
    float fadeSpeed = 0.05f; // alpha step per frame
    float fadeLimit = 1.1f;  // end test of fading in
    std::string propertyParam = "_Color";
    UseFadeEvent myFadeEvent = UseFadeEvent::dontuse;
    std::shared_ptr<Material> mat; // the renderer's own material, taken when enabled
    float value = 0;               // "_Mode" saved at the end of the last fade-in

    void OnEnable() override;
    void OnDisable() override;

    // Only on an object that is active in the scene, so hub events reaching a hidden
    // part do nothing.
    void FadeInCall();
    void FadeOutCall();

    Task FadeIn();
    Task FadeOut();
};

class MeshFaderUtility : public MeshFaderBase<EventManagerUtility, false> {};
