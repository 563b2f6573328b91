// Prefab files (a bundle's, a scene part's) read against every type the program registers, built into
// the shipped game-play scene and run for a few frames: the behaviours wake with the fields as read.
#include "fuzz/ShippedScene.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"
#include "platform/scenes/SceneFile.h"

#include <cstdint>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ShippedScene& stage = ShippedScene::Instance();
    static const bool opened = (stage.Open("GamePlayNormalMode", "null"), true);
    (void)opened;
    SceneFile file;
    std::string error;
    if (!file.Read(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz-prefab.json", error))
        return 0;
    SceneObject* parent = stage.Find("ContentParent");
    std::vector<SceneObject*> created;
    if (file.Build(stage.Active(), parent, created, error)) {
        // A behaviour may destroy its own object meanwhile.
        std::vector<Ref<SceneObject>> roots(created.begin(), created.end());
        stage.Run("null", 3);
        for (const Ref<SceneObject>& root : roots)
            if (SceneObject* object = root.Get())
                stage.Active().Destroy(object);
        stage.Run("null", 1);
    }
    return 0;
}
