#include "viewing/NormalModel3DContentScaling.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

namespace {
constexpr float kScale = 2.5f; // an absolute scale, not a multiple of the model's own
}

void NormalModel3DContentScaling::Update() {
    if (isScaledUp || Object().Children().empty())
        return;
    Object().Children().front()->GetTransform().SetLocalScale({kScale, kScale, kScale});
    isScaledUp = true;
}

void NormalModel3DContentScaling::Describe(TypeBuilder<NormalModel3DContentScaling>&) {}
