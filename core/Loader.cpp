#include "core/Loader.h"

#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

void Loader::Update() {
    GetTransform().Rotate(Vector3{0, 0, Time::DeltaTime() * -360.0f * 0.5f});
}
