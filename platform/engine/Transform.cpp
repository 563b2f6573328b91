/*
 * Computes world placement on demand from the local values of an object and its ancestors, with no
 * cached world values. Setters convert a world value into the parent's space and store it as a
 * local one. Parent and child links live in SceneObject, which this code reads and, for sibling
 * order, rearranges. Changes to placement also advance the shared counter s_changes.
 */
#include "platform/engine/Transform.h"

#include <algorithm>

#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"

namespace {
// Used for scales: an axis the parent has flattened to 0 gives a local scale of 0 instead of
// infinity or NaN.
float SafeDivide(float a, float b) {
    return b == 0 ? 0 : a / b;
}
} // namespace

Transform* Transform::Parent() const {
    return owner_.parent_ ? &owner_.parent_->transform_ : nullptr;
}

int Transform::ChildCount() const {
    return static_cast<int>(owner_.children_.size());
}

Transform& Transform::GetChild(int index) const {
    // at() throws std::out_of_range for a bad index; a negative one turns into a huge size_t and
    // throws too.
    return owner_.children_.at(static_cast<size_t>(index))->transform_;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // The world values must be taken before the parent changes, since they are computed through
    // the current chain of parents.
    const Vector3 position = Position();
    const Quaternion rotation = Rotation();
    const Vector3 scale = LossyScale();
    owner_.SetParentInternal(parent ? &parent->owner_ : nullptr);
    ++s_changes;
    if (!worldPositionStays)
        return;
    // These setters now convert through the new parent. For scale, a world value of 6 under a
    // parent scaled by 2 becomes a local 3.
    SetPosition(position);
    SetRotation(rotation);
    const Vector3 parentScale = parent ? parent->LossyScale() : Vector3::One();
    localScale_ = {SafeDivide(scale.x, parentScale.x), SafeDivide(scale.y, parentScale.y),
                   SafeDivide(scale.z, parentScale.z)};
}

Transform* Transform::Find(std::string_view path) const {
    SceneObject* found = owner_.Find(path);
    return found ? &found->transform_ : nullptr;
}

int Transform::SiblingIndex() const {
    const auto& siblings = owner_.parent_ ? owner_.parent_->children_ : owner_.scene_.Roots();
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == &owner_)
            return static_cast<int>(i);
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    auto& siblings = owner_.parent_ ? owner_.parent_->children_ : owner_.scene_.roots_;
    const int current = SiblingIndex();
    const int last = static_cast<int>(siblings.size()) - 1;
    index = std::clamp(index, 0, last);
    // The index is the final position, after removal: moving A to 2 in A B C D leaves B C D, then
    // gives B C A D.
    auto owned = std::move(siblings[static_cast<size_t>(current)]);
    siblings.erase(siblings.begin() + current);
    siblings.insert(siblings.begin() + index, std::move(owned));
    if (owner_.parent_)
        ++owner_.parent_->childrenVersion_;
}

void Transform::SetAsLastSibling() {
    // Any index past the end is clamped to the last position.
    SetSiblingIndex(1 << 30);
}

Matrix4x4 Transform::LocalToWorldMatrix() const {
    Matrix4x4 m = LocalMatrix();
    // Each ancestor is multiplied on the left, so a point passes through the object's own matrix
    // first and the root's last.
    for (const SceneObject* p = owner_.parent_; p; p = p->parent_)
        m = p->transform_.LocalMatrix() * m;
    return m;
}

Vector3 Transform::Position() const {
    const Transform* parent = Parent();
    // The object's own rotation and scale play no part in its position; only the parent's matrix
    // does.
    return parent ? parent->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 p) {
    const Transform* parent = Parent();
    localPosition_ = parent ? parent->InverseTransformPoint(p) : p;
    ++s_changes;
}

Quaternion Transform::Rotation() const {
    Quaternion q = localRotation_;
    for (const SceneObject* p = owner_.parent_; p; p = p->parent_)
        q = p->transform_.localRotation_ * q;
    return q;
}

void Transform::SetRotation(Quaternion q) {
    const Transform* parent = Parent();
    // World rotation is parent times local, so the parent's inverse goes on the left. With the
    // parent turned 90 degrees about y and 90 wanted in the world, the local rotation is identity.
    localRotation_ = parent ? Quaternion::Inverse(parent->Rotation()) * q : q;
    ++s_changes;
}

Vector3 Transform::LossyScale() const {
    Vector3 s = localScale_;
    // Multiplied axis by axis, without regard to rotations between the levels.
    for (const SceneObject* p = owner_.parent_; p; p = p->parent_)
        s = Vector3::Scale(p->transform_.localScale_, s);
    return s;
}

void Transform::Translate(Vector3 delta, Space relativeTo) {
    if (relativeTo == Space::World) {
        SetPosition(Position() + delta);
    } else {
        // The delta is turned by the object's rotation but not scaled, so its length is in world
        // units.
        SetPosition(Position() + TransformDirection(delta));
    }
}

void Transform::Rotate(Vector3 eulerDegrees, Space relativeTo) {
    const Quaternion q = Quaternion::Euler(eulerDegrees);
    if (relativeTo == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the world case multiplies on
        // the left.
        localRotation_ = localRotation_ * q;
        ++s_changes;
    } else {
        SetRotation(q * Rotation());
    }
}

void Transform::Rotate(Vector3 axis, float degrees, Space relativeTo) {
    const Quaternion q = Quaternion::AngleAxis(degrees, axis);
    if (relativeTo == Space::Self) {
        localRotation_ = localRotation_ * q;
        ++s_changes;
    } else {
        SetRotation(q * Rotation());
    }
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
    const Quaternion q = Quaternion::AngleAxis(degrees, axis);
    // Swings the offset from the point: around the origin, (1,0,0) turned 180 degrees about y
    // lands at (-1,0,0). The rotation below turns the object by the same amount.
    SetPosition(point + q * (Position() - point));
    SetRotation(q * Rotation());
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
    const Vector3 forward = target - Position();
    // Closer than about a millionth of a unit there is no usable direction, so the rotation stays
    // as it is.
    if (forward.SqrMagnitude() < 1e-12f)
        return;
    SetRotation(Quaternion::LookRotation(forward, worldUp));
}
