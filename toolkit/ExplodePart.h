#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/registry/TypeBuilder.h"

// One part of an exploded model with its two local poses: offset 0 is the
// exploded pose, offset 1 the assembled one.
class ExplodePart : public Behaviour {
  public:
    struct TransformParams {
        Vector3 Position;
        Quaternion Rotation = Quaternion::Identity();
        Vector3 Scale{1, 1, 1};
    };

    TransformParams m_finalTransform;   // exploded (offset 0)
    TransformParams m_initialTransform; // assembled (offset 1)

    static void Describe(TypeBuilder<ExplodePart>& b);

    const TransformParams& FinalTransform() const { return m_finalTransform; }
    void FinalTransform(const TransformParams& value) { m_finalTransform = value; }
    const TransformParams& InitialTransform() const { return m_initialTransform; }
    void InitialTransform(const TransformParams& value) { m_initialTransform = value; }

    void ApplyExplodeOffset(float offset);
};
