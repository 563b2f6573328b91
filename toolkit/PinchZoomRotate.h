#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/registry/TypeBuilder.h"

class SceneObject;

// Two-finger pinch scaling of one object, with a reset to the scale (and
// optionally the position) it had on the first frame.
class PinchZoomRotate : public Behaviour {
  public:
    Ref<SceneObject> m_scaledTransform; // the object whose local scale the pinch changes
    float minScale = 0.5f;
    float maxScale = 2;
    float scaleFactor = 0.05f; // scale units per pixel of finger-distance change per second
    bool m_RepositionActive = false;

    Vector3 defaultScale{1, 1, 1};
    Vector3 m_initialPos;
    Vector3 target_scaled_value;
    bool m_scaling = false;

    static void Describe(TypeBuilder<PinchZoomRotate>& b);

    void Start() override;
    void Update() override;

    SceneObject* ScaledTransform() const { return m_scaledTransform.Get(); }
    void ScaledTransform(SceneObject* value) { m_scaledTransform.Reset(value); }
    void Resize();

  private:
    void PinchStep();
    Task ResetScale();
    Task ResetPosition();
};
