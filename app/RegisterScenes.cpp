/*
 * Scans a folder for scene files and registers each with a build index that does not depend on the
 * order in which the file system lists them. The fixed names are registered during the scan, the
 * rest after sorting.
 */
#include "app/RegisterScenes.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/scenes/SceneFile.h"

void RegisterScenes(SceneManager& scenes, const std::string& sceneDir) {
    static const std::array<std::string, 3> kFixed = {"MainMenu", "GamePlayARMode", "GamePlayNormalMode"};
    std::error_code ec;
    std::vector<std::string> others;
    for (const auto& entry : std::filesystem::directory_iterator(sceneDir, ec)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json")
            continue;
        std::string name = entry.path().stem().string();
        // The position in the array is the build index, so reordering it renumbers scenes.
        auto fixed = std::find(kFixed.begin(), kFixed.end(), name);
        if (fixed != kFixed.end()) {
            RegisterSceneFile(scenes, name, static_cast<int>(fixed - kFixed.begin()), entry.path().string());
        } else {
            others.push_back(name);
        }
    }
    if (ec)
        Log::Error("Scene folder " + sceneDir + " cannot be read: " + ec.message());
    std::sort(others.begin(), others.end());
    // With Alpha and Beta left over, they get 3 and 4, even if a fixed scene is absent.
    for (size_t i = 0; i < others.size(); ++i) {
        RegisterSceneFile(scenes, others[i], static_cast<int>(kFixed.size() + i),
                          sceneDir + "/" + others[i] + ".json");
    }
}
