/*
 * Opens and closes label panels by starting a Scale task for each, with the start and end scales
 * held in the shared base. Opening or Closing therefore has to come before the tasks it is meant
 * for. The label mode is read from which of onBtn and offBtn is active; this code never switches
 * those buttons itself. Awake gathers the connector lines and the sound that the later calls use.
 */
#include "toolkit/KaltrixMultiplayer/LabelMessageController.h"

#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"
#include "toolkit/RecordFields.h"

namespace KaltrixMultiplayer {

// Leaves out unset labels, so callers need no null check, but a position in the result may differ
// from the one in myLabels.
std::vector<SceneObject*> LabelMessageController::Panels() const {
    std::vector<SceneObject*> panels;
    for (const MyLabels& l : myLabels) {
        if (l.Label)
            panels.push_back(l.Label.Get());
    }
    return panels;
}

void LabelMessageController::Awake() {
    Gather(Panels());
}

void LabelMessageController::Start() {
    for (size_t i = 0; i < myLabels.size(); ++i) {
        const MyLabels& l = myLabels[i];
        if (SceneObject* label = l.Label.Get()) {
            // Captures the index and looks the entry up at click time, so myLabels must not shrink
            // or be reordered once the listeners are added.
            if (Button* button = label->GetComponent<Button>())
                button->onClick.AddListener([this, i] { EnableLabelInfo(myLabels[i]); });
        }
        if (SceneObject* hotspot = l.hotsopt.Get()) {
            if (Button* button = hotspot->GetComponent<Button>())
                button->onClick.AddListener([this, i] { IndividualLerpUpScheduled(myLabels[i]); });
        }
    }
    // The labels start closed.
    if (!ActiveInScene())
        return;
    // Sets the run from full size to zero, so the tasks below start at scale 1 whatever Awake
    // applied.
    Closing();
    for (SceneObject* panel : Panels()) {
        // The shrinking is visible only if offBtn is active; either way Scale deactivates the
        // panel when it ends.
        panel->SetActive(OffShown());
        StartTask(Scale(Ref<SceneObject>(panel), true));
    }
    FadeOutLineRenderer();
}

void LabelMessageController::EnableLabelInfo(const MyLabels& label) {
    if (Text* text = labelMessageText.Get())
        text->SetText(label.info);
    // Swaps the submenu for the message box. Each reference is optional and checked on its own.
    if (SceneObject* panel = subMenuPanel.Get())
        panel->SetActive(false);
    if (SceneObject* box = messageBox.Get())
        box->SetActive(true);
}

void LabelMessageController::LerpUpScheduled() {
    if (!ActiveInScene())
        return;
    Opening();
    PlayClip();
    for (SceneObject* panel : Panels()) {
        // Panels appear only if offBtn is already active, so the buttons have to be switched
        // before this call.
        panel->SetActive(OffShown());
        // A label already open stays as it is.
        if (panel->GetTransform().LocalScale() != Vector3::One())
            StartTask(Scale(Ref<SceneObject>(panel), false));
    }
    FadeInLineRenderer();
}

void LabelMessageController::LerpDownScheduled() {
    if (!ActiveInScene())
        return;
    Closing();
    // Panels stay active while they shrink; the true flag has each task deactivate its panel after
    // the final scale is set.
    for (SceneObject* panel : Panels())
        StartTask(Scale(Ref<SceneObject>(panel), true));
    FadeOutLineRenderer();
}

void LabelMessageController::IndividualLerpUpScheduled(const MyLabels& label) {
    if (!ActiveInScene())
        return;
    Opening();
    // An active onBtn means labels are off, the one mode in which a single label may open.
    if (!OnShown())
        return; // labels are all on
    PlayClip();
    if (SceneObject* panel = label.Label.Get()) {
        panel->SetActive(true);
        StartTask(Scale(Ref<SceneObject>(panel), false));
    }
    FadeInLineRenderer();
}

void LabelMessageController::IndividualLerpDownScheduled() {
    if (!ActiveInScene())
        return;
    Closing();
    for (SceneObject* panel : Panels()) {
        // Closes only in the labels-off mode, where labels are opened one by one. No label is
        // passed in, so all panels get the closing run.
        if (!OnShown())
            continue;
        StartTask(Scale(Ref<SceneObject>(panel), true));
        FadeOutLineRenderer();
    }
}

void LabelMessageController::Describe(TypeBuilder<LabelMessageController>& b) {
    // The records' members are registered one by one under dotted names. The two methods that take
    // a record are not registered as operations; Start connects them to buttons instead.
    RecordListField(b, "myLabels.hotsopt", &LabelMessageController::myLabels, &MyLabels::hotsopt);
    RecordListField(b, "myLabels.Label", &LabelMessageController::myLabels, &MyLabels::Label);
    RecordListField(b, "myLabels.info", &LabelMessageController::myLabels, &MyLabels::info);
    b.ARCLASS_FIELD(LabelMessageController, messageBox)
        .ARCLASS_FIELD(LabelMessageController, subMenuPanel)
        .ARCLASS_FIELD(LabelMessageController, labelMessageText)
        .ARCLASS_FIELD(LabelMessageController, onBtn)
        .ARCLASS_FIELD(LabelMessageController, offBtn)
        .ARCLASS_FIELD(LabelMessageController, TimeScale)
        .ARCLASS_OPERATION(LabelMessageController, LerpUpScheduled)
        .ARCLASS_OPERATION(LabelMessageController, LerpDownScheduled)
        .ARCLASS_OPERATION(LabelMessageController, IndividualLerpDownScheduled)
        .ARCLASS_OPERATION(LabelMessageController, FadeInLineRenderer)
        .ARCLASS_OPERATION(LabelMessageController, FadeOutLineRenderer);
}

} // namespace KaltrixMultiplayer
