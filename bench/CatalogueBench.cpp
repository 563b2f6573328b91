// Catalogue of 1,000 entries: parsing it into categories, and building its rows and items.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "catalogue/CatalogueParser.h"
#include "catalogue/CatalogueRegistration.h"
#include "catalogue/DownloadingItems.h"
#include "catalogue/Item.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/components/ComponentRegistration.h"
#include "platform/engine/registry/Registry.h"
#include "platform/engine/registry/SubtreeCloner.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UiRegistration.h"
#include "platform/http/HttpTransport.h"
#include "platform/http/RecordingHttpTransport.h"
#include "platform/json/JsonNode.h"
#include "platform/scenes/SceneFile.h"
#include "platform/store/MemoryPreferenceStore.h"

namespace {

// Has to divide evenly by the 10 categories and by kPerRow, because CatalogueText uses integer
// division: 1000 / 10 / 4 = 25 members a category, and 10 * 25 * 4 gives 1000 again. With 3
// entries a member it would be 33, and only 990 entries would be written.
constexpr int kEntries = 1000;
constexpr int kPerRow = 4; // as the server groups them

// The id goes into the name, both addresses and the bundle name, so no two entries share a
// thumbnail or a bundle. Slashes in the addresses are written as \/, a valid JSON escape that the
// parser has to undo.
std::string EntryText(int id) {
    const std::string n = std::to_string(id);
    std::string description(600, 'x'); // about 1 KB an entry in all
    return R"({"id":")" + n + R"(","content_name":"Module )" + n +
           R"(","content_thumbnail_url":"https:\/\/arclass.test\/content\/thumbnails\/m)" + n +
           R"(.png","content_bundle_url":"https:\/\/arclass.test\/content\/bundles\/m)" + n +
           R"(.zip","content_bundle_name":"Module)" + n + R"(","content_bundle_version":3,"description":")" +
           description +
           R"(","views":1234,"reviews":56,"rating":3.5,"is_rated":0,"collaborator_image":"https:\/\/arclass.test\/c.png",)"
           R"("collaborator_name":"Ms Rao","collaborator_description":"Biology teacher","pre_launch_status":1,)"
           R"("pre_launch_remaining_days":"0 days","pre_launch_remaining_days_detail":"Available now","challenge":2})";
}

// 10 categories of 100 entries, 4 entries a numbered member.
std::string CatalogueText() {
    std::string out = R"({"status":true,"data":[)";
    int id = 0;
    for (int c = 0; c < 10; ++c) {
        // One operand must be a std::string, since two character pointers cannot be added. The
        // comma goes before every element but the first, which leaves none trailing.
        out += (c ? "," : "") + std::string(R"({"category_name":"Category )") + std::to_string(c) +
               R"(","content":{)";
        for (int r = 0; r < kEntries / 10 / kPerRow; ++r) {
            out += (r ? "," : "") + std::string("\"") + std::to_string(r) + "\":[";
            // The id is raised before use and carries on across categories, so the entries are
            // numbered 1 to 1000.
            for (int e = 0; e < kPerRow; ++e)
                out += (e ? "," : "") + EntryText(++id);
            out += "]";
        }
        out += "}}";
    }
    return out + "]}";
}

void BM_ParseCatalogue(benchmark::State& state) {
    // Built ahead of the loop, so the timing covers reading the JSON, sorting it into categories
    // and freeing both results, but not writing the text.
    const std::string text = CatalogueText();
    for (auto _ : state) {
        std::vector<Category> categories;
        std::string error;
        CatalogueParser::Parse(JsonNode::Parse(text), true, categories, error);
        benchmark::DoNotOptimize(categories.data());
    }
    // Iterations times text size lets the library report bytes per second; the counter below gives
    // the size of a single text.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParseCatalogue)->Unit(benchmark::kMillisecond);

// The services a build needs, and a catalogue parsed once.
struct BuildFixture {
    BuildFixture() {
        Log::SetConsoleEnabled(false);
        PreferenceStore::SetCurrent(&store);
        HttpTransport::SetCurrent(transport.get());
        // The same size as the reference resolution in the Host.json that the menu panel benchmark
        // writes.
        engine.ScreenState().width = 1280;
        engine.ScreenState().height = 720;
        RegisterUiTypes(Registry::Global());
        RegisterCatalogueTypes(Registry::Global());
        InstallSubtreeCloner(engine);
        std::string error;
        CatalogueParser::Parse(JsonNode::Parse(CatalogueText()), false, categories, error);
    }
    ~BuildFixture() {
        // The current pointers are cleared first, because the transport and the store they refer
        // to are destroyed with the members right after this body.
        HttpTransport::SetCurrent(nullptr);
        PreferenceStore::SetCurrent(nullptr);
    }

    // One build of every row and item, as the catalogue's fetch does it, then one
    // read of the last item's corners, which lays the whole list out.
    void Build(benchmark::State& state, DownloadingItems& catalogue, SceneObject& rows) {
        // Handed over once before the loop, so this assignment is not part of the measured time.
        catalogue.itemsCategoryList = categories;
        for (auto _ : state) {
            {
                // The hold ends with this inner block, before the corners are read, so whatever
                // its release sets off is timed as part of the build.
                Scene::WakeSuspension hold(engine.ActiveScene());
                catalogue.GetItemName(catalogue.GetCategoryName());
            }
            // Relies on the build having left at least one row, as back() on an empty list is
            // undefined.
            const auto* last = rows.Children().back()->GetComponentInChildren<Item>();
            benchmark::DoNotOptimize(last->GetComponent<RectTransform>()->WorldCorners());
            state.PauseTiming();
            // Each build starts from an empty list: no rows, no thumbnail requests left
            // waiting from the build before.
            catalogue.StopAllTasks();
            // The walk goes over the child list itself, so it depends on Destroy leaving that list
            // unchanged until the loop ends. The frame after it runs before the next build starts.
            for (auto& row : rows.Children())
                Destroy(row.get());
            engine.Frame();
            // The assignment frees the old transport while the current pointer still refers to it,
            // so nothing may send a request until SetCurrent has run on the next line.
            transport = std::make_unique<RecordingHttpTransport>(); // thumbnails stay unanswered
            HttpTransport::SetCurrent(transport.get());
            state.ResumeTiming();
        }
    }

    // Members are made in this order and destroyed in reverse: the engine goes before the
    // transport and the store. The transport is held by pointer so that Build can replace it
    // between passes.
    MemoryPreferenceStore store;
    std::unique_ptr<RecordingHttpTransport> transport = std::make_unique<RecordingHttpTransport>();
    Engine engine{std::make_unique<FixedStepClock>(0.02)};
    std::vector<Category> categories;
};

// Bare rows and items: the cost of copying the templates and filling them.
void BM_BuildRowsAndItems(benchmark::State& state) {
    BuildFixture f;
    Scene& scene = f.engine.ActiveScene();
    auto make = [&](const char* name, SceneObject* parent) {
        SceneObject* o = scene.CreateObject(name, parent);
        o->AddComponent<RectTransform>();
        return o;
    };
    // Build destroys every child of this object after each pass, so the templates and the
    // catalogue are kept outside it.
    SceneObject* rows = make("Rows", nullptr);
    SceneObject* rowTemplate = make("Row", nullptr);
    rowTemplate->SetActive(false);
    make("Title", rowTemplate)->AddComponent<Text>();
    make("Items", rowTemplate);
    SceneObject* itemTemplate = make("Item", nullptr);
    // Switched off before anything is added, so the components are attached to an inactive object.
    itemTemplate->SetActive(false);
    itemTemplate->AddComponent<Image>();
    itemTemplate->AddComponent<Button>();
    Item* item = itemTemplate->AddComponent<Item>();
    // The fields refer to objects beneath the template, each with its own component, rather than
    // to components on the template itself.
    item->moduleName = make("Name", itemTemplate)->AddComponent<Text>();
    item->moduleIcon = make("Icon", itemTemplate)->AddComponent<RawImage>();
    item->totalViews = make("Views", itemTemplate)->AddComponent<Text>();
    item->totalReviews = make("Reviews", itemTemplate)->AddComponent<Text>();
    item->ratingMask = make("Mask", itemTemplate)->AddComponent<Image>();
    item->preLaunchGO = make("PreLaunch", itemTemplate);
    // The days text hangs under the pre-launch object, so that field has to be set first; an empty
    // one would give make a null parent.
    item->preLaunchRemainingDays = make("Days", item->preLaunchGO.Get())->AddComponent<Text>();

    auto* catalogue = scene.CreateObject("Catalogue")->AddComponent<DownloadingItems>();
    catalogue->categoryContainer = rows;
    catalogue->categotyPanel = rowTemplate;
    catalogue->itemPanel = itemTemplate;
    f.Build(state, *catalogue, *rows);
}
BENCHMARK(BM_BuildRowsAndItems)->Unit(benchmark::kMillisecond);

// The main menu's own catalogue panel under a canvas: its templates, scroll views,
// layout groups and fitters, as the app builds and lays it out.
void BM_BuildRowsAndItemsInTheMenuPanel(benchmark::State& state) {
    BuildFixture f;
    // Comes before the scene is loaded, because the scene files name their components by type.
    RegisterSceneComponentTypes(Registry::Global());
    Scene& scene = f.engine.ActiveScene();
    // A scene with the menu's canvas and the panel where the menu has it; the panel's
    // file is included from a copy of the scene folder's parts.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("arclass-catalogue-bench-" + std::to_string(::getpid()));
    // The process id in the folder's name keeps two benches running at once apart. Making "parts"
    // also makes the folder above it.
    std::filesystem::create_directories(folder / "parts");
    std::filesystem::copy_file(ARCLASS_SCENE_DIR "/parts/CataloguePanel.json",
                               folder / "parts/CataloguePanel.json",
                               std::filesystem::copy_options::overwrite_existing);
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before LoadSceneFile opens it.
    std::ofstream(folder / "Host.json") << R"({"objects":[{"name":"Canvas","rectTransform":{},"components":[
        {"type":"Canvas","fields":{"uiScaleMode":"ScaleWithScreenSize","referenceResolution":[1280,720],
         "matchWidthOrHeight":0.5}}],
        "children":[{"name":"CataloguePanel","rectTransform":{"anchorMin":[0,0],"anchorMax":[1,1],
          "sizeDelta":[0,-144],"anchoredPosition":[0,-72]},"include":"parts/CataloguePanel.json"}]}]})";
    std::string error;
    const bool loaded = LoadSceneFile((folder / "Host.json").string(), scene, error);
    // Removed before the result is checked, so a failed load leaves no folder behind either; the
    // message is already held in error.
    std::filesystem::remove_all(folder);
    if (!loaded) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Canvas and CataloguePanel are named in the Host.json text above; the rest of the path has to
    // match names in the included panel file.
    SceneObject* rows = scene.Find("Canvas/CataloguePanel/Rows/Content");
    auto* catalogue = scene.CreateObject("Catalogue")->AddComponent<DownloadingItems>();
    catalogue->categoryContainer = rows;
    catalogue->categotyPanel = scene.Find("Canvas/CataloguePanel/Templates/RowTemplate");
    catalogue->itemPanel = scene.Find("Canvas/CataloguePanel/Templates/ItemTemplate");
    // Steps the loaded scene once outside the timed loop, so that its first frame is not charged
    // to the first build.
    f.engine.Frame();
    f.Build(state, *catalogue, *rows);
}
BENCHMARK(BM_BuildRowsAndItemsInTheMenuPanel)->Unit(benchmark::kMillisecond);

} // namespace
