/*
 * Loads scene and prefab JSON through the engine's loader and checks the objects that come out, or
 * the error text when the data is wrong. The fixture registers small test components in the global
 * registry and gives each test its own engine and a temporary folder for its files. Error cases
 * start from one valid text, swap a single fragment with Replace and expect a refusal that says
 * where and what. Materials are registered by name outside the engine, so the tests that declare
 * them also clear them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/components/Animator.h"
#include "platform/engine/components/ComponentRegistration.h"
#include "platform/engine/components/Material.h"
#include "platform/engine/components/MeshRenderer.h"
#include "platform/engine/registry/Registry.h"
#include "platform/engine/registry/SubtreeCloner.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/UiRegistration.h"
#include "platform/scenes/SceneFile.h"

namespace {

// The enumerators stand in the same order as the names given to Field in RegisterTestTypes; a new
// one has to be added in both places.
enum class Speed { Slow, Fast };

// Has no data of its own. It is there to be attached, and to be the target of a reference that
// asks for a component and not for an object.
class Lamp : public Behaviour {};

// Holds materials by name, as a fader does.
class Ghost : public Behaviour {
  public:
    // Null until a file names a material. The registered getter turns null into an empty name, and
    // the setter fetches the shared material of the given name.
    std::shared_ptr<Material> look;
    std::shared_ptr<Material> solid;
};

// Offers one field of each kind the loader has to fill (whole number, enum, object reference,
// component reference) and one operation for each kind of argument (none, text, object). The
// operations leave traces in the members, so a test can tell which bindings ran.
class Switchboard : public Behaviour {
  public:
    // Both a field from the file and a counter: the sample scene sets it to 2, and one click makes
    // it 3.
    int presses = 0;
    Speed speed = Speed::Slow;
    Ref<SceneObject> panel;
    Ref<Lamp> lamp;
    // Like `log` and `awakeSawPanel`, this is not registered as a field, so a scene file cannot
    // set it and a value in it comes from running code.
    std::string lastWord;
    std::vector<std::string> log;
    bool awakeSawPanel = false;

    // Records whether the reference was already resolved at this moment. Testing `panel` after the
    // load could not show that order.
    void Awake() override { awakeSawPanel = static_cast<bool>(panel); }
    void Press() { ++presses; }
    void Say(std::string word) { lastWord = std::move(word); }
    // A null object is logged as a word, so a binding that lost its argument shows up in the log
    // instead of crashing the test.
    void Show(SceneObject* o) { log.push_back(o ? o->Name() : "null"); }
};

// Must run before a file that uses these types is loaded, as files know them only by the strings
// given here. SetUp calls it, so the same registrations are repeated for each test within one
// process.
void RegisterTestTypes() {
    RegisterUiTypes(Registry::Global());
    RegisterSceneComponentTypes(Registry::Global());
    Registry::Global().Add<Lamp>("Lamp");
    // Makes the getter and setter for one material member. The property is text, so the file holds
    // a name while the object holds the shared material: setting "Glass" stores
    // Material::Named("Glass"). The member pointer is captured by value because the functions live
    // on in the registry after this lambda is gone.
    auto byName = [](std::shared_ptr<Material> Ghost::*member) {
        return std::pair{std::function<std::string(const Ghost&)>(
                             [member](const Ghost& g) { return g.*member ? (g.*member)->name : ""; }),
                         std::function<void(Ghost&, std::string)>(
                             [member](Ghost& g, std::string name) { g.*member = Material::Named(name); })};
    };
    auto [getLook, setLook] = byName(&Ghost::look);
    auto [getSolid, setSolid] = byName(&Ghost::solid);
    Registry::Global()
        .Add<Ghost>("Ghost")
        .Property<std::string>("look", getLook, setLook)
        .Property<std::string>("solid", getSolid, setSolid);
    // Field makes a member settable from "fields" in a file, and Operation makes a method callable
    // from "bindings". The argument a binding passes has to suit the parameter of the method:
    // nothing, text or an object.
    Registry::Global()
        .Add<Switchboard>("Switchboard")
        .Field("presses", &Switchboard::presses)
        .Field("speed", &Switchboard::speed, {"Slow", "Fast"})
        .Field("panel", &Switchboard::panel)
        .Field("lamp", &Switchboard::lamp)
        .Operation("Press", &Switchboard::Press)
        .Operation("Say", &Switchboard::Say)
        .Operation("Show", &Switchboard::Show);
}

// A valid scene; each error case breaks one spot of it.
const std::string kScene = R"({"objects": [
  {"name": "Board", "tag": "Respawn", "layer": 3,
   "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
   "components": [{"type": "Switchboard", "fields": {"presses": 2, "speed": "Fast",
                    "panel": {"path": "Board/Panel"}, "lamp": {"path": "Lamp"}}}],
   "children": [{"name": "Panel", "active": false}]},
  {"name": "Lamp", "components": [{"type": "Lamp"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Go", "rectTransform": {"sizeDelta": [160, 30]},
     "components": [{"type": "Button", "bindings": [
       {"event": "onClick", "target": "Board", "component": "Switchboard", "operation": "Press"},
       {"event": "onClick", "target": "Board", "component": "Switchboard", "operation": "Say", "arg": "go"},
       {"event": "onClick", "target": "Board", "component": "Switchboard", "operation": "Show",
        "arg": {"path": "Lamp"}}]}]}]}
]})";

// Changes the first occurrence only and leaves the source text alone, since it works on a copy.
// With "length": 0.25 in both clips of the animated text, for example, only the clip named Show is
// altered. A fragment that is not found fails the test and is printed, so a case that no longer
// fits its sample text cannot go unnoticed.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

class SceneFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterTestTypes();
        InstallSubtreeCloner(engine);
        // The process id separates parallel test processes. Tests within one process use the same
        // folder name in turn, which works because TearDown removes it each time.
        dir = std::filesystem::temp_directory_path() / ("scenes_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Returns the full path, which the loader puts at the start of its error messages, so tests
    // compare against it. The stream closes within its statement, so the file can be read as soon
    // as this returns. Folders inside `name` are not created here.
    std::string Write(const std::string& name, const std::string& text) {
        std::string path = (dir / name).string();
        std::ofstream(path) << text;
        return path;
    }
    // Asks the engine on each call, so a test that loads another scene by name does not keep
    // working with the old one.
    Scene& scene() { return engine.ActiveScene(); }

    // Each Frame advances time by 0.02 s whatever the real speed. The animation test relies on
    // this when it turns frame counts into positions.
    Engine engine{std::make_unique<FixedStepClock>(0.02)};
    std::filesystem::path dir;
};

TEST_F(SceneFileTest, LoadsObjectsFieldsReferencesAndBindings) {
    std::string error;
    // Stops the test on failure, because the lines below dereference what Find and GetComponent
    // return.
    ASSERT_TRUE(LoadSceneFile(Write("Good.json", kScene), scene(), error)) << error;
    SceneObject* board = scene().Find("Board");
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->Tag(), "Respawn");
    EXPECT_EQ(board->Layer(), 3);
    EXPECT_EQ(board->GetTransform().LocalPosition(), (Vector3{1, 2, 3}));
    // Compared with a tolerance because the angle is computed back from a stored rotation;
    // position and scale are expected exactly as written.
    EXPECT_NEAR(board->GetTransform().LocalEulerAngles().y, 90, 1e-3);
    EXPECT_EQ(board->GetTransform().LocalScale(), (Vector3{2, 2, 2}));
    // Find also reaches an object that is switched off.
    EXPECT_FALSE(scene().Find("Board/Panel")->ActiveSelf());
    auto* sb = board->GetComponent<Switchboard>();
    EXPECT_EQ(sb->presses, 2);
    EXPECT_EQ(sb->speed, Speed::Fast);
    EXPECT_EQ(sb->panel.Get(), scene().Find("Board/Panel"));
    // The file gives only the path of the object; the type of the field makes the loader pick the
    // Lamp component on it.
    EXPECT_EQ(sb->lamp.Get(), scene().Find("Lamp")->GetComponent<Lamp>());
    // References have to be in place before Awake runs, so a component may use them there.
    EXPECT_TRUE(sb->awakeSawPanel);
    SceneObject* go = scene().Find("Canvas/Go");
    EXPECT_EQ(go->GetComponent<RectTransform>()->SizeDelta(), (Vector2{160, 30}));

    // One click runs the three bindings of the button. Press takes `presses` from the 2 of the
    // file to 3, Say receives its text, and Show receives the object found by path and logs its
    // name.
    go->GetComponent<Button>()->onClick.Invoke();
    EXPECT_EQ(sb->presses, 3);
    EXPECT_EQ(sb->lastWord, "go");
    EXPECT_EQ(sb->log, std::vector<std::string>{"Lamp"});
}

TEST_F(SceneFileTest, AnInstantiatedCopyKeepsItsBindingsAndTargetsInsideTheCopy) {
    std::string error;
    std::string prefab =
        R"({"objects": [{"name": "Row", "components": [{"type": "Switchboard"}], "children": [
        {"name": "Go", "components": [{"type": "Button", "bindings": [
          {"event": "onClick", "target": "Row", "component": "Switchboard", "operation": "Press"},
          {"event": "onClick", "target": "Row", "component": "Switchboard", "operation": "Show",
           "arg": {"path": "Row/Go"}}]}]}]}]})";
    // The text is passed directly and "Row.json" only names it in messages. The null parent makes
    // Row a root object.
    SceneObject* row = InstantiatePrefab(prefab, "Row.json", nullptr, error);
    ASSERT_NE(row, nullptr) << error;
    SceneObject* copy = Instantiate(*row, nullptr);
    // The binding was written with the target "Row", yet in the copy it has to act on the copy. If
    // it still pointed at the original, the original would count 1 and the copy 0.
    copy->Find("Go")->GetComponent<Button>()->onClick.Invoke();
    EXPECT_EQ(copy->GetComponent<Switchboard>()->presses, 1);
    EXPECT_EQ(row->GetComponent<Switchboard>()->presses, 0);
    EXPECT_EQ(copy->GetComponent<Switchboard>()->log, std::vector<std::string>{"Go"});
    // Checks the other direction: the original's button raises the original from 0 to 1 and leaves
    // the copy at the 1 it had.
    row->Find("Go")->GetComponent<Button>()->onClick.Invoke();
    EXPECT_EQ(row->GetComponent<Switchboard>()->presses, 1);
    EXPECT_EQ(copy->GetComponent<Switchboard>()->presses, 1);
}

TEST_F(SceneFileTest, AWrongFileNamesFileObjectPathAndNameAndLoadsNothing) {
    // `from` and `to` describe the one change to the valid scene, `path` is the object the message
    // has to blame, and `message` is the text expected after it.
    struct Case {
        std::string from, to, path, message;
    };
    // Each fragment carries enough text around the change to make the first match the right one.
    // The "arg" case, for example, includes its key because {"path": "Lamp"} alone would hit the
    // lamp field of Board first. The last case takes the name away from Panel, so there is no path
    // to report it by and its parent Board is blamed.
    std::vector<Case> cases = {
        {R"("type": "Lamp")", R"("type": "Lump")", "Lamp", "unknown component type 'Lump'"},
        {R"("presses": 2)", R"("pressed": 2)", "Board", "unknown field 'pressed' of Switchboard"},
        {R"("speed": "Fast")", R"("speed": "Warp")", "Board",
         "field 'speed' of Switchboard: unknown enum name 'Warp'"},
        {R"("presses": 2)", R"("presses": "two")", "Board",
         "field 'presses' of Switchboard: expected a whole number"},
        {R"({"path": "Board/Panel"})", R"({"path": "Board/Pane"})", "Board",
         "field 'panel' of Switchboard: unresolved reference 'Board/Pane'"},
        {R"("lamp": {"path": "Lamp"})", R"("lamp": {"path": "Board"})", "Board",
         "field 'lamp' of Switchboard: unresolved reference 'Board' to a Lamp"},
        {R"("operation": "Press")", R"("operation": "Push")", "Canvas/Go",
         "unknown operation 'Push' of Switchboard"},
        {R"("target": "Board", "component": "Switchboard", "operation": "Press")",
         R"("target": "Bored", "component": "Switchboard", "operation": "Press")", "Canvas/Go",
         "unresolved reference 'Bored'"},
        {R"("target": "Board", "component": "Switchboard", "operation": "Press")",
         R"("target": "Lamp", "component": "Switchboard", "operation": "Press")", "Canvas/Go",
         "'Lamp' has no component 'Switchboard'"},
        {R"("event": "onClick", "target": "Board", "component": "Switchboard", "operation": "Press")",
         R"("event": "onHover", "target": "Board", "component": "Switchboard", "operation": "Press")",
         "Canvas/Go", "unknown event 'onHover' of Button"},
        {R"("arg": {"path": "Lamp"})", R"("arg": {"path": "Lumen"})", "Canvas/Go",
         "unresolved reference 'Lumen'"},
        {R"("layer": 3)", R"("layer": 3, "colour": 1)", "Board", "unknown key 'colour'"},
        {R"({"name": "Panel", "active": false})", R"({"active": false})", "Board",
         "every object needs a \"name\""},
    };
    for (const Case& c : cases) {
        std::string path = Write("Broken.json", Replace(kScene, c.from, c.to));
        std::string error;
        EXPECT_FALSE(LoadSceneFile(path, scene(), error)) << c.message;
        EXPECT_EQ(error.rfind(path + ": " + c.path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // A load succeeds as a whole or leaves nothing behind. The cases share one scene, so
        // objects left by a failed load would show here.
        EXPECT_TRUE(scene().Roots().empty()) << c.message;
    }
    std::string error;
    // Broken syntax and an unreadable file fail before there is an object to blame, so these
    // messages go straight from the file name to the reason.
    EXPECT_FALSE(LoadSceneFile(Write("Bad.json", "{\"objects\": [}"), scene(), error));
    EXPECT_NE(error.find("Bad.json: not valid JSON"), std::string::npos) << error;
    EXPECT_FALSE(LoadSceneFile((dir / "Missing.json").string(), scene(), error));
    EXPECT_NE(error.find("Missing.json: cannot read the file"), std::string::npos) << error;
}

TEST_F(SceneFileTest, APrefabHasOneRootAndGoesUnderItsParent) {
    std::string error;
    SceneObject* shelf = scene().CreateObject("Shelf");
    SceneObject* made = InstantiatePrefab(
        R"({"objects": [{"name": "Box", "components": [{"type": "Lamp"}]}]})", "Box.json", shelf, error);
    ASSERT_NE(made, nullptr) << error;
    EXPECT_EQ(made->Parent(), shelf);
    // The mistake belongs to no single object, so "(file)" stands where an object path would be.
    EXPECT_EQ(InstantiatePrefab(R"({"objects": [{"name": "A"}, {"name": "B"}]})", "Two.json", shelf, error),
              nullptr);
    EXPECT_EQ(error, "Two.json: (file): a prefab has exactly one root object, found 2");
    // The object itself is valid here and only its component is unknown, so this shows that a
    // half-built prefab is taken back out.
    EXPECT_EQ(InstantiatePrefab(R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                                "Bad.json", shelf, error),
              nullptr);
    // Box is still the one child: neither of the two refused prefabs left anything under the
    // shelf.
    EXPECT_EQ(shelf->Children().size(), 1u);
}

// A label beside a model part: a world-space canvas stays where the file puts it, and a
// screen-space one still fills the screen.
TEST_F(SceneFileTest, AWorldSpaceCanvasKeepsItsPlacementFromTheFile) {
    std::string error;
    SceneObject* model = scene().CreateObject("Model");
    SceneObject* made = InstantiatePrefab(
        R"({"objects": [{"name": "Eye", "children": [
             {"name": "Tag", "transform": {"position": [0.6, 0.4, 0.2], "rotation": [90, 0, 0],
                                           "scale": [0.002, 0.002, 0.002]},
              "rectTransform": {"sizeDelta": [220, 56]},
              "components": [{"type": "Canvas", "fields": {"renderMode": "WorldSpace"}}]},
             {"name": "Hud", "rectTransform": {}, "components": [{"type": "Canvas"}]}]}]})",
        "Eye.json", model, error);
    ASSERT_NE(made, nullptr) << error;
    // Lets a full frame pass before reading, so a layout pass that moved the world-space canvas
    // would be noticed.
    engine.Frame();
    const Transform& tag = made->Find("Tag")->GetTransform();
    EXPECT_EQ(tag.LocalPosition(), (Vector3{0.6f, 0.4f, 0.2f}));
    // Compares the angle between the two rotations, which does not depend on how a rotation is
    // split into Euler angles.
    EXPECT_NEAR(Quaternion::Angle(tag.LocalRotation(), Quaternion::Euler(90, 0, 0)), 0, 0.01f);
    EXPECT_FLOAT_EQ(tag.LocalScale().x, 0.002f);
    made->Find("Hud")->GetComponent<RectTransform>()->Refresh(); // placed when read
    // Forces the layout of the world-space canvas as well; its position is then read a second time
    // and must be the one from the file.
    made->Find("Tag")->GetComponent<RectTransform>()->Refresh();
    EXPECT_EQ(tag.LocalPosition(), (Vector3{0.6f, 0.4f, 0.2f}));
    // Hud has no "renderMode" in the file and gets the screen-space default. It fills the screen,
    // so its position is the middle: a 640 by 360 screen would give (320, 180, 0).
    EXPECT_EQ(made->Find("Hud")->GetTransform().Position(),
              (Vector3{Screen::Width() / 2.0f, Screen::Height() / 2.0f, 0}));
}

TEST_F(SceneFileTest, ARegisteredSceneFileLoadsByNameAndABrokenOneLeavesAnEmptySceneAndAnErrorLine) {
    // Has to exist before the load that fails, so that it is there to collect the error line.
    CapturingLogSink logs;
    // Registering ties a name and an index to a file. The test uses both ways in: "Good" by name
    // and the broken one by its index 1.
    RegisterSceneFile(engine.Scenes(), "Good", 0, Write("Good.json", kScene));
    std::string broken = Write("Broken.json", Replace(kScene, R"("type": "Lamp")", R"("type": "Lump")"));
    RegisterSceneFile(engine.Scenes(), "Broken", 1, broken);
    // Asking for the load is not enough; the result is checked only after a Frame has carried it
    // out.
    auto load = SceneManager::LoadSceneAsync("Good");
    engine.Frame();
    EXPECT_TRUE(load->Succeeded());
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Good");
    EXPECT_NE(scene().Find("Canvas/Go"), nullptr);
    load = SceneManager::LoadSceneAsync(1);
    engine.Frame();
    EXPECT_FALSE(load->Succeeded());
    // The good scene was active until now, so an empty list shows that its objects were dropped
    // and that nothing of the broken file came in.
    EXPECT_TRUE(scene().Roots().empty());
    // The failed load has no error parameter to fill, so the text that LoadSceneFile would give
    // back is expected in the log.
    EXPECT_TRUE(logs.Contains(broken + ": Lamp: unknown component type 'Lump'"));
}

// One root and 1999 children make the two thousand. Each child also carries a reference, so the
// lookup of paths is exercised at that size as well.
TEST_F(SceneFileTest, TwoThousandObjectsLoad) {
    std::string text = R"({"objects": [{"name": "Root", "children": [)";
    for (int i = 0; i < 1999; ++i) {
        // Only the first item goes without a leading comma, as JSON allows no stray one. For i = 5
        // this adds an object named Item5 with `presses` 5 and a `panel` that points at Root.
        text += (i ? "," : "") + std::string(R"({"name": "Item)") + std::to_string(i) +
                R"(", "components": [{"type": "Switchboard", "fields": {"presses": )" + std::to_string(i) +
                R"(, "panel": {"path": "Root"}}}]})";
    }
    text += "]}]}";
    std::string error;
    ASSERT_TRUE(LoadSceneFile(Write("Big.json", text), scene(), error)) << error;
    SceneObject* root = scene().Find("Root");
    ASSERT_EQ(root->Children().size(), 1999u);
    EXPECT_EQ(root->Find("Item1998")->GetComponent<Switchboard>()->presses, 1998);
    // A child may refer to the parent that contains it.
    EXPECT_EQ(root->Find("Item5")->GetComponent<Switchboard>()->panel.Get(), root);
}

// Needs no engine and no files, so it does not use the fixture.
TEST(FieldValueText, JsonValuesBecomeFieldValues) {
    FieldValue v;
    std::string error;
    ASSERT_TRUE(ParseFieldValue("[1, 2.5]", v, error));
    // The form of the JSON decides the kind of value: an array of numbers only becomes numbers,
    // while the mixed ["a", 1] below becomes a list. Each accessor returns a pointer that is
    // dereferenced here, so the value must hold that kind.
    EXPECT_EQ(*v.AsNumbers(), (std::vector<double>{1, 2.5}));
    ASSERT_TRUE(ParseFieldValue(R"({"path": "A/B"})", v, error));
    EXPECT_EQ(v.AsPath()->path, "A/B");
    ASSERT_TRUE(ParseFieldValue(R"(["a", 1])", v, error));
    EXPECT_EQ(v.AsList()->size(), 2u);
    // An object is accepted as a reference through its "path" key; another key is an error even
    // though the JSON is valid. The next line fails earlier, on the syntax itself.
    EXPECT_FALSE(ParseFieldValue(R"({"x": 1})", v, error));
    EXPECT_FALSE(ParseFieldValue("[1,", v, error));
}

// A menu whose animator slides its items: "Hide" x 0 -> -100, "Show" -100 -> 0,
// straight over 0.25 s. Each bad-data case breaks one spot of it.
const std::string kAnimated = R"({
 "animationClips": [
  {"name": "Show", "length": 0.25, "curves": [
    {"target": "Items", "component": "RectTransform", "property": "anchoredPosition.x",
     "interpolation": "linear", "keys": [[0, -100], [0.25, 0]]}]},
  {"name": "Hide", "length": 0.25, "curves": [
    {"target": "Items", "component": "RectTransform", "property": "anchoredPosition.x",
     "interpolation": "linear", "keys": [[0, 0], [0.25, -100]]}]}],
 "animatorControllers": [
  {"name": "Slider",
   "parameters": [{"name": "open", "type": "Bool", "default": false}, {"name": "speed", "type": "Float"}],
   "states": [{"name": "Closed", "clip": "Hide", "loop": false}, {"name": "Open", "clip": "Show", "loop": false}],
   "defaultState": "Closed",
   "transitions": [{"from": "Closed", "to": "Open", "conditions": [{"parameter": "open", "mode": "If"}]},
                   {"from": "Open", "to": "Closed", "conditions": [{"parameter": "open", "mode": "IfNot"}]}]}],
 "objects": [
  {"name": "Canvas", "rectTransform": {}, "components": [{"type": "Canvas"}], "children": [
    {"name": "Menu", "rectTransform": {},
     "components": [{"type": "Animator", "fields": {"controller": "Slider"}}],
     "children": [{"name": "Items", "rectTransform": {"anchoredPosition": [-100, 0]}}]}]}]})";

TEST_F(SceneFileTest, AnAnimatorPlaysTheControllerAndClipsOfItsFileAndACopyPlaysItsOwn) {
    std::string error;
    ASSERT_TRUE(LoadSceneFile(Write("Animated.json", kAnimated), scene(), error)) << error;
    SceneObject* menu = scene().Find("Canvas/Menu");
    auto* animator = menu->GetComponent<Animator>();
    // The controller is given in the file by name only, so a non-null pointer shows that the name
    // was resolved during the load.
    ASSERT_NE(animator->runtimeAnimatorController(), nullptr);
    EXPECT_EQ(animator->runtimeAnimatorController()->name, "Slider");
    // Looks for Items below the given object, so the same helper reads the original menu and its
    // copy.
    auto x = [](SceneObject* m) {
        return m->Find("Items")->GetComponent<RectTransform>()->AnchoredPosition().x;
    };
    // Each turn advances the engine by the 0.02 s of its fixed clock.
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i)
            engine.Frame();
    };
    // The default state Closed plays Hide from x 0 to -100. The clip lasts 0.25 s and does not
    // loop, so after 0.26 s it rests on its last key.
    frames(13); // 0.26 s: closed
    EXPECT_NEAR(x(menu), -100, 1e-3);
    animator->SetBool("open", true);
    frames(6); // 0.12 s of 0.25
    // The clip goes straight from -100 to 0 in 0.25 s, so after 0.12 s x is -100 + 100 * 0.12 /
    // 0.25 = -52. This holds only if the frame that notices the parameter also counts as the first
    // 0.02 s of the new state.
    EXPECT_NEAR(x(menu), -52, 1e-3);
    // Thirteen frames in all make 0.26 s, just past the end of the clip, so x is held at 0.
    frames(7);
    EXPECT_NEAR(x(menu), 0, 1e-3);

    SceneObject* copy = Instantiate(*menu, scene().Find("Canvas"));
    auto* copied = copy->GetComponent<Animator>();
    // The controller is shared data, while the parameters and the current state belong to each
    // animator. The rest of the test depends on that split.
    EXPECT_EQ(copied->runtimeAnimatorController(), animator->runtimeAnimatorController());
    EXPECT_FALSE(copied->GetBool("open")); // a copy starts from the controller's defaults
    frames(13);
    // The copy was taken from an open menu with x at 0, but it starts in Closed and plays Hide
    // like a newly loaded one.
    EXPECT_NEAR(x(copy), -100, 1e-3);
    copied->SetBool("open", true);
    frames(13);
    EXPECT_NEAR(x(copy), 0, 1e-3);
    // Opening the copy must not disturb the menu, and closing the menu below must not disturb the
    // copy. With parameters held in the shared controller, both would move together.
    EXPECT_NEAR(x(menu), 0, 1e-3);
    animator->SetBool("open", false);
    frames(13);
    EXPECT_NEAR(x(menu), -100, 1e-3);
    EXPECT_NEAR(x(copy), 0, 1e-3);
}

TEST_F(SceneFileTest, BadAnimationDataIsRefusedSayingWhereAndWhat) {
    // `where` is what the message has to blame: the file, a clip, a controller, or the object that
    // holds the animator.
    struct Case {
        std::string from, to, where, message;
    };
    // A fragment must match the sample text to the letter, including the line break and
    // indentation in the case that sets the length to 0. Things without a usable name are counted
    // from zero, as in "clip 0", "curve 0: key 1" and "transition 0". The last two cases leave the
    // clips alone and change the object below Menu: a clip's target is looked up from the
    // animator's object, and it must exist there and have the animated component.
    const std::vector<Case> cases = {
        {R"("animationClips")", R"("animationClip")", "(file)", "unknown key 'animationClip'"},
        {R"({"name": "Show", )", "{", "clip 0", "needs a \"name\" text"},
        {R"({"name": "Hide")", R"({"name": "Show")", "clip 'Show'", "declared twice"},
        {R"("length": 0.25, "curves": [
    {"target": "Items")",
         R"("length": 0, "curves": [
    {"target": "Items")",
         "clip 'Show'", "\"length\" is a number of seconds above 0"},
        {R"("length": 0.25,)", R"("length": "short",)", "clip 'Show'", "\"length\" is a number"},
        {R"("anchoredPosition.x")", R"("anchoredPosition.z")", "clip 'Show'",
         "curve 0: cannot animate RectTransform 'anchoredPosition.z' (one of: RectTransform "
         "anchoredPosition.x"},
        {R"("component": "RectTransform")", R"("component": "Button")", "clip 'Show'",
         "curve 0: cannot animate Button 'anchoredPosition.x'"},
        {R"("interpolation": "linear")", R"("interpolation": "cubic")", "clip 'Show'",
         "curve 0: \"interpolation\" is \"linear\" or \"smooth\", not 'cubic'"},
        {R"([[0, -100], [0.25, 0]])", R"([[0, -100], [0.5, 0]])", "clip 'Show'",
         "curve 0: key 1: time 0.5 is outside the clip's 0..0.25 s"},
        {R"([[0, -100], [0.25, 0]])", R"([[0.2, -100], [0.1, 0]])", "clip 'Show'",
         "curve 0: key 1: time 0.1 does not come after the key before it"},
        {R"([[0, -100], [0.25, 0]])", R"([[0, -100, 0, 0]])", "clip 'Show'",
         "curve 0: key 0: is [time, value]"},
        {R"([[0, -100], [0.25, 0]])", "[]", "clip 'Show'", "curve 0: needs at least one key"},
        {R"("interpolation": "linear", "keys")", R"("interpolation": "linear", "frames")", "clip 'Show'",
         "curve 0: unknown key 'frames'"},
        {R"("clip": "Hide")", R"("clip": "Hid")", "controller 'Slider'",
         "state 'Closed': unknown clip 'Hid'"},
        {R"("clip": "Hide", "loop": false)", R"("clip": "Hide", "loops": false)", "controller 'Slider'",
         "state 'Closed': unknown key 'loops'"},
        {R"("clip": "Hide", "loop": false)", R"("clip": "Hide", "length": 2)", "controller 'Slider'",
         "state 'Closed': \"length\" comes from its clip"},
        {R"({"name": "Open", "clip": "Show", "loop": false})", R"({"name": "Closed"})", "controller 'Slider'",
         "state 'Closed': declared twice"},
        {R"("states": [{"name": "Closed", "clip": "Hide", "loop": false}, {"name": "Open", "clip": "Show", "loop": false}])",
         R"("states": [])", "controller 'Slider'", "needs at least one state"},
        {R"("defaultState": "Closed")", R"("defaultState": "Shut")", "controller 'Slider'",
         "default state 'Shut' is not one of its states"},
        {R"("type": "Bool")", R"("type": "Boolean")", "controller 'Slider'",
         "parameter 'open': type 'Boolean' is not Float, Int, Bool or Trigger"},
        {R"("default": false)", R"("default": 1)", "controller 'Slider'",
         "parameter 'open': \"default\" does not fit a Bool"},
        {R"({"name": "speed", "type": "Float"})", R"({"name": "open", "type": "Float"})",
         "controller 'Slider'", "parameter 'open': declared twice"},
        {R"("from": "Closed", "to": "Open")", R"("from": "Closed", "to": "Opened")", "controller 'Slider'",
         "transition 0: unknown state 'Opened'"},
        {R"("from": "Closed", "to": "Open")", R"("from": "Close", "to": "Open")", "controller 'Slider'",
         "transition 0: unknown state 'Close'"},
        {R"("from": "Closed", "to": "Open")", R"("from": "Closed", "to": "Open", "exitTime": -1)",
         "controller 'Slider'", "transition 0: \"exitTime\" is 0 or more"},
        {R"("parameter": "open", "mode": "If")", R"("parameter": "opened", "mode": "If")",
         "controller 'Slider'", "transition 0: condition 0: unknown parameter 'opened'"},
        {R"("parameter": "open", "mode": "If")", R"("parameter": "open", "mode": "When")",
         "controller 'Slider'",
         "transition 0: condition 0: mode 'When' is not If, IfNot, Greater, Less, Equals or NotEqual"},
        {R"("parameter": "open", "mode": "If")", R"("parameter": "open", "mode": "Greater", "threshold": 1)",
         "controller 'Slider'",
         "transition 0: condition 0: mode Greater compares a Float or Int, 'open' is not one"},
        {R"("parameter": "open", "mode": "If")", R"("parameter": "speed", "mode": "If")",
         "controller 'Slider'",
         "transition 0: condition 0: mode If tests a Bool or Trigger, 'speed' is not one"},
        {R"("parameter": "open", "mode": "If")", R"("parameter": "open", "mode": "If", "threshold": 1)",
         "controller 'Slider'", "transition 0: condition 0: mode If takes no \"threshold\""},
        {R"("controller": "Slider")", R"("controller": "Slide")", "Canvas/Menu",
         "Animator: unknown controller 'Slide'"},
        {R"({"name": "Items", )", R"({"name": "Entries", )", "Canvas/Menu",
         "Animator controller 'Slider': clip 'Hide' animates 'Items', which is not below this object"},
        {R"({"name": "Items", "rectTransform": {"anchoredPosition": [-100, 0]}})", R"({"name": "Items"})",
         "Canvas/Menu",
         "Animator controller 'Slider': clip 'Hide' animates 'Items', which has no RectTransform"},
    };
    for (const Case& c : cases) {
        std::string path = Write("BadAnimation.json", Replace(kAnimated, c.from, c.to));
        std::string error;
        EXPECT_FALSE(LoadSceneFile(path, scene(), error)) << c.message;
        // The message has to begin with the file and the place; only the remaining text may stand
        // anywhere after it.
        EXPECT_EQ(error.rfind(path + ": " + c.where + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // Clips and controllers are checked as strictly as objects: one wrong key time keeps the
        // whole scene from loading.
        EXPECT_TRUE(scene().Roots().empty()) << c.message;
    }
    std::string error;
    // Here the list itself has the wrong type, so no clip can be named and the file as a whole is
    // blamed.
    EXPECT_FALSE(
        LoadSceneFile(Write("Clips.json", R"({"animationClips": 1, "objects": []})"), scene(), error));
    EXPECT_NE(error.find("Clips.json: (file): \"animationClips\" is a list of clips"), std::string::npos)
        << error;
    // Bundles' prefabs are read the same way.
    EXPECT_EQ(InstantiatePrefab(Replace(kAnimated, R"("clip": "Hide")", R"("clip": "Hid")"),
                                "bundle.zip:Menu.json", nullptr, error),
              nullptr);
    // The name passed in comes back unchanged as the start of the message, so a prefab from inside
    // an archive can still be traced.
    EXPECT_EQ(error.rfind("bundle.zip:Menu.json: controller 'Slider': state 'Closed': unknown clip 'Hid'", 0),
              0u)
        << error;
}

} // namespace

TEST_F(SceneFileTest, AnIncludedPartBecomesChildrenAndReachesTheWholeScene) {
    // Write does not create folders, so the one for the part has to be made first.
    std::filesystem::create_directories(dir / "parts");
    // Paths inside a part count from the roots of the whole scene and not from the part. It
    // therefore says "Host/Inner/Bulb" for its own child and can name Board, which it does not
    // contain.
    Write("parts/Part.json", R"({"objects": [
      {"name": "Inner", "components": [{"type": "Switchboard",
        "fields": {"panel": {"path": "Board/Panel"}, "lamp": {"path": "Host/Inner/Bulb"}}}],
       "children": [{"name": "Bulb", "components": [{"type": "Lamp"}]}]}]})");
    // The replacement repeats the Lamp object and adds Host behind it, since Board still refers to
    // the lamp. The include path is relative to the folder of the scene file.
    std::string main = Replace(kScene, R"({"name": "Lamp", "components": [{"type": "Lamp"}]},)",
                               R"({"name": "Lamp", "components": [{"type": "Lamp"}]},
                                  {"name": "Host", "include": "parts/Part.json"},)");
    std::string error;
    ASSERT_TRUE(LoadSceneFile(Write("WithPart.json", main), scene(), error)) << error;
    auto* inner = scene().Find("Host/Inner")->GetComponent<Switchboard>();
    // One reference leaves the part and the other stays inside it; both are resolved against the
    // finished scene.
    EXPECT_EQ(inner->panel.Get(), scene().Find("Board/Panel"));
    EXPECT_EQ(inner->lamp.Get(), scene().Find("Host/Inner/Bulb")->GetComponent<Lamp>());
}

TEST_F(SceneFileTest, IncludesAreRefusedOutsideTheSceneFolderAndInPrefabs) {
    struct Case {
        const char* include;
        const char* message;
    };
    // The first two are refused for the form of the path, the third because there is no such file,
    // and the last for its depth. That last message starts at "include", since the object it
    // blames sits many levels down.
    const Case cases[] = {
        {"../Outside.json",
         "Host: include '../Outside.json' must be a relative path inside the scene folder"},
        {"/etc/passwd", "Host: include '/etc/passwd' must be a relative path inside the scene folder"},
        {"Missing.json", "Host: include 'Missing.json' cannot be read"},
        {"Self.json", "include 'Self.json' nests too deep"},
    };
    // The file includes itself under each Host it creates, so without a limit on the depth the
    // load would not end.
    Write("Self.json", R"({"objects": [{"name": "Host", "include": "Self.json"}]})");
    for (const Case& c : cases) {
        std::string text =
            std::string(R"({"objects": [{"name": "Host", "include": ")") + c.include + R"("}]})";
        std::string error;
        // Inc.json is written straight into the temporary folder, which makes that the scene
        // folder; "../Outside.json" would therefore step out of it.
        EXPECT_FALSE(LoadSceneFile(Write("Inc.json", text), scene(), error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_TRUE(scene().Roots().empty());
    }
    std::string error;
    // A Self.json does exist by now, yet the message is about the key and not about the file:
    // prefab text may not include anything.
    EXPECT_EQ(InstantiatePrefab(R"({"objects": [{"name": "P", "include": "Self.json"}]})",
                                "bundle.zip:P.json", nullptr, error),
              nullptr);
    EXPECT_NE(error.find("\"include\" is not allowed in this file"), std::string::npos) << error;
}

// Materials declared by a file; `look` and the renderer name the first.
const std::string kGhostPrefab = R"({"materials": [
  {"name": "Glass", "renderQueue": 3000, "colors": {"_BaseColor": "#FF000080"},
   "floats": {"_Surface": 1}, "ints": {"_ZWrite": 0}, "textures": {"_MainTex": "Dot"},
   "keywords": ["_EMISSION"]},
  {"name": "Stone", "shader": "Unlit", "colors": {"_BaseColor": [0.5, 0.5, 0.5]}}],
 "objects": [{"name": "Vase", "components": [
  {"type": "MeshRenderer", "fields": {"materials": ["Glass"]}},
  {"type": "Ghost", "fields": {"look": "Glass", "solid": "Stone"}}]}]})";

TEST_F(SceneFileTest, DeclaredMaterialsAreSharedByNameWithTheirProperties) {
    // Registered materials outlive a test within the process. Without this, the name "Glass" could
    // bring back an object that already has properties.
    Material::ClearRegistered();
    // The file names its texture "Dot". A registered sprite makes the picture known by that name,
    // so this has to happen before the prefab is read.
    auto dot = std::make_shared<Texture>();
    dot->name = "Dot";
    Sprite::Register(Sprite::Create(dot, {0, 0, 1, 1}, {0.5f, 0.5f}, 100));
    // Held before the file comes: the file's properties reach it in place.
    std::shared_ptr<Material> early = Material::Named("Glass");

    std::string error;
    SceneObject* vase = InstantiatePrefab(kGhostPrefab, "Vase.json", nullptr, error);
    ASSERT_NE(vase, nullptr) << error;
    auto* ghost = vase->GetComponent<Ghost>();
    // These compare pointers, not contents. The component, the renderer and the earlier holder all
    // have the same object, so the file filled the existing material and did not put a new one in
    // its place.
    EXPECT_EQ(ghost->look, early);
    EXPECT_EQ(vase->GetComponent<MeshRenderer>()->sharedMaterial(), early);
    EXPECT_EQ(early->name, "Glass");
    EXPECT_EQ(early->renderQueue, 3000);
    // The text is red, green, blue and alpha with two hex digits each: FF gives 1, 00 gives 0, and
    // 80 is 128, so alpha is 128 / 255, about 0.5.
    EXPECT_EQ(early->GetColor("_BaseColor"), (Color{1, 0, 0, 128.0f / 255.0f}));
    EXPECT_EQ(early->GetFloat("_Surface"), 1.0f);
    EXPECT_EQ(early->GetInt("_ZWrite"), 0);
    // A value of 0 alone would not tell a stored zero from a property that was never set, so its
    // presence is checked as well.
    EXPECT_TRUE(early->HasProperty("_ZWrite"));
    EXPECT_EQ(early->GetTexture("_MainTex"), dot);
    EXPECT_TRUE(early->IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(ghost->solid->shader, "Unlit");
    // A colour can also be a list of numbers; with only three of them, alpha becomes 1.
    EXPECT_EQ(ghost->solid->GetColor("_BaseColor"), (Color{0.5f, 0.5f, 0.5f, 1}));

    SceneObject* copy = Instantiate(*vase, nullptr);
    EXPECT_EQ(copy->GetComponent<Ghost>()->look, early); // copies share, as renderers do
    // Both registrations are global and would otherwise be visible to the tests that follow.
    Sprite::ClearRegistered();
    Material::ClearRegistered();
}

TEST_F(SceneFileTest, BadMaterialsAreRefusedSayingWhichAndWhat) {
    struct Case {
        std::string from, to, where, message;
    };
    // The first match matters here too: "materials" hits the key at the top of the file and not
    // the renderer's field of the same name. A material without a name is reported by its position
    // counted from zero, so Stone is "material 1". The last case is a fault of the component that
    // uses the material, so it blames the object Vase.
    const std::vector<Case> cases = {
        {R"("materials")", R"("material")", "(file)", "unknown key 'material'"},
        {R"({"name": "Stone", )", "{", "material 1", "a material needs a \"name\""},
        {R"({"name": "Stone")", R"({"name": "Glass")", "material 'Glass'", "declared twice"},
        {R"("#FF000080")", R"("#FF00")", "material 'Glass'", "colors '_BaseColor': "},
        {R"("_Surface": 1)", R"("_Surface": "on")", "material 'Glass'",
         "floats '_Surface': expected a number"},
        {R"("_ZWrite": 0)", R"("_ZWrite": 0.5)", "material 'Glass'",
         "ints '_ZWrite': expected a whole number"},
        {R"("renderQueue": 3000)", R"("renderQueue": "late")", "material 'Glass'",
         "\"renderQueue\" is a whole number"},
        {R"({"_MainTex": "Dot"})", R"({"_MainTex": 4})", "material 'Glass'",
         "textures '_MainTex': expected a picture name"},
        {R"("keywords": ["_EMISSION"])", R"("keyword": ["_EMISSION"])", "material 'Glass'",
         "unknown key 'keyword'"},
        {R"("look": "Glass")", R"("look": 7)", "Vase", "field 'look' of Ghost: expected text"},
    };
    for (const Case& c : cases) {
        std::string error;
        // There is no parent, so a prefab that was wrongly kept would appear among the scene's
        // roots, which are checked below.
        EXPECT_EQ(InstantiatePrefab(Replace(kGhostPrefab, c.from, c.to), "Vase.json", nullptr, error),
                  nullptr)
            << c.message;
        EXPECT_EQ(error.rfind("Vase.json: " + c.where + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_TRUE(scene().Roots().empty()) << c.message;
    }
    // A refused file may still have registered names before its fault was found, so they are
    // dropped once the cases are through.
    Material::ClearRegistered();
}
