/*
 * Turns the Escape key and two registered operations into asynchronous scene loads, of the main
 * menu or of the active scene again.
 */
#include "toolkit/GameManager.h"

#include "platform/engine/Input.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/registry/TypeBuilder.h"

void GameManager::Update() {
    if (Input::GetKey(KeyCode::Escape))
        GoToMainMenu();
}

void GameManager::GoToMainMenu() {
    SceneManager::LoadSceneAsync("MainMenu");
}

void GameManager::Replay() {
    // Using the active scene's own build index lets the same operation serve any scene.
    SceneManager::LoadSceneAsync(SceneManager::ActiveScene().BuildIndex());
}

void GameManager::Describe(TypeBuilder<GameManager>& b) {
    b.ARCLASS_OPERATION(GameManager, GoToMainMenu).ARCLASS_OPERATION(GameManager, Replay);
}
