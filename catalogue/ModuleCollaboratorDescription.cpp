/*
 * Runs the parts of the description popup that react by themselves: it finds the terms toggle,
 * clears it when the popup is enabled, and lets it show or hide the launch control. The remaining
 * methods serve whoever fills the popup with a module's data. Scene references may be empty, and
 * the step concerned is then skipped.
 */
#include "catalogue/ModuleCollaboratorDescription.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"

void ModuleCollaboratorDescription::Awake() {
    if (SceneObject* holder = m_acceptTnC.Get())
        m_challengeTncToggle = holder->GetComponentInChildren<Toggle>(true);
}

// Clears the acceptance whenever the popup is enabled, so a tick given for one module does not
// carry over to the next. It relies on Awake having found the toggle.
void ModuleCollaboratorDescription::OnEnable() {
    if (Toggle* toggle = m_challengeTncToggle.Get())
        toggle->SetIsOn(false);
}

void ModuleCollaboratorDescription::Start() {
    Toggle* toggle = m_challengeTncToggle.Get();
    if (!toggle)
        return;
    // The launch control is looked up at each change rather than captured, so the listener copes
    // with an empty reference.
    toggle->onValueChanged.AddListener([this](bool accepted) {
        if (SceneObject* launch = launchGO.Get())
            launch->SetActive(accepted);
    });
}

// Returns null when no image is assigned, so callers must check. An empty default name clears the
// sprite instead of looking one up.
Image* ModuleCollaboratorDescription::CollaboratorAvatar() {
    Image* avatar = collaboratorAvatar.Get();
    if (avatar)
        avatar->sprite = defaultAvatar.empty() ? nullptr : Sprite::Named(defaultAvatar);
    return avatar;
}

void ModuleCollaboratorDescription::SetMaxAttemptsExaustedMessage(const std::string& message) {
    SceneObject* holder = maxAttemptExausted.Get();
    // The test for children must come before front(), which is undefined on an empty list.
    if (!holder || holder->Children().empty())
        return;
    if (Text* text = holder->Children().front()->GetComponent<Text>())
        text->SetText(message);
}

void ModuleCollaboratorDescription::Describe(TypeBuilder<ModuleCollaboratorDescription>& b) {
    b.ARCLASS_FIELD(ModuleCollaboratorDescription, contentDescriptionPopup)
        .ARCLASS_FIELD(ModuleCollaboratorDescription, contentDescription)
        .ARCLASS_FIELD(ModuleCollaboratorDescription, collaboratorAvatar)
        .ARCLASS_FIELD(ModuleCollaboratorDescription, defaultAvatar)
        .ARCLASS_FIELD(ModuleCollaboratorDescription, colloabratorTitle)
        .ARCLASS_FIELD(ModuleCollaboratorDescription, collaboratorName)
        .ARCLASS_FIELD(ModuleCollaboratorDescription, collaboratorDescription)
        .ARCLASS_FIELD(ModuleCollaboratorDescription, prelaunchDate)
        .ARCLASS_FIELD(ModuleCollaboratorDescription, launchGO)
        .ARCLASS_FIELD(ModuleCollaboratorDescription, signinGO)
        .ARCLASS_FIELD(ModuleCollaboratorDescription, maxAttemptExausted)
        .ARCLASS_FIELD(ModuleCollaboratorDescription, m_acceptTnC)
        .ARCLASS_FIELD(ModuleCollaboratorDescription, assignGO)
        .ARCLASS_OPERATION(ModuleCollaboratorDescription, SetMaxAttemptsExaustedMessage);
}
