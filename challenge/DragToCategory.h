#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/math/Vector3.h"

template <class T> class TypeBuilder;

class SceneObject;
class UtilityContent;
struct AudioClip;

// The categories a bin sorts by; a draggable object is named after its category.
enum class MY_TAGS { Matchcategory_1 = 0, Matchcategory_2 = 1 };

// A category bin (a trigger) that takes in the physics-dragged objects of its category and
// moves each onto its slot, the transform of the bin named like the object's first child;
// others are turned away with the wrong-answer sound.
class DragToCategory : public Behaviour {
  public:
    static void Describe(TypeBuilder<DragToCategory>& b);

    MY_TAGS myChoosenTag = MY_TAGS::Matchcategory_1;
    std::vector<std::shared_ptr<AudioClip>> clips;
    float appearDelay = 4; // seconds

    // State, taken at the first frame.
    std::vector<Ref<SceneObject>> allchilds; // the bin's active subtree, itself included
    Vector3 toPos;
    Ref<UtilityContent> utilityContent;

    static const char* TagName(MY_TAGS tag);

    void Start() override;
    void OnTriggerEnter(Collider& other) override;

  private:
    Task MoveOntoSlot(Ref<Collider> entering);
};
