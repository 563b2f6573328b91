/*
 * Switches a list of objects on or off together, passing over unset entries and those named like
 * the current object.
 */
#include "toolkit/KaltrixMultiplayer/ObjectHideAndShowUtility.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"

namespace KaltrixMultiplayer {

void ObjectHideAndShowUtility::HideAndShow(bool status, SceneObject* currentGO) {
    for (auto& object : gameobjects) {
        if (!object)
            continue;
        // A null current object turns the name check off, so the whole list is switched.
        if (currentGO && object->Name() == currentGO->Name())
            continue;
        object->SetActive(status);
    }
}

void ObjectHideAndShowUtility::Describe(TypeBuilder<ObjectHideAndShowUtility>& b) {
    b.ARCLASS_FIELD(ObjectHideAndShowUtility, gameobjects);
}

} // namespace KaltrixMultiplayer
