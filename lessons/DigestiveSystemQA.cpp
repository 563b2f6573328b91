/*
 * Moves one quiz organ out and judges the taps on it. Start turns the authored offsets into
 * targets and runs two tasks side by side, one writing only the position and the other only the
 * rotation. A tap compares the object's name with the one the manager is asking for, then uses the
 * manager's sound, sign and materials to show the result. A find moves the quiz on; a miss leaves
 * the same question open.
 */
#include "lessons/DigestiveSystemQA.h"

#include "lessons/DigestiveSystemQAManager.h"
#include "lessons/FindOrgansAndGlands.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/components/MeshRenderer.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/Image.h"

namespace {
constexpr float kMoveStep = 0.0001f; // lerp factor added per frame
constexpr float kMoveEnd = 0.05f;
constexpr float kTurnStep = 0.005f; // degrees added to each frame's turn
constexpr float kTurnEnd = 1;
constexpr double kHighlightTime = 3; // seconds a wrong answer's highlights stay

void SetHighlights(const std::vector<Ref<SceneObject>>& objects, bool shown) {
    for (const Ref<SceneObject>& object : objects)
        SetActive(object, shown);
}
} // namespace

void DigestiveSystemQA::Start() {
    Transform& t = GetTransform();
    // From here on lerpPos is a world position, no longer an offset: at (3, 0, 0), an offset of
    // (0, 1, 0) with speed 2 becomes (3, 2, 0).
    lerpPos = t.Position() + lerpPos * speed;
    // The Euler angles are added axis by axis: 30 degrees about y plus an extra 90 gives a target
    // of 120.
    lerpRot = Quaternion::Euler(t.EulerAngles() + lerpRot.EulerAngles());
    StartTask(MoveOut());
    StartTask(TurnOut());
}

// The factors are counted in whole steps, so that rounding adds no frame: 500 frames out,
// 200 frames of turning.
Task DigestiveSystemQA::MoveOut() {
    for (int step = 0; static_cast<float>(step) * kMoveStep < kMoveEnd - kMoveStep / 2; ++step) {
        Transform& transform = GetTransform();
        // Each factor applies to the distance still left, so the move starts gently, and after 500
        // frames only a few millionths of the offset remain.
        transform.SetPosition(
            Vector3::Lerp(transform.Position(), lerpPos, static_cast<float>(step) * kMoveStep));
        co_await NextFrame();
    }
}

Task DigestiveSystemQA::TurnOut() {
    // At most 99.5 degrees in all, however far the target turn is.
    for (int step = 0; static_cast<float>(step) * kTurnStep < kTurnEnd - kTurnStep / 2; ++step) {
        Transform& transform = GetTransform();
        transform.SetRotation(
            Quaternion::RotateTowards(transform.Rotation(), lerpRot, static_cast<float>(step) * kTurnStep));
        co_await NextFrame();
    }
}

void DigestiveSystemQA::OnPointerDown(PointerEventData&) {
    SetHighlights(highlightObjLists, true);
    DigestiveSystemQAManager* manager = DigestiveSystemQAManager::dsQAInstance();
    if (!manager || manager->OrganPartName().empty())
        return;
    // The object's name must match the manager's list entry exactly, including its spelling.
    const bool found = manager->OrganPartName() == Object().Name();
    // The buzzer is cut off at once by the spoken message, which is what is heard.
    manager->PlayAudioWithClip(found ? manager->correctBuzzer : manager->incorrectBuzzer);
    manager->PlayAudioWithClip(found ? manager->correctMsg : manager->incorrectMsg);
    if (Image* sign = manager->statusImg.Get())
        sign->sprite = found ? manager->right : manager->wrong;
    StartTask(DigestiveSystemQAManager::FadeInImage(manager->statusImg));
    for (const Ref<MeshRenderer>& renderer : lists) {
        if (MeshRenderer* r = renderer.Get())
            r->SetSharedMaterial(found ? manager->rightSelectionMat : manager->wrongSelectionMat);
    }
    if (found) {
        if (Collider* own = GetComponent<Collider>())
            own->SetEnabled(false);
        // Remembers this organ and switches the listed organs' colliders off until the next
        // announcement ends with EnableCollider.
        if (FindOrgansAndGlands* organs = manager->organAndGland.Get())
            organs->DisableCollider(&Object());
        manager->AssignNextOrganName();
    } else {
        // Colliders stay on after a miss, so another organ can be tried at once.
        StartTask(HideHighlights());
    }
    StartTask(manager->SetDefaultRightWrongImgColor());
}

Task DigestiveSystemQA::HideHighlights() {
    co_await WaitSeconds(kHighlightTime);
    SetHighlights(highlightObjLists, false);
}

void DigestiveSystemQA::ColliderStatus(bool status) {
    // Passing true takes in inactive children as well.
    for (Collider* collider : Object().GetComponentsInChildren<Collider>(true))
        collider->SetEnabled(status);
}

void DigestiveSystemQA::Describe(TypeBuilder<DigestiveSystemQA>& b) {
    b.ARCLASS_FIELD(DigestiveSystemQA, lerpPos)
        .ARCLASS_FIELD(DigestiveSystemQA, lerpRot)
        .ARCLASS_FIELD(DigestiveSystemQA, speed)
        .ARCLASS_FIELD(DigestiveSystemQA, lists)
        .ARCLASS_FIELD(DigestiveSystemQA, highlightObjLists)
        .ARCLASS_OPERATION(DigestiveSystemQA, ColliderStatus);
}
