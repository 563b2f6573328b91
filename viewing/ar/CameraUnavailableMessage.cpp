/*
 * Checks the AR camera's error text on every frame and opens the message panel when there is one.
 */
#include "viewing/ar/CameraUnavailableMessage.h"

#include "platform/ar/ArCamera.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Text.h"

void CameraUnavailableMessage::Update() {
    ArCamera* camera = ArCamera::Current();
    const std::string error = camera ? camera->CameraError() : "this build has no AR camera";
    SceneObject* panel = messagePanel.Get();
    // An open panel ends the check, so the text is written once per opening, not every frame. If
    // the panel is closed while the error lasts, the next update opens it again.
    if (error.empty() || !panel || panel->ActiveSelf())
        return;
    panel->SetActive(true);
    if (Text* text = messageText.Get())
        text->SetText(
            "No camera picture (" + error +
            "). Connect a camera, or start arclass with --camera and a camera number or a video file, "
            "then open the module again.");
}

void CameraUnavailableMessage::Describe(TypeBuilder<CameraUnavailableMessage>& b) {
    b.ARCLASS_FIELD(CameraUnavailableMessage, messagePanel)
        .ARCLASS_FIELD(CameraUnavailableMessage, messageText);
}
