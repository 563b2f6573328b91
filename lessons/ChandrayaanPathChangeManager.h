#pragma once

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

template <class T> class TypeBuilder;

class PlayableDirector;
class SceneObject;

// On the marked zone of the transfer orbit: while the craft is inside it, the switch-path
// control stops the Earth-orbit timelines and starts the path to the Moon from its start.
class ChandrayaanPathChangeManager : public Behaviour {
  public:
    static void Describe(TypeBuilder<ChandrayaanPathChangeManager>& b);

    std::vector<Ref<PlayableDirector>> startTimeline;
    std::vector<Ref<PlayableDirector>> stopTimeline;
    Ref<SceneObject> _gObject; // optional: hidden after the switch

    bool _changePathFromEarthToMoon = false; // the craft is inside the zone

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    void ChangePathToMoon();
};
