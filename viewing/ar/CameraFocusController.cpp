/*
 * Sets continuous autofocus when the AR camera reports its start and again on each later resume;
 * mVuforiaStarted keeps a resume before that start from touching the focus.
 */
#include "viewing/ar/CameraFocusController.h"

#include "platform/ar/ArCamera.h"
#include "platform/engine/Log.h"

void CameraFocusController::Start() {
    if (ArCamera* camera = ArCamera::Current())
        startedHandle_ = camera->RegisterStartedCallback([this] { OnVuforiaStarted(); });
}

void CameraFocusController::OnDestroy() {
    // A handle of 0 means that nothing was registered. The callback captures this object, so it
    // has to be removed before the object goes.
    if (ArCamera* camera = ArCamera::Current(); camera && startedHandle_ != 0)
        camera->UnregisterStartedCallback(startedHandle_);
}

void CameraFocusController::OnApplicationPause(bool paused) {
    if (!paused && mVuforiaStarted)
        SetAutofocus();
}

void CameraFocusController::OnVuforiaStarted() {
    mVuforiaStarted = true;
    SetAutofocus();
}

void CameraFocusController::SetAutofocus() {
    ArCamera* camera = ArCamera::Current();
    if (camera && camera->SetFocusMode(ArCamera::FocusMode::CONTINUOUS_AUTO))
        Log::Info("Autofocus set");
    else
        Log::Info("this device doesn't support auto focus");
}

void CameraFocusController::Describe(TypeBuilder<CameraFocusController>& b) {
    b.ARCLASS_FIELD(CameraFocusController, mVuforiaStarted);
}
