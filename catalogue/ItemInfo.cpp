/*
 * Plays a half turn frame by frame: a request raises a flag, the next Update fixes the start and
 * end rotations, and later ones blend between them until the progress reaches the duration.
 */
#include "catalogue/ItemInfo.h"

#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/registry/TypeBuilder.h"

// A call during a turn changes nothing, as the flag is already set.
void ItemInfo::StartRotation() {
    canRotate = true;
}

void ItemInfo::Update() {
    Transform& transform = GetTransform();
    if (!turning_) {
        if (!canRotate)
            return;
        turning_ = true;
        elapsed_ = 0;
        from_ = transform.Rotation();
        to_ = Quaternion::AngleAxis(180, Vector3::Up()) * from_;
    }
    // Clearing canRotate in mid-turn also ends here, jumping straight to the end rotation.
    if (elapsed_ >= kDuration || !canRotate) {
        transform.SetRotation(to_);
        canRotate = false;
        turning_ = false;
        return;
    }
    transform.SetRotation(Quaternion::Slerp(from_, to_, elapsed_ / kDuration));
    elapsed_ += Time::DeltaTime() * 2;
}

void ItemInfo::Describe(TypeBuilder<ItemInfo>& b) {
    b.ARCLASS_FIELD(ItemInfo, canRotate).ARCLASS_OPERATION(ItemInfo, StartRotation);
}
