/*
 * Switches the quiz's organs as a group. Awake disables their DigestiveSystemQA behaviours, and
 * EnableScriptComponent enables them when the quiz begins. Between questions, DisableCollider
 * blocks taps and records the found organ, which EnableCollider then skips.
 */
#include "lessons/FindOrgansAndGlands.h"

#include "lessons/DigestiveSystemQA.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/registry/TypeBuilder.h"

namespace {
void SetCollider(SceneObject& organ, bool enabled) {
    // Affects one collider on the organ object itself, not those of its children.
    if (Collider* collider = organ.GetComponent<Collider>())
        collider->SetEnabled(enabled);
}
} // namespace

void FindOrgansAndGlands::Awake() {
    // Done in Awake because a behaviour's Start waits until it is first enabled, which keeps the
    // organs from moving out early.
    SetQAEnabled(false);
}

void FindOrgansAndGlands::EnableScriptComponent() {
    SetQAEnabled(true);
}

void FindOrgansAndGlands::DisableCollider(SceneObject* selected) {
    correctSelectedOrganCollider.Reset(selected);
    for (const Ref<SceneObject>& organ : go) {
        if (SceneObject* o = organ.Get())
            SetCollider(*o, false);
    }
}

void FindOrgansAndGlands::EnableCollider() {
    SceneObject* found = correctSelectedOrganCollider.Get();
    if (!found)
        return;
    for (const Ref<SceneObject>& organ : go) {
        SceneObject* o = organ.Get();
        // Compared by name, so any organ sharing the found one's name stays off too.
        if (o && o->Name() != found->Name())
            SetCollider(*o, true);
    }
}

void FindOrgansAndGlands::SetQAEnabled(bool enabled) {
    for (const Ref<SceneObject>& organ : go) {
        SceneObject* o = organ.Get();
        if (DigestiveSystemQA* qa = o ? o->GetComponent<DigestiveSystemQA>() : nullptr)
            qa->SetEnabled(enabled);
    }
}

void FindOrgansAndGlands::Describe(TypeBuilder<FindOrgansAndGlands>& b) {
    b.ARCLASS_FIELD(FindOrgansAndGlands, go)
        .ARCLASS_OPERATION(FindOrgansAndGlands, EnableScriptComponent)
        .ARCLASS_OPERATION(FindOrgansAndGlands, EnableCollider);
}
