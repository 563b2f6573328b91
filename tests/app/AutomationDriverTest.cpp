/*
 * Drives a sample scene through AutomationDriver, one JSON command line at a time, and checks both
 * the JSON answers and what the commands did to the scene. The fixture registers the component
 * types, loads the scene and steps the engine on a fixed 1/60 s clock, so frame counts can be
 * predicted. Send, Ok and Error wrap Execute, which runs frames itself where a command needs them.
 * The engine, its active scene and the driver are shared by the commands of a test, so later
 * commands see the effects of earlier ones.
 */
#include <gtest/gtest.h>

#include "app/AutomationDriver.h"
#include "platform/engine/Engine.h"
#include "platform/engine/components/Camera.h"
#include "platform/engine/physics/CameraPhysicsRaycaster.h"
#include "platform/engine/physics/SphereCollider.h"
#include "platform/engine/registry/Registry.h"
#include "platform/engine/registry/SubtreeCloner.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/EventHandlers.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UiRegistration.h"
#include "platform/json/JsonNode.h"
#include "platform/scenes/SceneFile.h"

namespace {

// The sample scene's logic: its button greets the name typed into the field
// and shows "Done" a little later.
class DriverProbe : public Behaviour {
  public:
    Ref<Text> output;
    Ref<SceneObject> done;
    float doneDelay = 0;

    // A null field greets "nobody", while an empty field gives "Hello, " with nothing after it.
    // The panel is not shown here but by a delayed call, so frames must run before it appears.
    void Greet(InputField* field) {
        output->SetText("Hello, " + (field ? field->GetText() : std::string("nobody")));
        Log::Info("Greeted " + output->GetText());
        InvokeDelayed("Done", doneDelay, [this] { done->SetActive(true); });
    }
    void Reset() {
        output->SetText("");
        done->SetActive(false);
    }
};

// Counts the clicks the event system delivers to its collider.
class ClickCounter : public Behaviour, public IPointerClickHandler {
  public:
    // Public so that a test can read it after the click has been delivered.
    int clicks = 0;
    void OnPointerClick(PointerEventData&) override { ++clicks; }
};

class AutomationDriverTest : public ::testing::Test {
  protected:
    // The order matters: the types must be registered before the scene file that names them is
    // loaded, and the load is only requested by LoadSceneAsync, so one frame has to run before the
    // scene is active. The assertion stops a test whose scene did not arrive.
    void SetUp() override {
        RegisterUiTypes(Registry::Global());
        Registry::Global()
            .Add<DriverProbe>("DriverProbe")
            .Field("output", &DriverProbe::output)
            .Field("done", &DriverProbe::done)
            .Field("doneDelay", &DriverProbe::doneDelay)
            .Operation("Greet", &DriverProbe::Greet)
            .Operation("Reset", &DriverProbe::Reset);
        InstallSubtreeCloner(engine);
        RegisterSceneFile(engine.Scenes(), "DriverSample", 3, ARCLASS_SAMPLE_SCENE_DIR "/DriverSample.json");
        SceneManager::LoadSceneAsync("DriverSample");
        engine.Frame();
        ASSERT_EQ(engine.ActiveScene().Name(), "DriverSample");
    }

    // Each answer must be a JSON object, for failures as well as successes; the raw text is
    // printed when it is not.
    JsonNode Send(const std::string& line) {
        std::string answer = driver.Execute(line);
        JsonNode node = JsonNode::Parse(answer);
        EXPECT_TRUE(node.IsObject()) << answer;
        return node;
    }
    // Expects success and returns the whole answer, so that a test can look at the fields that
    // belong to the command.
    JsonNode Ok(const std::string& line) {
        JsonNode node = Send(line);
        EXPECT_TRUE(node["ok"].AsBool()) << line << " -> " << node.ToJsonText();
        return node;
    }
    // Expects failure and returns just the message, which the tests compare in full or by its
    // beginning.
    std::string Error(const std::string& line) {
        JsonNode node = Send(line);
        EXPECT_FALSE(node["ok"].AsBool()) << line;
        return node["error"].AsString();
    }

    // Must stay above the driver: members are built in the order they are declared and destroyed
    // in reverse, and the driver is built from this engine.
    Engine engine{std::make_unique<FixedStepClock>(1.0 / 60)};
    AutomationDriver driver{engine};
};

TEST_F(AutomationDriverTest, AScriptTypesClicksWaitsAndDumpsTheSampleScene) {
    EXPECT_EQ(Ok(R"({"cmd":"scene"})")["scene"].AsString(), "DriverSample");

    JsonNode typed = Ok(R"({"cmd":"type","path":"Canvas/NameField","text":"Ada"})");
    // Typing takes frames of its own, and the answer says how many the command ran.
    EXPECT_EQ(typed["frames"].AsInt(), 3);
    JsonNode clicked = Ok(R"({"cmd":"click","path":"**/GreetButton"})");
    // The answer reports the screen point that was pressed, which lets a script author see where
    // the click landed.
    EXPECT_EQ(clicked["x"].AsDouble(), 640);
    EXPECT_EQ(clicked["y"].AsDouble(), 360);
    Ok(R"({"cmd":"until","path":"Canvas/Output","text":"Hello, Ada","timeout":1})");
    // The panel shows 0.5 s after the press: 30 frames at 60 per second, give or take the click's own frame.
    JsonNode waited = Ok(R"({"cmd":"until","path":"Canvas/Done","active":true,"timeout":2})");
    EXPECT_NEAR(waited["frames"].AsInt(), 30, 1);

    JsonNode dump = Ok(R"({"cmd":"dump","path":"Canvas"})");
    ASSERT_EQ(dump["objects"].Size(), 1u);
    JsonNode canvas = dump["objects"][0];
    EXPECT_EQ(canvas["path"].AsString(), "Canvas");
    EXPECT_EQ(canvas["components"].ToJsonText(), R"(["RectTransform","Canvas"])");
    // Children are indexed in scene order: 1 is the name field, 3 the output text and 4 the panel
    // that was hidden before the click.
    JsonNode field = canvas["children"][1];
    EXPECT_EQ(field["name"].AsString(), "NameField");
    EXPECT_EQ(field["text"].AsString(), "Ada");
    EXPECT_TRUE(field["interactable"].AsBool());
    EXPECT_EQ(field["fillAmount"].AsDouble(), 1);
    EXPECT_EQ(field["position"].ToJsonText(), "[640.0,460.0,0.0]");
    EXPECT_EQ(canvas["children"][3]["text"].AsString(), "Hello, Ada");
    EXPECT_TRUE(canvas["children"][4]["active"].AsBool());

    JsonNode logs = Ok(R"({"cmd":"logs"})");
    EXPECT_EQ(logs["lines"].ToJsonText(), R"(["Greeted Hello, Ada"])");
    // Reading the log lines also empties the list, so a second request straight afterwards finds
    // none.
    EXPECT_EQ(Ok(R"({"cmd":"logs"})")["lines"].Size(), 0u);
}

TEST_F(AutomationDriverTest, CallRunsAnyRegisteredOperationWithAnArgument) {
    // The path "**" matches many objects, and the named behaviour picks the one to call. The
    // argument is an object path, which is resolved to the InputField that Greet takes.
    Ok(R"({"cmd":"call","path":"**","behaviour":"DriverProbe","operation":"Greet","arg":{"path":"**/NameField"}})");
    // Nothing was typed, so the greeting stops after the comma and space. "Hello, nobody" here
    // would mean that the reference had arrived as null.
    EXPECT_EQ(engine.ActiveScene().Find("Canvas/Output")->GetComponent<Text>()->GetText(), "Hello, ");
    Ok(R"({"cmd":"call","path":"Canvas/Output","behaviour":"Text","operation":"SetText","arg":"set"})");
    // With a timeout of 0 the condition has to hold already.
    Ok(R"({"cmd":"until","path":"Canvas/Output","text":"set","timeout":0})");
    Ok(R"({"cmd":"call","path":"Logic","behaviour":"DriverProbe","operation":"Reset"})");

    // Canvas does exist; the message is about the missing behaviour, not about a missing object.
    EXPECT_EQ(Error(R"({"cmd":"call","path":"Canvas","behaviour":"DriverProbe","operation":"Reset"})"),
              "call: no object 'Canvas' carries DriverProbe");
    EXPECT_EQ(Error(R"({"cmd":"call","path":"Logic","behaviour":"DriverProbe","operation":"Explode"})"),
              "call: unknown operation 'Explode' of DriverProbe");
    // The object is found but carries no InputField, so the argument cannot be resolved. The
    // message is searched rather than compared, because other text may surround this part.
    EXPECT_NE(
        Error(
            R"({"cmd":"call","path":"Logic","behaviour":"DriverProbe","operation":"Greet","arg":{"path":"Logic"}})")
            .find("unresolved reference 'Logic' to a InputField"),
        std::string::npos);
}

TEST_F(AutomationDriverTest, ErrorsAnswerWithoutStoppingUnlessAsked) {
    struct Case {
        std::string line;
        std::string error;
    };
    // Each expected error is the beginning of the message, so "until takes" also accepts the
    // longer text that follows it. An empty string means that the command may succeed or fail as
    // long as it answers with a JSON object.
    std::vector<Case> cases = {
        {"not json", "a command is one JSON object on a line"},
        {R"({"n":1})", "missing \"cmd\""},
        {R"({"cmd":"fly"})", "unknown command 'fly'"},
        {R"({"cmd":"click","path":"Canvas/Nothing"})", "click: no object 'Canvas/Nothing'"},
        {R"({"cmd":"click","path":"Canvas/Done"})", "click: 'Canvas/Done' is not active"},
        {R"({"cmd":"click","path":"Logic"})", "click: 'Logic' has no rectangle or collider to click"},
        {R"({"cmd":"type","path":"Canvas/Title","text":"x"})", ""},
        {R"({"cmd":"key","name":"Hyper"})", "key: unknown key 'Hyper'"},
        {R"({"cmd":"until","path":"Canvas/Done","active":true,"timeout":0.1})",
         R"(timeout after 0.1 s waiting for {"cmd":"until","path":"Canvas/Done","active":true,"timeout":0.1})"},
        {R"({"cmd":"until","path":"Canvas/Done"})", "until takes"},
        {R"({"cmd":"screenshot","file":"x.png"})", "screenshot needs a window"},
        {R"({"cmd":"touch","touches":[{"x":1,"y":2,"phase":"Hovering"}]})",
         "touch: unknown phase 'Hovering'"},
        {R"({"cmd":"dump","path":"Ghost"})", "dump: no object 'Ghost'"},
    };
    for (const Case& c : cases) {
        JsonNode answer = Send(c.line);
        if (c.error.empty())
            continue; // a press on a plain text is fine: nothing takes it
        EXPECT_FALSE(answer["ok"].AsBool()) << c.line;
        EXPECT_EQ(answer["error"].AsString().substr(0, c.error.size()), c.error) << c.line;
    }
    // None of the failures above ended the session; that takes stop_on_error on the failing
    // command itself.
    EXPECT_FALSE(driver.Finished());
    Send(R"({"cmd":"fly","stop_on_error":true})");
    EXPECT_TRUE(driver.Finished());
    // Tells this ending from an ordinary quit, which also makes Finished true.
    EXPECT_TRUE(driver.StoppedOnError());
}

TEST_F(AutomationDriverTest, FramesWaitKeysTouchesPrefsScreenshotsAndQuit) {
    // The counter is already past zero, since SetUp ran a frame, so the total below is measured as
    // a difference.
    uint64_t start = engine.TimeInfo().frameCount;
    EXPECT_EQ(Ok(R"({"cmd":"frames","n":5})")["frames"].AsInt(), 5);
    // Half a second at 60 steps per second is 30 frames.
    EXPECT_EQ(Ok(R"({"cmd":"wait","seconds":0.5})")["frames"].AsInt(), 30);
    // A key held for 3 frames answers 4: one more frame runs beyond those asked for.
    EXPECT_EQ(Ok(R"({"cmd":"key","name":"Escape","frames":3})")["frames"].AsInt(), 4);
    EXPECT_EQ(Ok(R"({"cmd":"touch","touches":[{"id":0,"x":5,"y":6,"phase":"Began"}]})")["frames"].AsInt(), 1);
    // The frames reported must be the frames the engine really ran: 5 + 30 + 4 + 1 = 40.
    EXPECT_EQ(engine.TimeInfo().frameCount - start, 40u);

    // Without a source the answer is an empty object, not an error.
    EXPECT_EQ(Ok(R"({"cmd":"prefs"})")["prefs"].ToJsonText(), "{}");
    // The driver passes on the pairs as the source gives them, in the same order. The token is
    // already masked in the source's own text, so masking is the job of whoever supplies the
    // pairs.
    driver.SetPrefsSource([] {
        return std::vector<std::pair<std::string, std::string>>{{"username", "ada"},
                                                                {"api_token", "<secret:5 chars>"}};
    });
    EXPECT_EQ(Ok(R"({"cmd":"prefs"})")["prefs"].ToJsonText(),
              R"({"username":"ada","api_token":"<secret:5 chars>"})");

    std::string shot;
    // Returning true reports success; the second parameter is where a failing screenshotter can
    // put its message. The lambda writes to a local by reference, so it must not be called once
    // the test body has ended.
    driver.SetScreenshotter([&shot](const std::string& file, std::string&) {
        shot = file;
        return true;
    });
    EXPECT_EQ(Ok(R"({"cmd":"screenshot","file":"a.png"})")["file"].AsString(), "a.png");
    EXPECT_EQ(shot, "a.png");

    EXPECT_FALSE(driver.Finished());
    Ok(R"({"cmd":"quit"})");
    EXPECT_TRUE(driver.Finished());
    // A quit asked for by the script is a normal end.
    EXPECT_FALSE(driver.StoppedOnError());
}

TEST_F(AutomationDriverTest, ClickOnAnObjectWithAColliderGoesThroughTheMainCamera) {
    Scene& scene = engine.ActiveScene();
    SceneObject* cameraObject = scene.CreateObject("Main Camera");
    // The camera looks along z from 10 units in front of the origin, and the ball lies 2 to the
    // right of and 1 above its axis. The ball should therefore appear right of and above the
    // middle of the screen.
    cameraObject->GetTransform().SetPosition({0, 0, -10});
    cameraObject->AddComponent<Camera>();
    cameraObject->AddComponent<CameraPhysicsRaycaster>();
    SceneObject* ball = scene.CreateObject("Ball");
    ball->GetTransform().SetPosition({2, 1, 0});
    ball->AddComponent<SphereCollider>();
    auto* counter = ball->AddComponent<ClickCounter>();

    // The camera is in the scene but does not yet carry the tag that makes it the main one, so the
    // ball's position cannot be turned into a screen point.
    EXPECT_EQ(Error(R"({"cmd":"click","path":"Ball"})"), "click: no main camera to see 'Ball'");
    cameraObject->SetTag("MainCamera");
    JsonNode clicked = Ok(R"({"cmd":"click","path":"Ball"})");
    // Above the middle means a larger y: screen coordinates grow upwards here.
    EXPECT_GT(clicked["x"].AsDouble(), 640);
    EXPECT_GT(clicked["y"].AsDouble(), 360);
    // The reported point alone would not prove a hit; the counter shows that the event system
    // found the collider and delivered exactly one click.
    EXPECT_EQ(counter->clicks, 1);
}

TEST_F(AutomationDriverTest, UntilInteractableCountsCanvasGroupsAndUntilSceneFollowsALoad) {
    Scene& scene = engine.ActiveScene();
    // The condition holds at once, so no frame is run.
    EXPECT_EQ(
        Ok(R"({"cmd":"until","path":"**/GreetButton","interactable":true,"timeout":0})")["frames"].AsInt(),
        0);
    // A canvas group above the control locks it too.
    auto* group = scene.Find("Canvas")->AddComponent<CanvasGroup>();
    group->interactable = false;
    Ok(R"({"cmd":"until","path":"**/GreetButton","interactable":false,"timeout":0})");
    // The first 20 characters are exactly "timeout after 0.05 s"; the rest of the message repeats
    // the command.
    EXPECT_EQ(
        Error(R"({"cmd":"until","path":"**/GreetButton","interactable":true,"timeout":0.05})").substr(0, 20),
        "timeout after 0.05 s");
    // The group is opened again first, so that the false in the dump can come only from the
    // control's own flag.
    group->interactable = true;
    scene.Find("Canvas/GreetButton")->GetComponent<Selectable>()->interactable = false;
    EXPECT_FALSE(Ok(R"({"cmd":"dump","path":"**/GreetButton"})")["objects"][0]["interactable"].AsBool());

    Ok(R"({"cmd":"until","scene":"DriverSample","timeout":0})");
    // Waiting for a scene that is not active ends in a timeout rather than an error about an
    // unknown name.
    EXPECT_EQ(Error(R"({"cmd":"until","scene":"Elsewhere","timeout":0.05})").substr(0, 20),
              "timeout after 0.05 s");
    // The loader adds nothing and reports success, which is enough for the scene to become active.
    engine.Scenes().Register("Elsewhere", 4, [](Scene&) { return true; });
    SceneManager::LoadSceneAsync("Elsewhere");
    // The load was only requested, so the wait needs one frame to see the new scene.
    EXPECT_EQ(Ok(R"({"cmd":"until","scene":"Elsewhere","timeout":1})")["frames"].AsInt(), 1);
    EXPECT_EQ(Ok(R"({"cmd":"scene"})")["scene"].AsString(), "Elsewhere");
}

TEST_F(AutomationDriverTest, CallActsOnTheFirstMatchInSceneOrderThatCarriesTheBehaviour) {
    // "**" matches EventSystem, Logic and Canvas before Canvas/Title, the first with a Text.
    Ok(R"({"cmd":"call","path":"**","behaviour":"Text","operation":"SetText","arg":"first"})");
    Scene& scene = engine.ActiveScene();
    EXPECT_EQ(scene.Find("Canvas/Title")->GetComponent<Text>()->GetText(), "first");
    // This text also matches "**" but comes later in scene order, so it must be untouched: a call
    // acts on one object, not on all matches.
    EXPECT_EQ(scene.Find("Canvas/NameField/Text")->GetComponent<Text>()->GetText(), "");
    // Both button texts match; the first in child order takes the call.
    Ok(R"({"cmd":"call","path":"Canvas/*/Text","behaviour":"Text","operation":"SetText","arg":"inner"})");
    // The "*" stands for one level. NameField comes before GreetButton among the children, so its
    // text is the one that changes.
    EXPECT_EQ(scene.Find("Canvas/NameField/Text")->GetComponent<Text>()->GetText(), "inner");
    EXPECT_EQ(scene.Find("Canvas/GreetButton/Text")->GetComponent<Text>()->GetText(), "Greet");
}

} // namespace

// Simulated time runs far ahead of a real server: an `until` also waits its timeout on
// the wall clock, so an answer that arrives later in real time is still seen.
TEST_F(AutomationDriverTest, UntilWaitsItsTimeoutOnTheWallClockToo) {
    SceneObject* done = engine.ActiveScene().Find("Canvas/Done");
    ASSERT_NE(done, nullptr);
    auto wall = std::chrono::steady_clock::time_point{};
    // The invented clock starts at its epoch and moves only when it is read, so the test takes no
    // real waiting.
    const auto answerAt = wall + std::chrono::milliseconds(400);
    bool arrives = true;
    // Each reading moves the wall clock on by 10 ms, so the panel appears on the 40th reading, at
    // 400 ms. That is inside the 0.5 s timeout on the wall clock, however far the simulated time
    // has run by then. The locals are captured by reference and must outlive the driver's last
    // reading.
    driver.SetWallClock([&] {
        wall += std::chrono::milliseconds(10);
        if (arrives && wall >= answerAt)
            done->SetActive(true);
        return wall;
    });
    const JsonNode seen = Ok(R"({"cmd":"until","path":"Canvas/Done","active":true,"timeout":0.5})");
    // Past the half second of simulated time: the wall clock kept the wait open.
    EXPECT_GT(engine.TimeInfo().unscaledTime, 0.5);
    EXPECT_GT(seen["frames"].AsInt(), 0);

    // The panel is hidden again and no answer will come, so the second wait has to run out.
    done->SetActive(false);
    arrives = false;
    const auto started = wall;
    EXPECT_EQ(Error(R"({"cmd":"until","path":"Canvas/Done","active":true,"timeout":0.5})").substr(0, 19),
              "timeout after 0.5 s");
    // At 10 ms a reading, this takes at least 50 readings: simulated time alone must not end the
    // wait.
    EXPECT_GE(wall - started, std::chrono::milliseconds(500));
}
