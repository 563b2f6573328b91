// Every control a user can press in a shipped scene or a demo bundle does something, every
// binding names an operation that exists, and every scene a load names is one the program
// has: what the scene files promise, checked before a user finds out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "app/RegisterAllTypes.h"
#include "platform/bundles/AssetBundle.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/registry/Registry.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/http/RecordingHttpTransport.h"
#include "platform/json/JsonNode.h"
#include "platform/scenes/SceneFile.h"
#include "platform/store/MemoryPreferenceStore.h"

namespace {

namespace fs = std::filesystem;

// The build must define this macro. Files are found from the source tree, so the tests do not
// depend on the working directory.
const fs::path kSource = ARCLASS_SOURCE_DIR;
// Walk compares these with a component's "type" text. A control type left out of this set is never
// collected, so nothing would report it as undriven.
const std::set<std::string> kControls = {"Button", "Toggle", "InputField", "Slider", "Dropdown"};

// Scenes the program names that no file provides yet, each with what keeps the user from
// being stuck there. A new name here needs the same.
const std::map<std::string, std::string> kNotYetProvided = {
    {"Launcher", "the virtual-class button shows only once this scene is registered"},
    {"GamePlayARMode", "an AR module opens on the 3D stage while this scene is missing"},
    {"GamePlay", "opened only by ChangeScreenOrientation, which no scene carries"},
};

// Controls that their behaviour looks up by name inside a panel a field names.
const std::map<std::string, std::string> kFoundByTheirBehaviour = {
    {"Canvas/signup_form/Card/userCollabrationOptions/Yes", "UserSignUp reads its toggle group"},
    {"Canvas/signup_form/Card/userCollabrationOptions/No", "UserSignUp reads its toggle group"},
    {"Canvas/updateProfile_form/Card/colloabrationBG/Yes", "UpdateProfile reads its toggle group"},
    {"Canvas/updateProfile_form/Card/colloabrationBG/No", "UpdateProfile reads its toggle group"},
    {"Canvas/contentDescriptionPopup/Card/m_acceptTnC/Toggle",
     "ModuleCollaboratorDescription, in m_acceptTnC"},
    {"Canvas/Materials/QuizSubmitStatus/Card/OkButton", "Assessment, in quizSubmitStatusPanel"},
    {"Canvas/Materials/NotesPanel/NoteEntry/Open", "NotesController, in each copy of m_notesPrefabs"},
    {"Canvas/Materials/VideoPanel/VideoEntry/Open",
     "VideoController, in each copy of m_videoThumbnailInstance"},
};

// A file that cannot be opened gives an empty string rather than an error, so a wrong path shows
// up only in what the caller makes of the text.
std::string ReadText(const fs::path& path) {
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

// One scene file (its includes in place) or one prefab, read as the loader reads it.
struct Document {
    // Starts each failure message about this document: the scene's file name, or the bundle's name
    // and the file inside it.
    std::string where;
    struct Control {
        std::string path, type;
        bool bound;
    };
    std::vector<Control> controls;
    std::set<std::string> referenced;                           // object paths that a behaviour field names
    std::vector<std::pair<std::string, std::string>> sceneArgs; // (binding at, scene name)

    // Searches a field's value at every depth, because a reference can sit inside a list or a
    // nested object. A string under the key "path" counts whatever the field is called:
    // {"panels":[{"path":"Canvas/A"}]} adds Canvas/A.
    void CollectReferences(const JsonNode& value) {
        if (value.IsObject()) {
            if (value.Has("path") && value["path"].IsString())
                referenced.insert(value["path"].AsString());
            for (const std::string& key : value.Keys())
                CollectReferences(value[key]);
        } else if (value.IsArray()) {
            for (const JsonNode& element : value.Elements())
                CollectReferences(element);
        }
    }

    // Goes depth first and builds each object's path from its ancestors' names: parent "Canvas"
    // and name "Card" give "Canvas/Card". These paths must have the same form as those in fields
    // and in kFoundByTheirBehaviour, since they are compared as plain text. The folder is the one
    // that includes are resolved against.
    void Walk(const JsonNode& objects, const std::string& parent, const fs::path& folder) {
        for (const JsonNode& object : objects.Elements()) {
            const std::string path = (parent.empty() ? "" : parent + "/") + object["name"].AsString();
            for (const JsonNode& component : object["components"].Elements()) {
                const std::string type = component["type"].AsString();
                CollectReferences(component["fields"]);
                const JsonNode bindings = component["bindings"];
                for (const JsonNode& binding : bindings.Elements()) {
                    // A binding whose operation opens a scene names it in its argument.
                    if (binding["operation"].AsString().find("Scene") != std::string::npos &&
                        binding["arg"].IsString())
                        sceneArgs.emplace_back(path, binding["arg"].AsString());
                }
                // Only the control's own component counts as bound; a binding on another component
                // of the same object does not help it.
                if (kControls.count(type))
                    controls.push_back({path, type, bindings.Size() > 0});
            }
            Walk(object["children"], path, folder);
            // The included objects become children of this one, so their paths continue from it.
            // Their own includes are resolved from the included file's folder: from "scenes",
            // including "parts/a.json" makes the next folder "scenes/parts".
            if (object.Has("include")) {
                const fs::path part = folder / object["include"].AsString();
                Walk(JsonNode::Parse(ReadText(part))["objects"], path, part.parent_path());
            }
        }
    }

    // Driven: bound in the file, or handed to a behaviour by a field that names it.
    std::vector<std::string> Undriven() const {
        std::vector<std::string> out;
        // Paths must be equal in full. A field that names a panel does not cover the controls
        // inside that panel, which is why those need an entry in kFoundByTheirBehaviour.
        for (const Control& c : controls) {
            if (!c.bound && !referenced.count(c.path) && !kFoundByTheirBehaviour.count(c.path))
                out.push_back(where + ": " + c.type + " " + c.path);
        }
        return out;
    }
};

// Looks at the top level of the folder only. A JSON file in a subfolder does not count as a scene
// and is read only where an include names it.
std::vector<fs::path> ShippedScenes() {
    std::vector<fs::path> scenes;
    for (const auto& entry : fs::directory_iterator(kSource / "scenes"))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            scenes.push_back(entry.path());
    return scenes;
}

// A scene is known by its file name without the extension, so "MainMenu.json" provides "MainMenu".
std::set<std::string> SceneNames() {
    std::set<std::string> names;
    for (const fs::path& scene : ShippedScenes())
        names.insert(scene.stem().string());
    return names;
}

// Reads the scenes first and then every prefab of the demo bundles, giving one Document for each.
// A bundle that does not open is recorded as a failure and passed over, so the remaining ones are
// still read.
std::vector<Document> ReadAll() {
    std::vector<Document> documents;
    for (const fs::path& scene : ShippedScenes()) {
        Document d{scene.filename().string(), {}, {}, {}};
        d.Walk(JsonNode::Parse(ReadText(scene))["objects"], "", scene.parent_path());
        documents.push_back(std::move(d));
    }
    for (const auto& entry : fs::directory_iterator(kSource / "server/demo/content/bundles")) {
        std::string error;
        std::unique_ptr<AssetBundle> bundle = AssetBundle::Open(entry.path().string(), 64u << 20, error);
        EXPECT_NE(bundle, nullptr) << entry.path() << ": " << error;
        if (!bundle)
            continue;
        std::string manifest;
        EXPECT_TRUE(bundle->ReadFile("manifest.json", manifest, error)) << error;
        // The manifest maps an asset's name to the file that holds it inside the bundle, so each
        // name is looked up here before its text can be read.
        const JsonNode assets = JsonNode::Parse(manifest)["assets"];
        for (const std::string& asset : bundle->AllAssetNames()) {
            std::string text;
            const std::string file = assets[asset].AsString();
            EXPECT_TRUE(bundle->ReadFile(file, text, error)) << entry.path() << ": " << error;
            Document d{entry.path().filename().string() + "/" + file, {}, {}, {}};
            // A prefab has no parent, so the paths in it start at its own root object.
            d.Walk(JsonNode::Parse(text)["objects"], "", {});
            documents.push_back(std::move(d));
        }
    }
    return documents;
}

// Scene names in the program's own calls that open a scene, one statement at a time.
std::vector<std::pair<std::string, std::string>> SceneNamesInCode() {
    // This is a search of plain text, not of parsed code. The name must be followed directly by
    // the bracket, and a literal is taken only if it consists of letters, digits and underscores,
    // which leaves out texts with spaces, dots or slashes.
    const std::regex call(
        R"((LoadSceneAsync|LaunchScene|LoadSceneByNameParam|SwitchSceneByName|SceneAfterWait)\()");
    const std::regex literal(R"x("([A-Za-z0-9_]+)")x");
    std::vector<std::pair<std::string, std::string>> found;
    for (const char* folder :
         {"core", "menu", "catalogue", "viewing", "challenge", "toolkit", "lessons", "app"}) {
        // The recursive iterator throws on a folder that does not exist.
        if (!fs::exists(kSource / folder))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(kSource / folder)) {
            if (entry.path().extension() != ".cpp")
                continue;
            // The match iterators point into this string, so it has to stay a named variable for
            // the whole loop.
            const std::string text = ReadText(entry.path());
            for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator();
                 ++it) {
                const auto from = text.begin() + it->position();
                // Runs from the call's name up to the next semicolon, or to the end of the text if
                // there is none. All literals in between are kept, so LaunchScene(ar ? "A" : "B");
                // yields both A and B.
                const std::string statement(from, std::find(from, text.end(), ';'));
                for (auto l = std::sregex_iterator(statement.begin(), statement.end(), literal);
                     l != std::sregex_iterator(); ++l)
                    found.emplace_back(entry.path().filename().string(), (*l)[1].str());
            }
        }
    }
    return found;
}

} // namespace

TEST(SceneWiring, EveryShippedSceneLoadsWithEveryBindingResolved) {
    // The loader refuses a binding to an operation its target type lacks.
    Log::SetConsoleEnabled(false);
    // The store and the transport are locals that SetCurrent takes by address, so both are unset
    // again before the test returns.
    MemoryPreferenceStore store;
    RecordingHttpTransport transport;
    PreferenceStore::SetCurrent(&store);
    HttpTransport::SetCurrent(&transport);
    RegisterAllTypes(Registry::Global());
    for (const fs::path& scene : ShippedScenes()) {
        // A new engine for each file keeps the objects of one scene out of the next.
        Engine engine(std::make_unique<FixedStepClock>(1.0 / 60));
        std::string error;
        EXPECT_TRUE(LoadSceneFile(scene.string(), engine.ActiveScene(), error)) << error;
    }
    HttpTransport::SetCurrent(nullptr);
    PreferenceStore::SetCurrent(nullptr);
    Log::SetConsoleEnabled(true);
}

TEST(SceneWiring, EveryControlIsDrivenByABindingOrABehaviour) {
    std::vector<std::string> undriven;
    std::size_t controls = 0;
    for (const Document& d : ReadAll()) {
        controls += d.controls.size();
        for (const std::string& c : d.Undriven())
            undriven.push_back(c);
    }
    // Without this floor, a run that read no files would find no undriven controls and pass.
    EXPECT_GT(controls, 50u) << "the scenes were not read";
    EXPECT_TRUE(undriven.empty()) << [&] {
        std::string list;
        for (const std::string& c : undriven)
            list += "\n  " + c;
        return "controls that nothing drives:" + list;
    }();
}

TEST(SceneWiring, EverySceneALoadNamesIsProvided) {
    const std::set<std::string> names = SceneNames();
    // Gathers scene names from the code and from the bindings in the files, each with the place it
    // came from, so that a failure can say where the name is used.
    std::vector<std::pair<std::string, std::string>> uses = SceneNamesInCode();
    for (const Document& d : ReadAll())
        for (const auto& [at, scene] : d.sceneArgs)
            uses.emplace_back(d.where + " " + at, scene);
    // Guards against a scan that finds nothing, which would leave the loop below with nothing to
    // check.
    EXPECT_FALSE(uses.empty());
    for (const auto& [at, scene] : uses) {
        EXPECT_TRUE(names.count(scene) || kNotYetProvided.count(scene))
            << at << " opens '" << scene << "', which no scene file provides";
    }
}

TEST(SceneWiring, BothScenesFadeInFromBlackAndCountTheAppStartInTheMenu) {
    Log::SetConsoleEnabled(false);
    MemoryPreferenceStore store;
    RecordingHttpTransport transport;
    PreferenceStore::SetCurrent(&store);
    HttpTransport::SetCurrent(&transport);
    RegisterAllTypes(Registry::Global());
    for (const char* name : {"MainMenu", "GamePlayNormalMode"}) {
        SCOPED_TRACE(name);
        Engine engine(std::make_unique<FixedStepClock>(1.0 / 60));
        std::string error;
        ASSERT_TRUE(LoadSceneFile((kSource / "scenes" / (std::string(name) + ".json")).string(),
                                  engine.ActiveScene(), error))
            << error;
        SceneObject* fader = engine.ActiveScene().Find("Canvas/SceneFader");
        ASSERT_NE(fader, nullptr);
        CanvasGroup* group = fader->GetComponent<CanvasGroup>();
        // After two steps of 1/60 second the fade has barely begun. The thirty frames further down
        // bring the total to 32, a little over half a second, by which time it must have finished.
        engine.Frame();
        engine.Frame();
        EXPECT_GT(group->alpha, 0.8f);
        EXPECT_FALSE(group->blocksRaycasts) << "the fader never takes a press";
        for (int i = 0; i < 30; ++i)
            engine.Frame();
        EXPECT_LE(group->alpha, 0.0f);
    }
    // Both scenes ran against the same store, so a value of 1 also shows that loading the second
    // one did not raise the count.
    EXPECT_EQ(store.GetInt("gameOpenCounter"), 1);
    HttpTransport::SetCurrent(nullptr);
    PreferenceStore::SetCurrent(nullptr);
    Log::SetConsoleEnabled(true);
}
