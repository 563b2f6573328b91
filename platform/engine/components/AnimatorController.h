#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/components/CurveClip.h"

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Bool;
    // The starting value: a float, an integer, or a flag (0 or 1).
    float defaultValue = 0;
};

// One state: a named clip, of the model's node animations or authored as data.
struct AnimatorState {
    std::string name;
    // The model's animation sampled in this state; the state's name when empty.
    std::string clip;
    // Seconds of one run of the clip.
    float length = 1;
    float speed = 1;
    bool loop = true;
    // When set, this clip's curves are sampled instead of the model's animation.
    std::shared_ptr<const CurveClip> curveClip = nullptr;

    const std::string& ClipName() const { return clip.empty() ? name : clip; }
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

// If / IfNot test a flag or trigger; the others compare a number with `threshold`.
struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

// Moves from `from` (any state when empty) to `to` once every condition holds
// and, with `hasExitTime`, the current run has reached `exitTime` (normalised).
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
};

// The state machine of an animator: states, parameters and the transitions
// between states, checked in table order (any-state transitions first).
struct AnimatorController {
    std::string name;
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorState> states;
    // Entered when the animator is enabled; the first state when empty.
    std::string defaultState;
    std::vector<AnimatorTransition> transitions;

    const AnimatorState* FindState(std::string_view stateName) const {
        for (const AnimatorState& s : states) {
            if (s.name == stateName)
                return &s;
        }
        return nullptr;
    }
    const AnimatorState* DefaultState() const {
        if (const AnimatorState* s = FindState(defaultState))
            return s;
        return states.empty() ? nullptr : &states.front();
    }
};
