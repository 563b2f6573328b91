/*
 * Runs one state machine per animator. Each Update first lets Choose pick at most one transition,
 * then advances normalizedTime_ and poses the object from the state's own curve clip or through
 * the installed AnimationBackend. SetController, Play, OnEnable and transitions all change state
 * through Enter, which keeps a copy of the state. Parameters live in one float map whatever their
 * type, and the type matters only for triggers, which a fired transition resets.
 */
#include "platform/engine/components/Animator.h"

#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/components/AnimationBackend.h"
#include "platform/engine/registry/TypeBuilder.h"

void Animator::OnEnable() {
    // Enabling restarts the state machine from its default state, parameters kept.
    if (controller_)
        Enter(controller_->DefaultState(), 0);
}

void Animator::Update() {
    if (controller_ && hasState_) {
        // The choice comes before time advances, so exit times are tested against the time reached
        // last frame. Choose returns only transitions whose target exists, so this lookup finds a
        // state.
        if (const AnimatorTransition* t = Choose())
            Enter(controller_->FindState(t->to), 0);
    }
    if (!hasState_)
        return;
    const float length = state_.length > 0 ? state_.length : 1.0f;
    // Time is kept in runs of the clip, not seconds: with length 2, both speeds 1 and a frame of
    // 0.1 s it grows by 0.05. A length of 0 or less counts as 1 to keep the division valid.
    normalizedTime_ += Time::DeltaTime() * speed * state_.speed / length;
    float seconds = normalizedTime_ * length;
    // Only the sampled time is clamped. normalizedTime_ keeps growing past 1, so an exit time
    // above 1 can still be reached in a state that does not loop.
    if (!state_.loop && seconds > length)
        seconds = length;
    if (!state_.curveClip) {
        AnimationBackend::Current().Sample(Object(), state_.ClipName(), seconds);
        return;
    }
    // A looping data clip starts over; model animations wrap in the backend.
    if (state_.loop)
        seconds = std::fmod(seconds, length);
    state_.curveClip->Sample(Object(), seconds);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    // Values set before the controller arrived are dropped here, so callers set parameters after
    // SetController.
    parameters_.clear();
    hasState_ = false;
    if (!controller_)
        return;
    for (const AnimatorControllerParameter& p : controller_->parameters) {
        // A trigger starts unset whatever its default says; otherwise a transition could fire
        // before anyone set it.
        parameters_[p.name] = {p.type,
                               p.type == AnimatorControllerParameterType::Trigger ? 0 : p.defaultValue};
    }
    Enter(controller_->DefaultState(), 0);
}

void Animator::Set(std::string_view name, AnimatorControllerParameterType type, float value) {
    auto it = parameters_.find(name);
    if (it == parameters_.end()) {
        parameters_.emplace(std::string(name), Parameter{type, value});
    } else {
        // The type from the first declaration stays. SetBool on a declared trigger therefore still
        // leaves a trigger, which Choose will consume.
        it->second.value = value;
    }
}

float Animator::Get(std::string_view name) const {
    auto it = parameters_.find(name);
    // An unknown parameter reads as 0, so an IfNot condition on it holds.
    return it != parameters_.end() ? it->second.value : 0.0f;
}

void Animator::SetBool(std::string_view name, bool value) {
    Set(name, AnimatorControllerParameterType::Bool, value ? 1.0f : 0.0f);
}
bool Animator::GetBool(std::string_view name) const {
    return Get(name) != 0;
}
void Animator::SetFloat(std::string_view name, float value) {
    Set(name, AnimatorControllerParameterType::Float, value);
}
float Animator::GetFloat(std::string_view name) const {
    return Get(name);
}
void Animator::SetInteger(std::string_view name, int value) {
    Set(name, AnimatorControllerParameterType::Int, static_cast<float>(value));
}
int Animator::GetInteger(std::string_view name) const {
    return static_cast<int>(Get(name));
}
void Animator::SetTrigger(std::string_view name) {
    Set(name, AnimatorControllerParameterType::Trigger, 1);
}
void Animator::ResetTrigger(std::string_view name) {
    Set(name, AnimatorControllerParameterType::Trigger, 0);
}

void Animator::Play(std::string_view stateName, int /*layer*/, float normalizedTime) {
    const float start = normalizedTime < 0 ? 0 : normalizedTime;
    if (!controller_) {
        AnimatorState recorded;
        recorded.name = std::string(stateName);
        // The local may be passed by address because Enter copies it. With its clip name empty,
        // Update samples under the state's name.
        Enter(&recorded, start);
        return;
    }
    const AnimatorState* state = controller_->FindState(stateName);
    if (!state) {
        Log::Warning("Animator on " + Object().Path() + ": no state named " + std::string(stateName));
        // An unknown name leaves the current state running.
        return;
    }
    Enter(state, start);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int /*layer*/) const {
    if (!hasState_)
        return {};
    return {state_.name, normalizedTime_, state_.length, state_.speed, state_.loop};
}

void Animator::Enter(const AnimatorState* state, float normalizedTime) {
    hasState_ = state != nullptr;
    if (state)
        state_ = *state;
    normalizedTime_ = normalizedTime;
}

bool Animator::Holds(const AnimatorCondition& c) const {
    const float v = Get(c.parameter);
    switch (c.mode) {
    case AnimatorConditionMode::If:
        return v != 0;
    case AnimatorConditionMode::IfNot:
        return v == 0;
    case AnimatorConditionMode::Greater:
        return v > c.threshold;
    case AnimatorConditionMode::Less:
        return v < c.threshold;
    case AnimatorConditionMode::Equals:
        return v == c.threshold;
    case AnimatorConditionMode::NotEqual:
        return v != c.threshold;
    }
    return false;
}

// Makes two passes over the table, any-state transitions first (anyState 1), then those leaving
// the current state (anyState 0); the first match wins.
const AnimatorTransition* Animator::Choose() {
    const AnimatorTransition* chosen = nullptr;
    for (int anyState = 1; anyState >= 0 && !chosen; --anyState) {
        for (const AnimatorTransition& t : controller_->transitions) {
            // An any-state transition to the current state is skipped, since it would restart that
            // state every frame while its conditions held.
            if (anyState ? !t.from.empty() || t.to == state_.name : t.from != state_.name)
                continue;
            // The comparison uses total runs, so with exitTime 0.9 a looping state at 1.2 passes,
            // though its second run is only at 0.2.
            if (t.hasExitTime && normalizedTime_ < t.exitTime)
                continue;
            // An empty condition list counts as met.
            bool all = true;
            for (const AnimatorCondition& c : t.conditions)
                all = all && Holds(c);
            if (all && controller_->FindState(t.to)) {
                chosen = &t;
                break;
            }
        }
    }
    if (!chosen)
        return nullptr;
    // Triggers are reset only once a transition has won, so one tested by a losing transition
    // stays set for later frames.
    for (const AnimatorCondition& c : chosen->conditions) {
        auto it = parameters_.find(c.parameter);
        if (it != parameters_.end() && it->second.type == AnimatorControllerParameterType::Trigger)
            it->second.value = 0;
    }
    return chosen;
}

void Animator::Describe(TypeBuilder<Animator>& b) {
    b.Property<std::string>(
         "controller",
         [](const Animator& a) {
             return a.runtimeAnimatorController() ? a.runtimeAnimatorController()->name : std::string();
         },
         [](Animator& a, std::string name) {
             a.SetController(name.empty() ? nullptr : AnimationBackend::Current().LoadController(name));
         })
        .ARCLASS_FIELD(Animator, speed)
        // By the controller itself: one that a scene file declared has no name to load it by.
        .CopyWith([](const Animator& from, Animator& to) {
            // The copy starts afresh in the default state with default parameters; the source's
            // current state and values are not carried over.
            to.SetController(from.runtimeAnimatorController());
            to.speed = from.speed;
        });
}
