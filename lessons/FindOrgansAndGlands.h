#pragma once

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

template <class T> class TypeBuilder;

class SceneObject;

// The quiz's organs: keeps them still and deaf to taps until the scene arms the quiz, and
// switches their colliders while an answer is being taken in.
class FindOrgansAndGlands : public Behaviour {
  public:
    static void Describe(TypeBuilder<FindOrgansAndGlands>& b);

    std::vector<Ref<SceneObject>> go; // the organ objects

    // State.
    Ref<SceneObject> correctSelectedOrganCollider; // the organ found most recently

    void Awake() override;

    // Arms the quiz: every organ answers taps and moves out.
    void EnableScriptComponent();
    // Remembers `selected` and switches every organ's collider off.
    void DisableCollider(SceneObject* selected);
    // Every organ but the remembered one can be tapped again; nothing before a first find.
    void EnableCollider();

  private:
    void SetQAEnabled(bool enabled);
};
