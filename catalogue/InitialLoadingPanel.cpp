/*
 * Drives the menu's loading panel through its two states, busy and failed. The parts are found by
 * child position: 0 is the busy indicator, 1 holds the message and 2 is the retry control, so the
 * order in the scene must match. Show and ShowFailure each set all three, so either may follow the
 * other.
 */
#include "catalogue/InitialLoadingPanel.h"

#include "core/BackendResponse.h"
#include "menu/MenuFormManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Text.h"
#include "platform/http/WebRequest.h"

namespace {

SceneObject* Panel() {
    MenuFormManager* menu = MenuFormManager::Instance.Get();
    return menu ? menu->initialLoadingPanel.Get() : nullptr;
}

// A panel with fewer children gives null, and callers skip that part.
SceneObject* Child(SceneObject& panel, std::size_t index) {
    return index < panel.Children().size() ? panel.Children()[index].get() : nullptr;
}

} // namespace

void InitialLoadingPanel::Show() {
    SceneObject* panel = Panel();
    if (!panel)
        return;
    panel->SetActive(true);
    // A failure shown earlier gives way to the busy indicator again.
    if (SceneObject* indicator = Child(*panel, 0))
        indicator->SetActive(true);
    // Emptied so that an old failure text does not stand beside the indicator.
    if (SceneObject* message = Child(*panel, 1)) {
        if (Text* text = message->GetComponentInChildren<Text>(true))
            text->SetText("");
    }
    if (SceneObject* retry = Child(*panel, 2))
        retry->SetActive(false);
}

// Leaves the children as they are; the next Show or ShowFailure sets them.
void InitialLoadingPanel::Hide() {
    if (SceneObject* panel = Panel())
        panel->SetActive(false);
}

// Logs the error even when there is no panel to show it on.
void InitialLoadingPanel::ShowFailure(const WebRequest& request) {
    Log::Error("Error downloading " + request.Error());
    SceneObject* panel = Panel();
    if (!panel)
        return;
    // The catalogue may fail after the board list has hidden the panel: the message must show.
    panel->SetActive(true);
    if (SceneObject* indicator = Child(*panel, 0))
        indicator->SetActive(false);
    if (SceneObject* message = Child(*panel, 1)) {
        if (Text* text = message->GetComponentInChildren<Text>(true))
            text->SetText(BackendResponse::FailureMessage(request));
    }
    if (SceneObject* retry = Child(*panel, 2))
        retry->SetActive(true);
}
