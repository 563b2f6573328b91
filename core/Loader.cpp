#include "core/Loader.h"

#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/registry/TypeBuilder.h"

void Loader::Update() {
    // Scaling by frame time keeps the speed steady: a 0.02 second frame turns 3.6 degrees.
    GetTransform().Rotate(Vector3{0, 0, Time::DeltaTime() * -360.0f * 0.5f});
}

void Loader::Describe(TypeBuilder<Loader>&) {}
