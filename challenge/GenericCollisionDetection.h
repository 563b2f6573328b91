#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Behaviour.h"

template <class T> class TypeBuilder;

struct AudioClip;

// A trigger zone that stops the orbiting around it when something enters and, while
// `isMoveToPosition` is set, pulls the entering object's first child onto its own first child
// (the anchor), once.
class GenericCollisionDetection : public Behaviour {
  public:
    static void Describe(TypeBuilder<GenericCollisionDetection>& b);

    static constexpr double kIntroDelay = 4; // seconds before clip 0 plays

    bool isMoveToPosition = false;
    std::vector<std::shared_ptr<AudioClip>> clips;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;

  private:
    Task Pull(Ref<Collider> entering);
};
