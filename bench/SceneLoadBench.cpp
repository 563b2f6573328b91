// Loading a scene file of 2,000 objects (parse, check, build, wake); target < 20 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/Engine.h"
#include "platform/engine/registry/Registry.h"
#include "platform/engine/ui/UiRegistration.h"
#include "platform/scenes/SceneFile.h"

namespace {

// A canvas of 100 rows, each a panel with a label, an image, a button bound to
// a behaviour, an input field and 15 plain items: 2,000 objects.
std::string SceneText() {
    std::string rows;
    for (int r = 0; r < 100; ++r) {
        // This path is reused below for the row's references, so row 3's input field points at
        // "Canvas/Row3/Label" and its button at "Canvas/Row3/Icon". Both are full paths from the
        // root and must match the names given to the objects.
        std::string row = "Canvas/Row" + std::to_string(r);
        std::string items;
        for (int i = 0; i < 15; ++i) {
            // Each item starts with a comma because the items follow the four named children in
            // the same array. Item 4 sits at x = 40.
            items += R"(,{"name": "Item)" + std::to_string(i) +
                     R"(", "rectTransform": {"anchoredPosition": [)" + std::to_string(i * 10) +
                     R"(, 0], "sizeDelta": [10, 10]}})";
        }
        // The comma goes before every row but the first, as JSON allows none after the last
        // element. A row is 1 + 4 + 15 = 20 objects, so 100 rows make 2,000, with the canvas
        // itself on top.
        rows += std::string(r ? "," : "") + R"({"name": "Row)" + std::to_string(r) +
                R"(", "rectTransform": {"anchorMin": [0, 1], "anchorMax": [1, 1], "sizeDelta": [0, 40]},
          "components": [{"type": "CanvasGroup", "fields": {"alpha": 0.5}}], "children": [
          {"name": "Label", "rectTransform": {}, "components": [{"type": "Text", "fields": {"text": "Row", "fontSize": 20,
            "alignment": "MiddleLeft", "color": [0.2, 0.2, 0.2]}}]},
          {"name": "Icon", "rectTransform": {}, "components": [{"type": "Image", "fields": {"type": "Filled", "fillAmount": 0.5}}]},
          {"name": "Field", "rectTransform": {}, "components": [{"type": "Image"},
            {"type": "InputField", "fields": {"textComponent": {"path": ")" +
                row + R"(/Label"}}}]},
          {"name": "Open", "rectTransform": {}, "components": [{"type": "Image"}, {"type": "Button", "bindings": [
            {"event": "onClick", "target": ")" +
                row + R"(/Icon", "component": "Image", "operation": "SetNativeSize"}]}]})" + items + "]}";
    }
    return R"({"objects": [{"name": "Canvas", "rectTransform": {}, "components": [{"type": "Canvas"}], "children": [)" +
           rows + "]}]}";
}

void SceneLoad2000Objects(benchmark::State& state) {
    RegisterUiTypes(Registry::Global());
    const std::string path = (std::filesystem::temp_directory_path() / "arclass_bench_scene.json").string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the first load reads it.
    std::ofstream(path) << SceneText();
    Engine engine(std::make_unique<FixedStepClock>(1.0 / 60));
    for (auto _ : state) {
        std::string error;
        if (!LoadSceneFile(path, engine.ActiveScene(), error))
            state.SkipWithError(error.c_str());
        // Emptying the scene is kept out of the measured time, and gives the next iteration an
        // empty scene instead of one that grows by 2,000 objects a round.
        state.PauseTiming();
        engine.ActiveScene().DiscardAll();
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
}
BENCHMARK(SceneLoad2000Objects)->Unit(benchmark::kMillisecond);

} // namespace
