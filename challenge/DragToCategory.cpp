/*
 * Sorts dragged objects into a bin by comparing the entering object's name with the bin's
 * category. Start finds the utility that supplies the sounds and lists the possible slots. A
 * matching object is then moved by a task over several frames, after which its follow-up object
 * and timeline are started; a mismatch only plays sounds.
 */
#include "challenge/DragToCategory.h"

#include "challenge/PlacementMotion.h"
#include "challenge/TouchDragRigidbody.h"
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
#include "toolkit/UtilityContent.h"

namespace {
// Walks depth first, parent before children, and drops a whole branch at its first inactive
// object, so slots hidden at Start are not found later.
void CollectActive(SceneObject& object, std::vector<Ref<SceneObject>>& out) {
    if (!object.ActiveInHierarchy())
        return;
    out.emplace_back(&object);
    for (const auto& child : object.Children())
        CollectActive(*child, out);
}
} // namespace

// Object names are compared with these strings exactly, so they must match the names used in the
// scene.
const char* DragToCategory::TagName(MY_TAGS tag) {
    return tag == MY_TAGS::Matchcategory_1 ? "Matchcategory_1" : "Matchcategory_2";
}

void DragToCategory::Start() {
    // The nearest utility above the bin; a module spawned outside the utility's subtree uses the
    // scene's one.
    UtilityContent* utility = GetComponentInParent<UtilityContent>();
    utilityContent.Reset(utility ? utility : UtilityContent::Instance());
    allchilds.clear();
    CollectActive(Object(), allchilds);
    toPos = Vector3::Zero();
}

void DragToCategory::OnTriggerEnter(Collider& other) {
    Log::Info(TagName(myChoosenTag));
    UtilityContent* utility = utilityContent.Get();
    AudioSource* shared = utility ? utility->GetAudioSource() : nullptr;
    if (shared && shared->isPlaying())
        shared->Stop();
    if (other.Object().Name() == TagName(myChoosenTag)) {
        Log::Info("pass");
        StartTask(MoveOntoSlot(Ref<Collider>(&other)));
        return;
    }
    Log::Info("not matched, return");
    // A source exists only if a utility does, so past this check utility can be used without a
    // test of its own.
    if (!shared)
        return;
    if (!utility->Clips().empty())
        shared->PlayOneShot(utility->Clips()[0]);
    if (!clips.empty())
        shared->PlayOneShot(clips[0]);
}

// Takes a Ref because the task outlives the trigger callback, and the objects it works on may be
// destroyed while it waits.
Task DragToCategory::MoveOntoSlot(Ref<Collider> entering) {
    SceneObject* moving = entering ? &entering->Object() : nullptr;
    if (!moving)
        co_return;
    Ref<SceneObject> object(moving);
    if (Rigidbody* body = moving->GetComponent<Rigidbody>())
        Destroy(body); // physics lets go of it
    if (!moving->Children().empty()) {
        const std::string& key = moving->Children().front()->Name();
        // The loop runs to the end, so of several slots with the same name the last in the list
        // wins.
        for (const Ref<SceneObject>& slot : allchilds) {
            if (slot && slot->Name() == key)
                toPos = slot->GetTransform().Position();
        }
    }
    UtilityContent* utility = utilityContent.Get();
    // Clip 1 is the sound for a right placement and clip 0 the one for a mismatch, hence the need
    // for at least two.
    if (utility && utility->Clips().size() >= 2 && utility->GetAudioSource())
        utility->GetAudioSource()->PlayOneShot(utility->Clips()[1]);

    for (int frame = 0; frame < kPlacementBlendFrames && object; ++frame) {
        Transform& t = object->GetTransform();
        // Each frame covers a share of the distance still left: at 0.02 seconds per frame that is
        // 4%, so from 3 units away the first step is 0.12 and the next 0.1152. The steps shrink
        // and do not land on the slot, which is why the exact position is set after the loop.
        t.SetPosition(Vector3::Lerp(t.Position(), toPos, 2 * Time::DeltaTime()));
        co_await NextFrame();
    }
    if (!object)
        co_return;
    object->GetTransform().SetPosition(toPos);

    TouchDragRigidbody* drag = object->GetComponent<TouchDragRigidbody>();
    // The utility is tested again here, since it may have gone during the frames waited above.
    if (drag && drag->NextGOToEnable() && utilityContent) {
        UtilityContent& u = *utilityContent;
        u.StartTask(u.ObjectAppear(Ref<SceneObject>(drag->NextGOToEnable()), appearDelay));
    }
    if (PlayableDirector* director = object->GetComponentInChildren<PlayableDirector>())
        director->Play();
}

void DragToCategory::Describe(TypeBuilder<DragToCategory>& b) {
    // The labels are in the order of the enum's values, 0 and then 1, and have to stay so.
    b.ARCLASS_FIELD(DragToCategory, myChoosenTag, {"Matchcategory_1", "Matchcategory_2"})
        .ARCLASS_FIELD(DragToCategory, appearDelay);
    AudioClipsByName(b, "clips", &DragToCategory::clips);
}
