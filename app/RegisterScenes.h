#pragma once

#include <string>

class SceneManager;

// Registers every scene file "<dir>/<Name>.json" as the scene Name. Build
// indices: MainMenu 0, GamePlayARMode 1, GamePlayNormalMode 2 (whichever of
// them exist), then the others alphabetically from 3.
void RegisterScenes(SceneManager& scenes, const std::string& sceneDir);
