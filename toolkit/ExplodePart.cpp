/*
 * Blends a part between its two stored local poses and exposes each pose's members as separate
 * named properties, so they can be read and written one by one.
 */
#include "toolkit/ExplodePart.h"

#include <string>
#include <utility>

#include "platform/engine/SceneObject.h"

void ExplodePart::ApplyExplodeOffset(float offset) {
    // Values outside 0 to 1 stop at the nearest pose: 1.2 acts as 1.
    const float t = Mathf::Clamp01(offset);
    Transform& transform = GetTransform();
    // The final pose comes first, so offset 0 gives it and 1 gives the initial one.
    transform.SetLocalPosition(Vector3::Lerp(m_finalTransform.Position, m_initialTransform.Position, t));
    transform.SetLocalRotation(Quaternion::Slerp(m_finalTransform.Rotation, m_initialTransform.Rotation, t));
    transform.SetLocalScale(Vector3::Lerp(m_finalTransform.Scale, m_initialTransform.Scale, t));
}

namespace {
// The record's members are written as "m_finalTransform.Position" and so on.
template <class V>
void Pose(TypeBuilder<ExplodePart>& b, const std::string& name,
          ExplodePart::TransformParams ExplodePart::*pose, V ExplodePart::TransformParams::*member) {
    // The member pointers are captured by value, since the accessors outlive this call.
    b.Property<V>(
        name, [pose, member](const ExplodePart& p) { return p.*pose.*member; },
        [pose, member](ExplodePart& p, V value) { p.*pose.*member = value; });
}
} // namespace

void ExplodePart::Describe(TypeBuilder<ExplodePart>& b) {
    for (auto [name, pose] : {std::pair{"m_finalTransform", &ExplodePart::m_finalTransform},
                              std::pair{"m_initialTransform", &ExplodePart::m_initialTransform}}) {
        const std::string prefix = name;
        Pose(b, prefix + ".Position", pose, &TransformParams::Position);
        Pose(b, prefix + ".Rotation", pose, &TransformParams::Rotation);
        Pose(b, prefix + ".Scale", pose, &TransformParams::Scale);
    }
}
