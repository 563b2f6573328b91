/*
 * Rotates the display first and opens the next scene from a task, so that the pause between the
 * two steps does not block the frame.
 */
#include "core/ChangeScreenOrientation.h"

#include "platform/engine/SceneManager.h"
#include "platform/engine/Screen.h"
#include "platform/engine/registry/TypeBuilder.h"

void ChangeScreenOrientation::Start() {
    StartTask(ChangeOrientation());
}

Task ChangeScreenOrientation::ChangeOrientation() {
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    // Full screen and the scene load wait 0.15 seconds after the orientation request.
    co_await WaitSeconds(0.15);
    Screen::SetFullScreen(true);
    SceneManager::LoadSceneAsync("GamePlay");
}

void ChangeScreenOrientation::Describe(TypeBuilder<ChangeScreenOrientation>&) {}
