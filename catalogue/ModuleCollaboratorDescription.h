#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

template <class T> class TypeBuilder;

class Image;
class SceneObject;
class Text;
class Toggle;

// The content description popup of the main menu: the module's description, its
// collaborator, and the one control that fits the module (launch, sign in, pre-launch
// text, challenge terms toggle or attempts message). The launch step fills it.
class ModuleCollaboratorDescription : public Behaviour {
  public:
    static void Describe(TypeBuilder<ModuleCollaboratorDescription>& b);

    Ref<SceneObject> contentDescriptionPopup;
    Ref<Text> contentDescription;
    // An image rather than a raw image: the menu's picture loader fills images.
    Ref<Image> collaboratorAvatar;
    std::string defaultAvatar; // sprite name
    Ref<SceneObject> colloabratorTitle;
    Ref<Text> collaboratorName;
    Ref<Text> collaboratorDescription;
    Ref<Text> prelaunchDate;
    Ref<SceneObject> launchGO;
    Ref<SceneObject> signinGO;
    Ref<SceneObject> maxAttemptExausted; // its first child carries the text
    Ref<SceneObject> m_acceptTnC;
    Ref<SceneObject> assignGO;        // optional: a signed-in teacher assigns the module to their class
    Ref<Toggle> m_challengeTncToggle; // found in m_acceptTnC when created

    void Awake() override;
    void OnEnable() override;
    void Start() override;

    // Resets the picture to the default first, so every caller loading a collaborator
    // picture starts from it.
    Image* CollaboratorAvatar();
    void SetMaxAttemptsExaustedMessage(const std::string& message);
};
