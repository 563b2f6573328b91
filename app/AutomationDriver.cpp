/*
 * Runs an automation script one JSON line at a time and answers each line with one JSON object.
 * Execute parses the line, Run picks the handler from the command table, and the handler returns a
 * Result that becomes either its body or an error reply. Handlers act on the engine's active scene
 * and its Input, and the driver advances frames only through Step, so simulated time stands still
 * between commands. Object paths are looked up afresh for each command. Quitting or a failure
 * marked stop_on_error is remembered and reported by Finished.
 */
#include "app/AutomationDriver.h"

#include <sstream>

#include "app/ObjectPathPattern.h"
#include "platform/engine/Engine.h"
#include "platform/engine/components/AudioSource.h"
#include "platform/engine/components/Camera.h"
#include "platform/engine/components/Material.h"
#include "platform/engine/components/Renderer.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/registry/Registry.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/Text.h"
#include "platform/json/JsonNode.h"
#include "platform/json/JsonWriter.h"
#include "platform/scenes/SceneFile.h"

// The outcome of one handler. An empty error means success, so a failure needs a message that
// isn't empty; its body is then ignored. A default Result is already the plain {"ok": true} reply.
struct AutomationDriver::Result {
    JsonWriter body = JsonWriter::Object().Set("ok", true);
    std::string error;

    static Result Fail(std::string message) {
        Result r;
        r.error = std::move(message);
        return r;
    }
    static Result Frames(int frames) {
        Result r;
        r.body.Set("frames", frames);
        return r;
    }
};

namespace {

constexpr double kDefaultTimeout = 10;

// Resolves {"path": P} arguments of `call` by driver path patterns.
class PatternResolver : public ReferenceResolver {
  public:
    explicit PatternResolver(const Scene& scene) : scene_(scene) {}
    // The component test is part of the search: when several objects match the path, the first one
    // that carries a fitting live component wins, not simply the first match. Without a test the
    // first match is taken and found.component is left as it was.
    bool Resolve(std::string_view path, ComponentTest isA, ResolvedReference& found) const override {
        ObjectPathPattern pattern(path);
        SceneObject* object = pattern.FindFirst(scene_, [&](const SceneObject& o) {
            if (!isA)
                return true;
            for (auto& c : o.Components()) {
                if (c->IsAlive() && isA(*c))
                    return true;
            }
            return false;
        });
        if (!object)
            return false;
        found.object = object;
        // The search yields only the object, so its components are walked again to pick the first
        // that passed the test.
        for (auto& c : object->Components()) {
            if (isA && c->IsAlive() && isA(*c)) {
                found.component = c.get();
                break;
            }
        }
        return true;
    }

  private:
    const Scene& scene_;
};

// An input field takes precedence over a text on the same object. The pointer leads to the
// component's own string, so use it before another frame runs. Null means that the object has
// neither.
const std::string* ObjectText(const SceneObject& object) {
    if (auto* field = object.GetComponent<InputField>())
        return &field->GetText();
    if (auto* text = object.GetComponent<Text>())
        return &text->GetText();
    return nullptr;
}

// Names match exactly, capitals included. On an unknown name `phase` keeps its value.
bool TouchPhaseFromName(std::string_view name, TouchPhase& phase) {
    static const std::pair<const char*, TouchPhase> kPhases[] = {{"Began", TouchPhase::Began},
                                                                 {"Moved", TouchPhase::Moved},
                                                                 {"Stationary", TouchPhase::Stationary},
                                                                 {"Ended", TouchPhase::Ended},
                                                                 {"Canceled", TouchPhase::Canceled}};
    for (auto& [n, p] : kPhases) {
        if (name == n) {
            phase = p;
            return true;
        }
    }
    return false;
}

JsonWriter Numbers(std::initializer_list<float> values) {
    JsonWriter array = JsonWriter::Array();
    for (float v : values)
        array.Push(static_cast<double>(v));
    return array;
}

} // namespace

AutomationDriver::AutomationDriver(Engine& engine) : engine_(engine) {}

// Execute doesn't consult this; the caller that feeds the lines has to check it between commands.
bool AutomationDriver::Finished() const {
    return quit_ || stoppedOnError_ || engine_.QuitRequested();
}

std::string AutomationDriver::Execute(std::string_view line) {
    JsonNode command = JsonNode::Parse(line);
    Result result =
        command.IsObject() ? Run(command) : Result::Fail("a command is one JSON object on a line");
    if (result.error.empty())
        return result.body.Dump();
    // The flag is read from the failing command itself, so a script chooses line by line which
    // failures are fatal. Once set it stays set.
    if (command["stop_on_error"].AsBool())
        stoppedOnError_ = true;
    return JsonWriter::Object().Set("ok", false).Set("error", result.error).Dump();
}

// The one place where command names meet their handlers. A new command needs an entry here, which
// also adds it to the list in Run's unknown-command message.
const std::vector<AutomationDriver::Command>& AutomationDriver::Commands() {
    static const std::vector<Command> kCommands{
        {"frames", &AutomationDriver::Frames},   {"wait", &AutomationDriver::Wait},
        {"until", &AutomationDriver::Until},     {"click", &AutomationDriver::Click},
        {"type", &AutomationDriver::Type},       {"key", &AutomationDriver::Key},
        {"touch", &AutomationDriver::Touch},     {"drag", &AutomationDriver::Drag},
        {"call", &AutomationDriver::Call},       {"dump", &AutomationDriver::Dump},
        {"scene", &AutomationDriver::SceneName}, {"prefs", &AutomationDriver::Prefs},
        {"logs", &AutomationDriver::Logs},       {"screenshot", &AutomationDriver::Screenshot},
        {"quit", &AutomationDriver::Quit},
    };
    return kCommands;
}

AutomationDriver::Result AutomationDriver::Run(const JsonNode& command) {
    if (!command["cmd"].IsString())
        return Result::Fail("missing \"cmd\"");
    const std::string name = command["cmd"].AsString();
    // Names are gathered while searching, so the list is complete exactly when nothing matched and
    // the message needs it.
    std::string known;
    for (const Command& c : Commands()) {
        if (c.name == name)
            return (this->*c.run)(command);
        known += (known.empty() ? "" : ", ") + std::string(c.name);
    }
    return Result::Fail("unknown command '" + name + "'; the commands are " + known);
}

// Returns the number it was given so that callers can add up the frames they report. The pacer, if
// one is set, runs after each frame and gets the unscaled time reached.
int AutomationDriver::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        engine_.Frame();
        if (pacer_)
            pacer_(engine_.TimeInfo().unscaledTime);
    }
    return frames;
}

// Returns true as soon as `done` holds and false when time runs out, which for a plain wait
// without `done` is the normal end. The condition is tested before the first frame, so one that
// already holds costs 0 frames. `frames` is added to, not reset.
bool AutomationDriver::StepFor(double seconds, const std::function<bool()>& done, int& frames) {
    const TimeState& time = engine_.TimeInfo();
    // The small allowance absorbs rounding in the summed frame times: with frames of 1/60 s, half
    // a second should take 30 frames, and a sum just short of 0.5 would otherwise add a 31st.
    const double end = time.unscaledTime + seconds - 1e-9;
    const auto wallEnd = wallClock_() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                            std::chrono::duration<double>(seconds));
    while (!done || !done()) {
        // With a condition both clocks must run out. Unpaced frames can simulate 10 s in far less
        // real time, and a condition that depends on real work, such as a download, would time out
        // too early on simulated time alone.
        if (time.unscaledTime >= end && (!done || wallClock_() >= wallEnd))
            return false;
        frames += Step(1);
    }
    return true;
}

// Null comes together with a message in `error`, to which callers add their command's name. The
// object belongs to the scene and frames may destroy it, so test IsAlive before using it after a
// Step.
SceneObject* AutomationDriver::FindObject(const JsonNode& command, std::string& error,
                                          const char* key) const {
    if (!command[key].IsString()) {
        error = std::string("missing \"") + key + "\"";
        return nullptr;
    }
    const std::string path = command[key].AsString();
    SceneObject* object = ObjectPathPattern(path).FindFirst(engine_.ActiveScene());
    if (!object)
        error = "no object '" + path + "'";
    return object;
}

AutomationDriver::Result AutomationDriver::Frames(const JsonNode& command) {
    // A missing "n" means 1. The fallback of -1 sends a value that can't be read as a number into
    // the error below, while 0 is valid and runs nothing.
    int n = command.Has("n") ? command["n"].AsInt(-1) : 1;
    if (n < 0)
        return Result::Fail("frames: \"n\" is a whole number of frames, 0 or more");
    return Result::Frames(Step(n));
}

AutomationDriver::Result AutomationDriver::Wait(const JsonNode& command) {
    double seconds = command["seconds"].AsDouble(-1);
    if (!command["seconds"].IsNumber() || seconds < 0)
        return Result::Fail("wait: \"seconds\" is 0 or more");
    // Unscaled simulated time: a paused game (time scale 0) still lets a wait end.
    int frames = 0;
    StepFor(seconds, nullptr, frames);
    return Result::Frames(frames);
}

AutomationDriver::Result AutomationDriver::Until(const JsonNode& command) {
    std::function<bool()> holds;
    const bool hasPath = command["path"].IsString();
    // Counts how many conditions are present, since each Has adds 0 or 1. A path needs exactly
    // one, and the scene form allows none, so mixed requests are refused rather than half obeyed.
    int kinds = command.Has("active") + command.Has("text") + command.Has("interactable");
    if (command["scene"].IsString() && !hasPath && kinds == 0) {
        std::string scene = command["scene"].AsString();
        holds = [this, scene] { return engine_.ActiveScene().Name() == scene; };
    } else if (hasPath && kinds == 1) {
        // The pattern, not an object, is captured, and it is searched again at each test. The wait
        // can therefore begin before the object exists and carry on across a change of scene.
        ObjectPathPattern pattern(command["path"].AsString());
        if (command.Has("active")) {
            bool want = command["active"].AsBool();
            holds = [this, pattern, want] {
                SceneObject* o = pattern.FindFirst(engine_.ActiveScene());
                // A missing object counts as inactive, so "active": false also holds once the
                // object is gone. The text and interactable conditions fail without an object,
                // even when false is wanted.
                return (o && o->ActiveInHierarchy()) == want;
            };
        } else if (command.Has("text")) {
            std::string want = command["text"].AsString();
            holds = [this, pattern, want] {
                SceneObject* o = pattern.FindFirst(engine_.ActiveScene());
                const std::string* text = o ? ObjectText(*o) : nullptr;
                return text && *text == want;
            };
        } else {
            bool want = command["interactable"].AsBool();
            holds = [this, pattern, want] {
                SceneObject* o = pattern.FindFirst(engine_.ActiveScene());
                Selectable* s = o ? o->GetComponent<Selectable>() : nullptr;
                return s && s->IsInteractable() == want;
            };
        }
    } else {
        return Result::Fail("until takes {\"scene\": NAME} or a \"path\" with one of \"active\", \"text\", "
                            "\"interactable\"");
    }
    // A timeout of 0 tests the condition once and runs no frame. The fallback of -1 rejects a
    // value that isn't a number.
    const double timeout = command.Has("timeout") ? command["timeout"].AsDouble(-1) : kDefaultTimeout;
    if (timeout < 0)
        return Result::Fail("until: \"timeout\" is seconds, 0 or more");
    int frames = 0;
    if (!StepFor(timeout, holds, frames)) {
        // A stream prints 10 as "10", where std::to_string would give "10.000000".
        std::ostringstream seconds;
        seconds << timeout;
        return Result::Fail("timeout after " + seconds.str() + " s waiting for " + command.ToJsonText());
    }
    return Result::Frames(frames);
}

// Finds the screen point that stands for an object: the middle of its rectangle, or else the main
// camera's view of its collider's centre. A rectangle decides alone, so an empty one is an error
// even if there is a collider. On failure x and y keep their values, which Drag relies on.
bool AutomationDriver::ClickPoint(SceneObject& object, float& x, float& y, std::string& error) const {
    if (!object.ActiveInHierarchy()) {
        error = "'" + object.Path() + "' is not active";
        return false;
    }
    if (auto* rect = object.GetComponent<RectTransform>()) {
        Rect screen = rect->ScreenRect();
        if (screen.width <= 0 || screen.height <= 0) {
            error = "'" + object.Path() + "' has an empty screen rectangle";
            return false;
        }
        x = screen.center().x;
        y = screen.center().y;
        return true;
    }
    if (auto* collider = object.GetComponent<Collider>()) {
        Camera* camera = Camera::Main();
        if (!camera) {
            error = "no main camera to see '" + object.Path() + "'";
            return false;
        }
        Vector3 screen = camera->WorldToScreenPoint(collider->Bounds().center);
        // A point behind the camera still projects to some x and y, so the depth has to be tested
        // before they are used.
        if (screen.z <= 0) {
            error = "'" + object.Path() + "' is behind the main camera";
            return false;
        }
        x = screen.x;
        y = screen.y;
        return true;
    }
    error = "'" + object.Path() + "' has no rectangle or collider to click";
    return false;
}

AutomationDriver::Result AutomationDriver::Click(const JsonNode& command) {
    std::string error;
    SceneObject* object = FindObject(command, error);
    if (!object)
        return Result::Fail("click: " + error);
    return Press(*object, "click");
}

// Shared by click and type; commandName only prefixes the errors. The button is down for one frame
// and up for the next, so that the engine sees both changes. The object may be gone when this
// returns.
AutomationDriver::Result AutomationDriver::Press(SceneObject& object, const std::string& commandName) {
    float x = 0;
    float y = 0;
    std::string error;
    if (!ClickPoint(object, x, y, error))
        return Result::Fail(commandName + ": " + error);
    Input& input = engine_.GetInput();
    input.SetMousePosition({x, y});
    input.SetMouseButton(0, true);
    Step(1);
    input.SetMouseButton(0, false);
    // The added 1 is the frame with the button down, which makes 2 in all.
    Result r = Result::Frames(Step(1) + 1);
    r.body.Set("x", static_cast<double>(x)).Set("y", static_cast<double>(y));
    return r;
}

AutomationDriver::Result AutomationDriver::Drag(const JsonNode& command) {
    // "press": false goes on from where a drag that kept the button down ("release": false) left
    // the pointer, so that a script can look at the scene halfway.
    const bool press = !command.Has("press") || command["press"].AsBool();
    const bool release = !command.Has("release") || command["release"].AsBool();
    const int moves = command.Has("frames") ? command["frames"].AsInt(0) : 10;
    const int hold = command.Has("hold") ? command["hold"].AsInt(-1) : 0;
    // Arguments, objects and points are all checked before any input changes, so a refused drag
    // leaves the pointer and button as they were.
    if (moves < 1 || hold < 0)
        return Result::Fail("drag: \"frames\" is 1 or more and \"hold\" 0 or more");
    std::string error;
    SceneObject* to = FindObject(command, error, "to");
    if (!to)
        return Result::Fail("drag: " + error);
    Input& input = engine_.GetInput();
    // Without a press the drag starts at the pointer's present position and "path" is not read.
    // With one, the centre of the "path" object replaces this value.
    Vector2 start = input.Mouse();
    if (press) {
        SceneObject* from = FindObject(command, error);
        if (!from)
            return Result::Fail("drag: " + error);
        if (!ClickPoint(*from, start.x, start.y, error))
            return Result::Fail("drag: " + error);
    } else if (!input.MouseButton(0)) {
        return Result::Fail("drag: \"press\": false needs the button still down from a drag");
    }
    Vector2 end;
    if (!ClickPoint(*to, end.x, end.y, error))
        return Result::Fail("drag: " + error);
    int frames = 0;
    if (press) {
        input.SetMousePosition(start);
        input.SetMouseButton(0, true);
        frames += Step(1);
    }
    for (int i = 1; i <= moves; ++i) {
        // The destination is looked at again each frame: a 3D part may move while the pointer travels.
        if (to->IsAlive() && to->ActiveInHierarchy())
            ClickPoint(*to, end.x, end.y, error);
        // The start stays fixed while the end may shift. With 10 moves the pointer covers a tenth
        // of the way in the first frame, and the last, at 10/10, lands exactly on the end.
        input.SetMousePosition(Vector2::Lerp(start, end, static_cast<float>(i) / static_cast<float>(moves)));
        frames += Step(1);
    }
    // Holding keeps the button down at the end point. By default a whole drag takes 1 + 10 + 0 + 1
    // = 12 frames.
    frames += Step(hold);
    if (release) {
        input.SetMouseButton(0, false);
        frames += Step(1);
    }
    Result r = Result::Frames(frames);
    r.body.Set("x", static_cast<double>(end.x)).Set("y", static_cast<double>(end.y));
    return r;
}

AutomationDriver::Result AutomationDriver::Type(const JsonNode& command) {
    if (!command["text"].IsString())
        return Result::Fail("type: missing \"text\"");
    std::string error;
    SceneObject* object = FindObject(command, error);
    if (!object)
        return Result::Fail("type: " + error);
    // Typing starts with a real press, as a user would give the field its focus, and so fails
    // wherever a click would.
    if (Result pressed = Press(*object, "type"); !pressed.error.empty())
        return pressed;
    // The press is on a live object; its input field must now be focused.
    InputField* field = object->IsAlive() ? object->GetComponent<InputField>() : nullptr;
    // Only an input field is held to this. For an object without one, or one destroyed by the
    // press, the text is still sent.
    if (field && !field->IsFocused())
        return Result::Fail("type: '" + object->Path() + "' did not take the focus");
    engine_.GetInput().AddText(command["text"].AsString());
    // Press used 2 frames and this one takes in the text, so the reply says 3.
    return Result::Frames(Step(1) + 2);
}

AutomationDriver::Result AutomationDriver::Key(const JsonNode& command) {
    const std::string name = command["name"].AsString();
    KeyCode key = KeyCodeFromName(name);
    if (key == KeyCode::None)
        return Result::Fail("key: unknown key '" + name + "'");
    // Counts the frames with the key down. The frame after the release comes on top, so the
    // default of 1 reports 2.
    int frames = command.Has("frames") ? command["frames"].AsInt(0) : 1;
    if (frames < 1)
        return Result::Fail("key: \"frames\" is 1 or more");
    Input& input = engine_.GetInput();
    input.SetKey(key, true);
    Step(frames);
    input.SetKey(key, false);
    return Result::Frames(Step(1) + frames);
}

AutomationDriver::Result AutomationDriver::Touch(const JsonNode& command) {
    const JsonNode list = command["touches"];
    if (!list.IsArray())
        return Result::Fail("touch: \"touches\" is a list");
    // The leading :: is needed because inside this class Touch names the command handler. The
    // whole list is built before Input sees it, so one bad phase sends no touches.
    std::vector<::Touch> touches;
    for (size_t i = 0; i < list.Size(); ++i) {
        const JsonNode t = list[i];
        ::Touch touch;
        // Without an "id" the place in the list serves as the finger's number. Give ids when a
        // gesture spans several commands and its fingers may change places.
        touch.fingerId = t["id"].AsInt(static_cast<int>(i));
        touch.position = {static_cast<float>(t["x"].AsDouble()), static_cast<float>(t["y"].AsDouble())};
        touch.deltaPosition = {static_cast<float>(t["dx"].AsDouble()),
                               static_cast<float>(t["dy"].AsDouble())};
        touch.tapCount = t["tapCount"].AsInt(1);
        touch.deltaTime = static_cast<float>(engine_.TimeInfo().unscaledDeltaTime);
        if (t.Has("phase") && !TouchPhaseFromName(t["phase"].AsString(), touch.phase)) {
            return Result::Fail("touch: unknown phase '" + t["phase"].AsString() + "'");
        }
        touches.push_back(touch);
    }
    // The touches last a single frame, so a longer gesture takes one command for each frame.
    engine_.GetInput().SetTouchesForOneFrame(std::move(touches));
    return Result::Frames(Step(1));
}

AutomationDriver::Result AutomationDriver::Call(const JsonNode& command) {
    const std::string path = command["path"].AsString();
    const std::string behaviour = command["behaviour"].AsString();
    const std::string operation = command["operation"].AsString();
    if (path.empty() || behaviour.empty() || operation.empty()) {
        return Result::Fail("call needs \"path\", \"behaviour\" and \"operation\"");
    }
    const Registry& registry = Registry::Global();
    Component* target = nullptr;
    // The filter does the real work: it stores the first live component whose registered type name
    // equals "behaviour" and ends the search there. Matching objects that lack it are passed over,
    // and the name of a base type doesn't match.
    ObjectPathPattern(path).FindFirst(engine_.ActiveScene(), [&](const SceneObject& o) {
        for (auto& c : o.Components()) {
            if (c->IsAlive() && registry.TypeNameOf(*c) == behaviour)
                target = c.get();
            if (target)
                return true;
        }
        return false;
    });
    if (!target)
        return Result::Fail("call: no object '" + path + "' carries " + behaviour);
    const TypeInfo* type = registry.FindFor(*target);
    const OperationInfo* op = type ? type->FindOperation(operation) : nullptr;
    if (!op)
        return Result::Fail("call: unknown operation '" + operation + "' of " + behaviour);
    FieldValue value;
    std::string error;
    // The argument is turned back into JSON text for the field value parser. Without "arg" the
    // value stays in its default state, and the operation's readArg decides whether that will do.
    if (command.Has("arg") && !ParseFieldValue(command["arg"].ToJsonText(), value, error)) {
        return Result::Fail("call: argument: " + error);
    }
    OperationArg arg;
    // An empty string from readArg means success. The resolver lets an argument name an object or
    // component of the active scene by path.
    if (std::string e = op->readArg(value, PatternResolver(engine_.ActiveScene()), arg); !e.empty()) {
        return Result::Fail("call: argument of '" + operation + "': " + e);
    }
    // The operation runs at once and no frame follows, so a script must step frames itself to see
    // effects that need them.
    op->invoke(*target, arg);
    return {};
}

// Describes an object and, by recursion, its live descendants. Inactive ones are included and
// marked. Keys such as "text", "interactable" or "playing" appear only where the object has the
// matching component, so a reader must allow for their absence.
JsonWriter AutomationDriver::DumpObject(const SceneObject& object) const {
    JsonWriter node = JsonWriter::Object();
    node.Set("name", object.Name()).Set("path", object.Path()).Set("active", object.ActiveInHierarchy());
    // Written only when the two differ: the object is switched on itself but something above it is
    // off.
    if (object.ActiveSelf() != object.ActiveInHierarchy())
        node.Set("activeSelf", object.ActiveSelf());
    JsonWriter components = JsonWriter::Array();
    for (auto& c : object.Components()) {
        if (c->IsAlive())
            components.Push(Registry::Global().TypeNameOf(*c));
    }
    node.Set("components", components);
    if (const std::string* text = ObjectText(object))
        node.Set("text", *text);
    if (auto* selectable = object.GetComponent<Selectable>())
        node.Set("interactable", selectable->IsInteractable());
    if (auto* image = object.GetComponent<Image>()) {
        node.Set("fillAmount", static_cast<double>(image->FillAmount()));
        node.Set("sprite", image->sprite ? image->sprite->name : std::string());
    }
    // Whether it sounds, as a user would hear it.
    if (auto* source = object.GetComponent<AudioSource>())
        node.Set("playing", source->isPlaying() && source->Enabled() && !source->mute);
    // The glow a part is drawn with, where it glows.
    if (auto* renderer = object.GetComponent<Renderer>()) {
        const std::shared_ptr<Material> material = renderer->sharedMaterial();
        // Both the material and its keyword are tested, because a material may hold an emission
        // colour that isn't in use.
        if (material && material->IsKeywordEnabled("_EMISSION")) {
            const Color glow = material->GetColor("_EmissionColor");
            node.Set("emission", Numbers({glow.r, glow.g, glow.b, glow.a}));
        }
    }
    Vector3 p = object.GetTransform().Position();
    node.Set("position", Numbers({p.x, p.y, p.z}));
    Vector3 scale = object.GetTransform().LossyScale();
    node.Set("scale", Numbers({scale.x, scale.y, scale.z}));
    JsonWriter children = JsonWriter::Array();
    for (auto& child : object.Children()) {
        if (child->IsAlive())
            children.Push(DumpObject(*child));
    }
    node.Set("children", children);
    return node;
}

AutomationDriver::Result AutomationDriver::Dump(const JsonNode& command) {
    JsonWriter objects = JsonWriter::Array();
    // A path gives a list of one, its first match; without it the list has each live root of the
    // active scene.
    if (command.Has("path")) {
        std::string error;
        SceneObject* object = FindObject(command, error);
        if (!object)
            return Result::Fail("dump: " + error);
        objects.Push(DumpObject(*object));
    } else {
        for (auto& root : engine_.ActiveScene().Roots()) {
            if (root->IsAlive())
                objects.Push(DumpObject(*root));
        }
    }
    Result r;
    r.body.Set("objects", objects);
    return r;
}

AutomationDriver::Result AutomationDriver::SceneName(const JsonNode&) {
    Result r;
    r.body.Set("scene", engine_.ActiveScene().Name());
    return r;
}

AutomationDriver::Result AutomationDriver::Prefs(const JsonNode&) {
    JsonWriter prefs = JsonWriter::Object();
    // Without a preference source the reply is an empty object and still a success.
    if (prefs_) {
        for (auto& [key, value] : prefs_())
            prefs.Set(key, value);
    }
    Result r;
    r.body.Set("prefs", prefs);
    return r;
}

AutomationDriver::Result AutomationDriver::Logs(const JsonNode&) {
    JsonWriter lines = JsonWriter::Array();
    for (const CapturingLogSink::Line& line : logs_.Take())
        lines.Push(line.text);
    Result r;
    r.body.Set("lines", lines);
    return r;
}

AutomationDriver::Result AutomationDriver::Screenshot(const JsonNode& command) {
    // The callback's presence decides whether pictures can be taken. No frame is run here.
    if (!screenshot_)
        return Result::Fail("screenshot needs a window");
    const std::string file = command["file"].AsString();
    if (file.empty())
        return Result::Fail("screenshot: missing \"file\"");
    std::string error;
    if (!screenshot_(file, error))
        return Result::Fail("screenshot: " + error);
    Result r;
    r.body.Set("file", file);
    return r;
}

AutomationDriver::Result AutomationDriver::Quit(const JsonNode&) {
    // Only sets the flag. This command still gets its ok reply, and Finished is true from then on.
    quit_ = true;
    return {};
}
