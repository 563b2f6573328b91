/*
 * Runs the scale tasks that open or close the controller's panels, together with the line renderer
 * fade. Awake hands the panels to the base class, OnEnable runs the individual close, and Start
 * then runs an opening. Later calls can come from the fade event hub, when myFadeEvent asks for
 * it, or through the registered operations. The group opening takes panel visibility from
 * OffShown(), while the individual methods skip a panel unless OnShown() holds.
 */
#include "toolkit/UIAnimationController.h"

#include "platform/engine/components/AudioBackend.h"
#include "toolkit/EventManagerUtility.h"

// Empty entries are dropped, so callers can dereference what they get. The raw pointers are for
// immediate use; a Scale task gets a Ref because it can span frames.
std::vector<SceneObject*> UIAnimationController::Panels() const {
    std::vector<SceneObject*> panels;
    for (const Ref<SceneObject>& panel : ui_transforms) {
        if (panel)
            panels.push_back(panel.Get());
    }
    return panels;
}

void UIAnimationController::Awake() {
    Gather(Panels());
}

void UIAnimationController::OnEnable() {
    IndividualLerpDownScheduled();
    if (myFadeEvent == UseFadeEvent::use) {
        EventManagerUtility::FadeInClick.Add(this, [this] { LerpUpScheduled(); });
        EventManagerUtility::FadeOutClick.Add(this, [this] { LerpDownScheduled(); });
    }
}

void UIAnimationController::OnDisable() {
    // Not tied to myFadeEvent, so a setting changed while enabled cannot leave callbacks behind
    // that hold this pointer.
    EventManagerUtility::FadeInClick.Remove(this);
    EventManagerUtility::FadeOutClick.Remove(this);
}

void UIAnimationController::Start() {
    if (!ActiveInScene())
        return;
    Opening();
    for (SceneObject* panel : Panels()) {
        panel->SetActive(OffShown());
        StartTask(Scale(Ref<SceneObject>(panel), false));
    }
    FadeInLineRenderer();
}

void UIAnimationController::LerpUpScheduled() {
    if (!ActiveInScene())
        return;
    Opening();
    PlayClip();
    // Panels show only when the off button is visible at this moment.
    for (SceneObject* panel : Panels()) {
        panel->SetActive(OffShown());
        StartTask(Scale(Ref<SceneObject>(panel), false));
    }
    FadeInLineRenderer();
}

void UIAnimationController::LerpDownScheduled() {
    if (!ActiveInScene())
        return;
    Closing();
    // Closing leaves the panel's active flag alone here and passes true to Scale, where the
    // opening methods pass false.
    for (SceneObject* panel : Panels())
        StartTask(Scale(Ref<SceneObject>(panel), true));
    FadeOutLineRenderer();
}

void UIAnimationController::IndividualLerpUpScheduled() {
    if (!ActiveInScene())
        return;
    Opening();
    for (SceneObject* panel : Panels()) {
        // The test comes after Opening(), which has therefore run even when no panel is animated.
        if (!OnShown())
            continue;
        PlayClip();
        panel->SetActive(true);
        StartTask(Scale(Ref<SceneObject>(panel), false));
        FadeInLineRenderer();
    }
}

void UIAnimationController::IndividualLerpDownScheduled() {
    if (!ActiveInScene())
        return;
    Closing();
    for (SceneObject* panel : Panels()) {
        if (!OnShown())
            continue;
        StartTask(Scale(Ref<SceneObject>(panel), true));
        FadeOutLineRenderer();
    }
}

void UIAnimationController::Describe(TypeBuilder<UIAnimationController>& b) {
    // The names must follow the enum's order: dontuse is 0 and use is 1.
    b.ARCLASS_FIELD(UIAnimationController, myFadeEvent, {"dontuse", "use"})
        .ARCLASS_FIELD(UIAnimationController, ui_transforms)
        .ARCLASS_FIELD(UIAnimationController, onBtn)
        .ARCLASS_FIELD(UIAnimationController, offBtn)
        .ARCLASS_FIELD(UIAnimationController, TimeScale)
        .ARCLASS_OPERATION(UIAnimationController, LerpUpScheduled)
        .ARCLASS_OPERATION(UIAnimationController, LerpDownScheduled)
        .ARCLASS_OPERATION(UIAnimationController, IndividualLerpUpScheduled)
        .ARCLASS_OPERATION(UIAnimationController, IndividualLerpDownScheduled)
        .ARCLASS_OPERATION(UIAnimationController, FadeInLineRenderer)
        .ARCLASS_OPERATION(UIAnimationController, FadeOutLineRenderer);
}
