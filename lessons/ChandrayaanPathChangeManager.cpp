/*
 * Switches from one set of timelines to another on request, provided the trigger flag is set. The
 * flag follows the latest enter or exit of whichever collider caused it; the tag is logged but not
 * tested. A request while the flag is clear changes nothing.
 */
#include "lessons/ChandrayaanPathChangeManager.h"

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/timeline/PlayableDirector.h"

void ChandrayaanPathChangeManager::OnTriggerEnter(Collider& other) {
    Log::Info("Trigger enter " + other.Object().Tag());
    _changePathFromEarthToMoon = true;
}

void ChandrayaanPathChangeManager::OnTriggerExit(Collider& other) {
    Log::Info("Trigger exit " + other.Object().Tag());
    _changePathFromEarthToMoon = false;
}

void ChandrayaanPathChangeManager::ChangePathToMoon() {
    if (!_changePathFromEarthToMoon)
        return;
    for (const Ref<PlayableDirector>& director : stopTimeline) {
        if (PlayableDirector* d = director.Get()) {
            d->Stop();
            // Rewinding and evaluating at 0 puts the timeline's objects back in their opening pose
            // instead of leaving them where it stopped.
            d->time(0);
            d->Evaluate();
        }
    }
    // Runs after the resets, so where both sets drive the same object the new path's pose is
    // written last.
    for (const Ref<PlayableDirector>& director : startTimeline) {
        if (PlayableDirector* d = director.Get()) {
            d->Play();
            d->time(0);
            d->Evaluate();
        }
    }
    SetActive(_gObject, false);
}

void ChandrayaanPathChangeManager::Describe(TypeBuilder<ChandrayaanPathChangeManager>& b) {
    b.ARCLASS_FIELD(ChandrayaanPathChangeManager, startTimeline)
        .ARCLASS_FIELD(ChandrayaanPathChangeManager, stopTimeline)
        .ARCLASS_FIELD(ChandrayaanPathChangeManager, _gObject)
        .ARCLASS_OPERATION(ChandrayaanPathChangeManager, ChangePathToMoon);
}
