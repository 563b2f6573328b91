#include "catalogue/ModuleCollaboratorDescription.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"

void ModuleCollaboratorDescription::Awake() {
    if (SceneObject* holder = m_acceptTnC.Get()) m_challengeTncToggle = holder->GetComponentInChildren<Toggle>(true);
}

void ModuleCollaboratorDescription::OnEnable() {
    if (Toggle* toggle = m_challengeTncToggle.Get()) toggle->SetIsOn(false);
}

void ModuleCollaboratorDescription::Start() {
    Toggle* toggle = m_challengeTncToggle.Get();
    if (!toggle) return;
    toggle->onValueChanged.AddListener([this](bool accepted) {
        if (SceneObject* launch = launchGO.Get()) launch->SetActive(accepted);
    });
}

Image* ModuleCollaboratorDescription::CollaboratorAvatar() {
    Image* avatar = collaboratorAvatar.Get();
    if (avatar) avatar->sprite = defaultAvatar.empty() ? nullptr : Sprite::Named(defaultAvatar);
    return avatar;
}

void ModuleCollaboratorDescription::SetMaxAttemptsExaustedMessage(const std::string& message) {
    SceneObject* holder = maxAttemptExausted.Get();
    if (!holder || holder->Children().empty()) return;
    if (Text* text = holder->Children().front()->GetComponent<Text>()) text->SetText(message);
}
