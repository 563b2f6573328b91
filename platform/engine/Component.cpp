/*
 * Creates each component's life flag and clears it on destruction, so Refs then read null.
 */
#include "platform/engine/Component.h"

#include "platform/engine/SceneObject.h"

Component::Component() : life_(std::make_shared<LifeFlag>()) {}

Component::~Component() {
    life_->alive = false;
}

Transform& Component::GetTransform() const {
    return owner_->GetTransform();
}
