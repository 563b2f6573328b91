#pragma once

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

class SceneObject;
template <class T> class TypeBuilder;

namespace KaltrixMultiplayer {

// Shows or hides every listed object except the one in hand (matched by name, so
// objects sharing its name stay as they are too).
class ObjectHideAndShowUtility : public Behaviour {
  public:
    static void Describe(TypeBuilder<ObjectHideAndShowUtility>& b);

    std::vector<Ref<SceneObject>> gameobjects;

    void HideAndShow(bool status, SceneObject* currentGO);
};

} // namespace KaltrixMultiplayer
