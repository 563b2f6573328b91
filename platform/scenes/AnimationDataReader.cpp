/*
 * Turns JSON lists of clips and animator controllers into checked objects, kept by name for later
 * lookup. Clips have to be read before the controllers that use them, because a state looks up its
 * clip while it is read. The readers stop at the first mistake and return false with an error
 * text; each caller puts its own place in front, and ReadList() reports the list item separately
 * in `where`. An item is stored only once all of it has passed, but items stored before a failing
 * one stay.
 */
#include "platform/scenes/AnimationDataReader.h"

#include <cmath>
#include <initializer_list>
#include <sstream>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/components/AnimatorController.h"
#include "platform/engine/components/CurveClip.h"

using Json = AnimationDataReader::Json;

namespace {

// Returning false lets a check end in `return Fail(...)` or `condition || Fail(...)`, so the text
// is set exactly when the check fails.
bool Fail(std::string& error, std::string message) {
    error = std::move(message);
    return false;
}

// A number that stays a number as a float (1e300 would not).
bool IsFloat(const Json& v) {
    return v.is_number() && std::isfinite(v.get<float>());
}

// The members of one JSON object, each read as one kind of value. Optional
// members keep the value given when they are absent; the first wrong one
// becomes the error.
class Members {
  public:
    // Keeps references only, so the JSON value and the error text must outlive this object.
    Members(const Json& j, std::string& error) : j_(j), error_(error) {}

    // The value is an object with no key outside `known` (typing mistakes).
    bool Only(std::initializer_list<std::string_view> known) {
        // Run this check before the other readers: they look members up by key, which has a
        // meaning only for an object.
        if (!j_.is_object())
            return Fail(error_, "is not an object");
        for (auto& [key, value] : j_.items()) {
            bool found = false;
            for (std::string_view k : known)
                found = found || key == k;
            if (!found)
                return Fail(error_, "unknown key '" + key + "'");
        }
        return true;
    }
    // A member that is null counts as present, so it fails the type check instead of being treated
    // as absent. The readers ask this before indexing, since operator[] on a const JSON object
    // must not be given a missing key.
    bool Has(const char* key) const { return j_.contains(key); }
    // Tests presence only; the kind of value is checked by the Text(), Number() or List() call
    // that goes with it.
    bool Required(const char* key) const {
        return Has(key) || Fail(error_, std::string("needs \"") + key + "\"");
    }
    // "name": required, a text that is not empty.
    bool Name(std::string& out) const {
        // The order matters: get_ref throws when the value is not a string, so the kind is tested
        // first.
        if (!Has("name") || !j_["name"].is_string() || j_["name"].get_ref<const std::string&>().empty())
            return Fail(error_, "needs a \"name\" text");
        out = j_["name"].get<std::string>();
        return true;
    }

    bool Text(const char* key, std::string& out) const {
        if (!Has(key))
            return true;
        if (!j_[key].is_string())
            return Wrong(key, "text");
        out = j_[key].get<std::string>();
        return true;
    }
    bool Number(const char* key, float& out) const {
        if (!Has(key))
            return true;
        // Whole numbers pass too: 2 is read as 2.0.
        if (!IsFloat(j_[key]))
            return Wrong(key, "a number");
        out = j_[key].get<float>();
        return true;
    }
    bool Flag(const char* key, bool& out) const {
        if (!Has(key))
            return true;
        // Only JSON true and false pass, not 0 or 1.
        if (!j_[key].is_boolean())
            return Wrong(key, "true or false");
        out = j_[key].get<bool>();
        return true;
    }
    // An empty list when absent.
    bool List(const char* key, const Json*& out) const {
        // Static, so that the pointer handed out for an absent list stays valid after the call.
        static const Json kNone = Json::array();
        out = &kNone;
        if (!Has(key))
            return true;
        if (!j_[key].is_array())
            return Wrong(key, "a list");
        // Points into the parsed document rather than copying, so the list can be used only while
        // that document lives.
        out = &j_[key];
        return true;
    }

  private:
    // The text says what the member has to be: a \"loop\" of 1 gives '\"loop\" is true or false'.
    bool Wrong(const char* key, const char* kind) const {
        return Fail(error_, std::string("\"") + key + "\" is " + kind);
    }

    const Json& j_;
    std::string& error_;
};

// "where" for the index-th item of a list: by its name when it has one.
std::string Where(const char* kind, const Json& item, size_t index) {
    // A state named Idle gives \"state 'Idle'\", and one without a name at index 2 gives \"state
    // 2\". The item has not been checked yet, so it may be of any kind here.
    if (item.is_object() && item.contains("name") && item["name"].is_string())
        return std::string(kind) + " '" + item["name"].get<std::string>() + "'";
    return std::string(kind) + " " + std::to_string(index);
}

// Appends the keys as (time, value) pairs. On success there is at least one, and the times rise
// strictly within 0..length, both ends included.
bool ReadKeys(const Json& list, float length, std::vector<std::pair<float, float>>& keys,
              std::string& error) {
    if (list.empty())
        return Fail(error, "needs at least one key");
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& k = list[i];
        const std::string which = "key " + std::to_string(i) + ": ";
        if (!k.is_array() || k.size() != 2 || !IsFloat(k[0]) || !IsFloat(k[1]))
            return Fail(error, which + "is [time, value]");
        // The time is compared as a float, like the clip's length, so a key written with the same
        // digits as the length lies exactly on the end.
        const float time = k[0].get<float>();
        if (time < 0 || time > length) {
            // A stream writes a length of 2 as \"2\", where std::to_string would give
            // \"2.000000\".
            std::ostringstream seconds;
            seconds << length;
            return Fail(error,
                        which + "time " + k[0].dump() + " is outside the clip's 0.." + seconds.str() + " s");
        }
        // Equal times are refused as well, including two that differ in the file but round to the
        // same float.
        if (!keys.empty() && time <= keys.back().first)
            return Fail(error, which + "time " + k[0].dump() + " does not come after the key before it");
        keys.emplace_back(time, k[1].get<float>());
    }
    return true;
}

bool ReadCurve(const Json& j, float length, ClipCurve& curve, std::string& error) {
    Members m(j, error);
    std::string component, property, interpolation = "smooth";
    const Json* keys = nullptr;
    // The chain stops at the first failure, so the error names one mistake: unknown keys come
    // first, then missing members, then wrong kinds. Without \"interpolation\" the initial
    // \"smooth\" stands.
    if (!m.Only({"target", "component", "property", "interpolation", "keys"}) || !m.Required("component") ||
        !m.Required("property") || !m.Required("keys") || !m.Text("target", curve.target) ||
        !m.Text("component", component) || !m.Text("property", property) ||
        !m.Text("interpolation", interpolation) || !m.List("keys", keys)) {
        return false;
    }
    // Component and property are looked up as a pair, so a property name that belongs to another
    // component is refused too, and the message lists what can be animated.
    std::optional<ClipProperty> found = CurveClip::FindProperty(component, property);
    if (!found) {
        return Fail(error, "cannot animate " + component + " '" + property +
                               "' (one of: " + CurveClip::PropertyNames() + ")");
    }
    curve.property = *found;
    if (interpolation != "linear" && interpolation != "smooth")
        return Fail(error, "\"interpolation\" is \"linear\" or \"smooth\", not '" + interpolation + "'");
    std::vector<std::pair<float, float>> points;
    if (!ReadKeys(*keys, length, points, error))
        return false;
    // By now the points are known to be in order and not empty, and the interpolation is one of
    // the two names, so anything but \"linear\" means smooth.
    curve.curve = CurveClip::Through(points, interpolation == "linear" ? CurveInterpolation::Linear
                                                                       : CurveInterpolation::Smooth);
    return true;
}

struct ParameterType {
    const char* name;
    AnimatorControllerParameterType type;
};
// The names are compared exactly, with upper and lower case: \"float\" is not a type.
constexpr ParameterType kParameterTypes[] = {{"Float", AnimatorControllerParameterType::Float},
                                             {"Int", AnimatorControllerParameterType::Int},
                                             {"Bool", AnimatorControllerParameterType::Bool},
                                             {"Trigger", AnimatorControllerParameterType::Trigger}};

struct ConditionMode {
    const char* name;
    AnimatorConditionMode mode;
};
// A further mode needs its row here, its name in the error text of ReadCondition() and, if it
// takes no threshold, a place in the flagMode test there.
constexpr ConditionMode kConditionModes[] = {
    {"If", AnimatorConditionMode::If},           {"IfNot", AnimatorConditionMode::IfNot},
    {"Greater", AnimatorConditionMode::Greater}, {"Less", AnimatorConditionMode::Less},
    {"Equals", AnimatorConditionMode::Equals},   {"NotEqual", AnimatorConditionMode::NotEqual}};

// Splits the parameter types into those tested with If and IfNot and those compared with a
// threshold.
bool IsFlag(AnimatorControllerParameterType type) {
    return type == AnimatorControllerParameterType::Bool || type == AnimatorControllerParameterType::Trigger;
}

// `out` holds the parameters read so far, which is how a repeated name is found; the new one joins
// them only after its default has been checked.
bool ReadParameter(const Json& j, std::vector<AnimatorControllerParameter>& out, std::string& error) {
    Members m(j, error);
    AnimatorControllerParameter p;
    std::string type;
    if (!m.Only({"name", "type", "default"}) || !m.Name(p.name) || !m.Required("type") ||
        !m.Text("type", type)) {
        return false;
    }
    const ParameterType* known = nullptr;
    // No two rows share a name, so at most one can match, and `known` stays null when none does.
    for (const ParameterType& t : kParameterTypes)
        known = type == t.name ? &t : known;
    if (!known)
        return Fail(error, "type '" + type + "' is not Float, Int, Bool or Trigger");
    p.type = known->type;
    for (const AnimatorControllerParameter& other : out) {
        if (other.name == p.name)
            return Fail(error, "declared twice");
    }
    if (m.Has("default")) {
        const Json& v = j["default"];
        bool ok = false;
        switch (p.type) {
        case AnimatorControllerParameterType::Float:
            ok = IsFloat(v);
            break;
        case AnimatorControllerParameterType::Int:
            // The way the number is written counts: 3 is an integer to the JSON parser, while 3.0
            // is not and is refused for an Int.
            ok = v.is_number_integer() && IsFloat(v);
            break;
        case AnimatorControllerParameterType::Bool:
            ok = v.is_boolean();
            break;
        case AnimatorControllerParameterType::Trigger:
            // Leaves at once, so a trigger with a default fails whatever the value is.
            return Fail(error, "a trigger has no \"default\"");
        }
        if (!ok)
            return Fail(error, "\"default\" does not fit a " + type);
        // Every type shares one float: true is kept as 1 and false as 0. The conversion cannot
        // throw, as the switch has let through only a boolean or a number.
        p.defaultValue = v.is_boolean() ? (v.get<bool>() ? 1.0f : 0.0f) : v.get<float>();
    }
    out.push_back(std::move(p));
    return true;
}

// Needs the controller's full parameter list, which is why ReadController() reads the parameters
// before the transitions.
bool ReadCondition(const Json& j, const AnimatorController& controller, AnimatorCondition& c,
                   std::string& error) {
    Members m(j, error);
    std::string mode;
    if (!m.Only({"parameter", "mode", "threshold"}) || !m.Required("parameter") || !m.Required("mode") ||
        !m.Text("parameter", c.parameter) || !m.Text("mode", mode) || !m.Number("threshold", c.threshold)) {
        return false;
    }
    // Points into the controller's list, which does not change while conditions are read.
    const AnimatorControllerParameter* parameter = nullptr;
    for (const AnimatorControllerParameter& p : controller.parameters)
        parameter = p.name == c.parameter ? &p : parameter;
    if (!parameter)
        return Fail(error, "unknown parameter '" + c.parameter + "'");
    const ConditionMode* known = nullptr;
    for (const ConditionMode& cm : kConditionModes)
        known = mode == cm.name ? &cm : known;
    if (!known)
        return Fail(error, "mode '" + mode + "' is not If, IfNot, Greater, Less, Equals or NotEqual");
    c.mode = known->mode;
    const bool flagMode = c.mode == AnimatorConditionMode::If || c.mode == AnimatorConditionMode::IfNot;
    // Mode and parameter must be of the same family. If on a Trigger passes (true and true);
    // Greater on a Bool fails (false and true), and so does If on a Float (true and false).
    if (flagMode != IsFlag(parameter->type)) {
        return Fail(error, "mode " + mode +
                               (flagMode ? " tests a Bool or Trigger" : " compares a Float or Int") + ", '" +
                               c.parameter + "' is not one");
    }
    // A threshold would have no effect on a flag, so it is refused rather than ignored. For the
    // comparing modes it is optional.
    if (flagMode && m.Has("threshold"))
        return Fail(error, "mode " + mode + " takes no \"threshold\"");
    return true;
}

// The controller holds only the states before this one, so finding the name there means it is a
// duplicate.
bool ReadState(const Json& j, const AnimationDataReader::Clips& clips, const AnimatorController& controller,
               AnimatorState& state, std::string& error) {
    Members m(j, error);
    std::string clipName;
    if (!m.Only({"name", "clip", "length", "loop", "speed"}) || !m.Name(state.name) ||
        !m.Text("clip", clipName) || !m.Number("length", state.length) || !m.Flag("loop", state.loop) ||
        !m.Number("speed", state.speed)) {
        return false;
    }
    if (controller.FindState(state.name))
        return Fail(error, "declared twice");
    // An empty \"clip\" text counts as no clip, and the state then needs a length of its own.
    if (!clipName.empty()) {
        auto clip = clips.find(clipName);
        if (clip == clips.end())
            return Fail(error, "unknown clip '" + clipName + "'");
        // Two lengths could disagree, so the file may give only one: a clip of 2 seconds makes the
        // state 2 seconds long.
        if (m.Has("length"))
            return Fail(error, "\"length\" comes from its clip");
        state.clip = clipName;
        state.curveClip = clip->second;
        state.length = clip->second->length;
    }
    // A length taken from a clip is above 0 already, because ReadClip() checks it, so this can
    // fail only for a state without a clip.
    return state.length > 0 || Fail(error, "\"length\" is a number of seconds above 0");
}

// Both ends are looked up among the controller's states, so all of them must have been read before
// the first transition.
bool ReadTransition(const Json& j, const AnimatorController& controller, AnimatorTransition& transition,
                    std::string& error) {
    Members m(j, error);
    const Json* conditions = nullptr;
    if (!m.Only({"from", "to", "conditions", "exitTime"}) || !m.Required("to") ||
        !m.Text("from", transition.from) || !m.Text("to", transition.to) ||
        !m.List("conditions", conditions) || !m.Number("exitTime", transition.exitTime)) {
        return false;
    }
    // No "from": from any state.
    if (!transition.from.empty() && !controller.FindState(transition.from))
        return Fail(error, "unknown state '" + transition.from + "'");
    // An empty \"to\" is caught here as well, because unlike \"from\" it has no special meaning.
    if (!controller.FindState(transition.to))
        return Fail(error, "unknown state '" + transition.to + "'");
    // Presence is kept apart from the number because 0 is a valid exit time and could not also
    // mean that there is none.
    transition.hasExitTime = m.Has("exitTime");
    if (transition.hasExitTime && transition.exitTime < 0)
        return Fail(error, "\"exitTime\" is 0 or more");
    // An absent or empty list leaves the transition without conditions, which is allowed here.
    for (size_t i = 0; i < conditions->size(); ++i) {
        AnimatorCondition condition;
        if (!ReadCondition((*conditions)[i], controller, condition, error)) {
            // Places are added from the inside out, so the finished text reads like \"transition
            // 1: condition 0: unknown parameter 'Speed'\".
            error = "condition " + std::to_string(i) + ": " + error;
            return false;
        }
        transition.conditions.push_back(std::move(condition));
    }
    return true;
}

} // namespace

bool AnimationDataReader::ReadClips(const Json& list, std::string& where, std::string& error) {
    return ReadList(list, "clip", "\"animationClips\" is a list of clips", &AnimationDataReader::ReadClip,
                    where, error);
}

bool AnimationDataReader::ReadControllers(const Json& list, std::string& where, std::string& error) {
    return ReadList(list, "controller", "\"animatorControllers\" is a list of controllers",
                    &AnimationDataReader::ReadController, where, error);
}

// Runs one member function over the list for both kinds of item. `where` is set before each item
// is read, so after a failure it names the culprit; after success it keeps the last item's place
// and has no meaning.
bool AnimationDataReader::ReadList(const Json& list, const char* kind, const char* notAList, ReadOne read,
                                   std::string& where, std::string& error) {
    if (!list.is_array()) {
        where = "(file)";
        return Fail(error, notAList);
    }
    for (size_t i = 0; i < list.size(); ++i) {
        where = Where(kind, list[i], i);
        // The item's reader stores its own result, so nothing is collected or rolled back here.
        if (!(this->*read)(list[i], error))
            return false;
    }
    return true;
}

// Null when no controller of that name has been read, so callers have to test the result.
std::shared_ptr<const AnimatorController> AnimationDataReader::Controller(std::string_view name) const {
    auto it = controllers_.find(name);
    return it == controllers_.end() ? nullptr : it->second;
}

bool AnimationDataReader::ReadClip(const Json& j, std::string& error) {
    Members m(j, error);
    auto clip = std::make_shared<CurveClip>();
    const Json* curves = nullptr;
    if (!m.Only({"name", "length", "curves"}) || !m.Name(clip->name) || !m.Required("length") ||
        !m.Required("curves") || !m.Number("length", clip->length) || !m.List("curves", curves)) {
        return false;
    }
    // The names of earlier calls count too, since clips_ lives as long as the reader; a second
    // clip never replaces the first.
    if (clips_.contains(clip->name))
        return Fail(error, "declared twice");
    // Has to come before the curves, whose key times are checked against this length.
    if (!(clip->length > 0))
        return Fail(error, "\"length\" is a number of seconds above 0");
    // \"curves\" must be present but may be an empty list, which gives a clip that animates
    // nothing.
    for (size_t i = 0; i < curves->size(); ++i) {
        ClipCurve curve;
        if (!ReadCurve((*curves)[i], clip->length, curve, error)) {
            error = "curve " + std::to_string(i) + ": " + error;
            return false;
        }
        clip->curves.push_back(std::move(curve));
    }
    // Reached only when every curve has passed, so a faulty clip leaves no entry behind for states
    // to find.
    clips_.emplace(clip->name, std::move(clip));
    return true;
}

// The order of the parts is fixed by what they refer to: conditions name parameters, and the
// default state and the transitions name states, so parameters come first, then states, then the
// rest.
bool AnimationDataReader::ReadController(const Json& j, std::string& error) {
    Members m(j, error);
    auto controller = std::make_shared<AnimatorController>();
    const Json* parameters = nullptr;
    const Json* states = nullptr;
    const Json* transitions = nullptr;
    if (!m.Only({"name", "parameters", "states", "defaultState", "transitions"}) ||
        !m.Name(controller->name) || !m.List("parameters", parameters) || !m.List("states", states) ||
        !m.Text("defaultState", controller->defaultState) || !m.List("transitions", transitions)) {
        return false;
    }
    if (controllers_.contains(controller->name))
        return Fail(error, "declared twice");

    for (size_t i = 0; i < parameters->size(); ++i) {
        if (!ReadParameter((*parameters)[i], controller->parameters, error)) {
            // The prefix uses the parameter's name when it has one, so a repeated Speed reads
            // \"parameter 'Speed': declared twice\".
            error = Where("parameter", (*parameters)[i], i) + ": " + error;
            return false;
        }
    }

    // Covers a missing \"states\" as well, since List() hands out an empty list for it.
    if (states->empty())
        return Fail(error, "needs at least one state");
    for (size_t i = 0; i < states->size(); ++i) {
        AnimatorState state;
        // Passes the controller as built so far along with the clips, for the duplicate check and
        // the clip lookup.
        if (!ReadState((*states)[i], clips_, *controller, state, error)) {
            error = Where("state", (*states)[i], i) + ": " + error;
            return false;
        }
        controller->states.push_back(std::move(state));
    }
    // Checked after the loop so that any state can be the default, not just an earlier one.
    // Leaving \"defaultState\" out is allowed.
    if (!controller->defaultState.empty() && !controller->FindState(controller->defaultState))
        return Fail(error, "default state '" + controller->defaultState + "' is not one of its states");

    // All states are known by now, so a transition may lead to any of them, whatever their order
    // in the file.
    for (size_t i = 0; i < transitions->size(); ++i) {
        AnimatorTransition transition;
        if (!ReadTransition((*transitions)[i], *controller, transition, error)) {
            error = "transition " + std::to_string(i) + ": " + error;
            return false;
        }
        controller->transitions.push_back(std::move(transition));
    }
    // As with clips, the controller becomes visible to Controller() only when every part has
    // passed.
    controllers_.emplace(controller->name, std::move(controller));
    return true;
}
