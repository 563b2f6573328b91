/*
 * Animates a two-state switch by blending its colours and sliding its handle, then flips the state
 * and stores it. Awake measures the parts and Start draws the first state from those measurements,
 * so Awake has to run first. Switching only raises a flag; Update does the work frame by frame
 * until the shared progress t passes 1. SwitchToggleAPI sets a state directly, without animating
 * or storing it.
 */
#include "menu/ToggleController.h"

#include "core/AppLocalDBManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"

namespace {
std::string FlagText(bool value) {
    return value ? "true" : "false";
}
} // namespace

void ToggleController::Awake() {
    if (SceneObject* h = handle.Get()) {
        handleTransform = h->GetComponent<RectTransform>();
        handleImage = h->GetComponent<Image>();
    }
    handleSize = handleTransform ? handleTransform->GetRect().width : 0;
    const float trackWidth = toggle ? toggle->GetRect().width : 0;
    // The two rest positions mirror each other around x = 0. With a track 100 wide, a handle 40
    // wide and an offset of 5, onPosX is 50 - 20 - 5 = 25 and offPosX is -25. A missing track or
    // handle counts as width 0.
    onPosX = trackWidth / 2 - handleSize / 2 - handleOffset;
    offPosX = -onPosX;
}

void ToggleController::Start() {
    ShowState(isOn);
    if (toggleBgImage)
        toggleBgImage->color = isOn ? onColorBg : offColorBg;
    if (handleImage)
        handleImage->color = isOn ? m_handleColorOn : m_handleColorOff;
    SetHandleX(isOn ? onPosX : offPosX);
}

void ToggleController::Update() {
    if (!switching)
        return;
    // Update flips isOn only at the end, so until then it names the state the blends start from.
    const bool on = isOn;
    // Each of the three blend calls in this method moves t on before using it. With one switch
    // running at speed 1 and frames of 0.02 s, the first frame blends the background at 0.02, the
    // handle colour at 0.04 and the position at 0.06; the 17th frame brings t to about 1.02 and
    // ends the animation.
    Color bg = SmoothColor(on ? onColorBg : offColorBg, on ? offColorBg : onColorBg);
    if (toggleBgImage)
        toggleBgImage->color = bg;
    Color handleColor =
        SmoothColor(on ? m_handleColorOn : m_handleColorOff, on ? m_handleColorOff : m_handleColorOn);
    if (handleImage)
        handleImage->color = handleColor;
    SetHandleX(SmoothMove(on ? onPosX : offPosX, on ? offPosX : onPosX));
    if (t > 1) {
        switching = false;
        t = 0;
        // The flip comes first because the labels and the stored status below both take the new
        // value.
        isOn = !isOn;
        ShowState(isOn);
        Log::Info("Toggle " + FlagText(isOn));
        AppLocalDBManager::ParentalControlStatus(isOn);
        Log::Info("Toggle status " + FlagText(AppLocalDBManager::ParentalControlStatus()));
        GetToggleStatus = isOn;
    }
}

// A call during a running animation changes nothing: the flag is already up and t is left alone.
void ToggleController::Switching() {
    Log::Info("switching called");
    switching = true;
}

void ToggleController::SwitchToggleAPI(bool value) {
    isOn = value;
    if (toggleBgImage)
        toggleBgImage->color = value ? onColorBg : offColorBg;
    SetHandleX(value ? onPosX : offPosX);
}

Color ToggleController::SmoothColor(Color from, Color to) {
    t += speed * Time::DeltaTime();
    return Color::Lerp(from, to, t);
}

float ToggleController::SmoothMove(float from, float to) {
    t += speed * Time::DeltaTime();
    return Mathf::Lerp(from, to, t);
}

void ToggleController::SetHandleX(float x) {
    if (RectTransform* rect = handleTransform.Get())
        rect->SetAnchoredPosition({x, rect->AnchoredPosition().y});
}

void ToggleController::ShowState(bool on) {
    if (SceneObject* label = m_onTextGO.Get())
        label->SetActive(on);
    if (SceneObject* label = m_offTextGO.Get())
        label->SetActive(!on);
}

void ToggleController::Describe(TypeBuilder<ToggleController>& b) {
    b.ARCLASS_FIELD(ToggleController, isOn)
        .ARCLASS_FIELD(ToggleController, onColorBg)
        .ARCLASS_FIELD(ToggleController, offColorBg)
        .ARCLASS_FIELD(ToggleController, m_handleColorOn)
        .ARCLASS_FIELD(ToggleController, m_handleColorOff)
        .ARCLASS_FIELD(ToggleController, toggleBgImage)
        .ARCLASS_FIELD(ToggleController, toggle)
        .ARCLASS_FIELD(ToggleController, handle)
        .ARCLASS_FIELD(ToggleController, handleOffset)
        .ARCLASS_FIELD(ToggleController, speed)
        .ARCLASS_FIELD(ToggleController, m_onTextGO)
        .ARCLASS_FIELD(ToggleController, m_offTextGO)
        .ARCLASS_OPERATION(ToggleController, Switching)
        .ARCLASS_OPERATION(ToggleController, SwitchToggleAPI);
}
