#include "toolkit/GameManager.h"

#include "platform/engine/Input.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"

void GameManager::Update() {
    if (Input::GetKey(KeyCode::Escape)) GoToMainMenu();
}

void GameManager::GoToMainMenu() { SceneManager::LoadSceneAsync("MainMenu"); }

void GameManager::Replay() { SceneManager::LoadSceneAsync(SceneManager::ActiveScene().BuildIndex()); }
