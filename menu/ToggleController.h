#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/math/Color.h"

template <class T> class TypeBuilder;

class Image;
class RectTransform;
class SceneObject;

// The animated parental-control switch: a background image and a handle that slides
// along the track. The state is stored only when an animation ends.
class ToggleController : public Behaviour {
  public:
    bool isOn = false;
    Color onColorBg = Color::White();
    Color offColorBg = Color::White();
    Color m_handleColorOn = Color::White();
    Color m_handleColorOff = Color::White();
    Ref<Image> toggleBgImage;
    Ref<RectTransform> toggle; // the track
    Ref<SceneObject> handle;
    float handleOffset = 0; // canvas units between the handle and the end of the track
    float speed = 1;        // progress per second, applied three times a frame
    Ref<SceneObject> m_onTextGO;
    Ref<SceneObject> m_offTextGO;

    bool switching = false;
    float handleSize = 0;
    float onPosX = 0;
    float offPosX = 0;
    bool GetToggleStatus = false;
    // Progress of the running animation, shared by every switch, as the switch
    // always had it.
    inline static float t = 0;

    static void Describe(TypeBuilder<ToggleController>& b);

    void Awake() override;
    void Start() override;
    void Update() override;

    void Switching();
    void SwitchToggleAPI(bool value);

  private:
    // Advances the shared progress, then blends.
    Color SmoothColor(Color from, Color to);
    float SmoothMove(float from, float to);
    void SetHandleX(float x);
    void ShowState(bool on);

    Ref<RectTransform> handleTransform;
    Ref<Image> handleImage;
};
