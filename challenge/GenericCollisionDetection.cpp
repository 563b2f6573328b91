/*
 * Reacts to an object entering the zone by stopping orbits and, if asked to, drawing the object's
 * first child onto the anchor. Start schedules the intro sound; the trigger callback stops the
 * motion and launches Pull, which blends over several frames and then plays the closing sound and
 * the timeline.
 */
#include "challenge/GenericCollisionDetection.h"

#include "challenge/PlacementMotion.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/components/AudioClipByName.h"
#include "platform/engine/components/AudioSource.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/timeline/PlayableDirector.h"
#include "toolkit/SceneHelpers.h"

void GenericCollisionDetection::Start() {
    AudioSource* source = GetComponent<AudioSource>();
    // The first clip is the intro and the last is the placement sound. With a single clip there is
    // no intro, and that clip is kept for the placement.
    if (clips.size() > 1 && source) {
        source->clip = clips[0];
        source->PlayDelayed(static_cast<float>(kIntroDelay));
    }
}

void GenericCollisionDetection::OnTriggerEnter(Collider& other) {
    // The parent's subtree is searched only if this object orbits itself. This happens on every
    // entry, whatever isMoveToPosition says.
    if (RotationAround* orbit = GetComponent<RotationAround>()) {
        orbit->SetEnabled(false);
        if (SceneObject* parent = Object().Parent()) {
            for (RotationAround* below : parent->GetComponentsInChildren<RotationAround>(true))
                below->SetEnabled(false);
        }
    }
    Log::Info(other.Object().Name());
    if (isMoveToPosition)
        StartTask(Pull(Ref<Collider>(&other)));
}

Task GenericCollisionDetection::Pull(Ref<Collider> entering) {
    Log::Info(Object().Name());
    Collider* collider = entering.Get();
    if (!collider)
        co_return;
    // This plain reference is used only before the first wait; after that, the work goes through
    // the two Refs, which can be tested for destroyed objects.
    SceneObject& object = collider->Object();
    // With the collider off and the body gone, physics no longer moves the object or reports it to
    // triggers while its child is blended.
    collider->SetEnabled(false);
    if (Rigidbody* body = object.GetComponent<Rigidbody>())
        Destroy(body);
    if (object.Children().empty() || Object().Children().empty()) {
        Log::Warning("GenericCollisionDetection " + Object().Path() + ": " + object.Name() +
                     " or the anchor has no first child to place");
        co_return;
    }
    Ref<SceneObject> moving(object.Children().front().get());
    Ref<SceneObject> anchor(Object().Children().front().get());
    for (int frame = 0; frame < kPlacementBlendFrames && moving && anchor; ++frame) {
        Transform& t = moving->GetTransform();
        // The anchor's position is read anew each frame, so the child follows an anchor that
        // moves. Each step covers only part of the remaining distance, and the assignment after
        // the loop closes the rest.
        t.SetPosition(Vector3::Lerp(t.Position(), anchor->GetTransform().Position(), 2 * Time::DeltaTime()));
        co_await NextFrame();
    }
    if (!moving || !anchor)
        co_return;
    moving->GetTransform().SetPosition(anchor->GetTransform().Position());
    AudioSource* source = GetComponent<AudioSource>();
    if (source && !clips.empty()) {
        source->clip = clips.back();
        source->Play();
    }
    if (PlayableDirector* director = GetComponent<PlayableDirector>())
        director->Play();
    // Reached only after a completed placement; if either object disappears during the blend, the
    // flag stays set and a later entry can pull again.
    isMoveToPosition = false;
}

void GenericCollisionDetection::Describe(TypeBuilder<GenericCollisionDetection>& b) {
    b.ARCLASS_FIELD(GenericCollisionDetection, isMoveToPosition);
    AudioClipsByName(b, "clips", &GenericCollisionDetection::clips);
}
