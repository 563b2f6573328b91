#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Behaviour.h"
#include "platform/engine/components/AnimatorController.h"

template <class T> class TypeBuilder;

struct AnimatorStateInfo {
    std::string name;
    // Runs of the clip so far: 0.5 is half way through the first, 1.5 half way
    // through the second of a looping state.
    float normalizedTime = 0;
    // Seconds of one run.
    float length = 0;
    float speed = 1;
    bool loop = true;

    bool IsName(std::string_view stateName) const { return name == stateName; }
};

// Runs an AnimatorController: keeps its named parameters, follows its
// transitions and advances the current state once a frame, sampling the
// state's data clip or handing the pose to the AnimationBackend. A state
// entered starts its clip from the beginning; a state that does not loop holds
// its last frame. Parameters may be set without a controller (they are kept,
// and read back); Play() then only records the state's name.
class Animator : public Behaviour {
  public:
    static void Describe(TypeBuilder<Animator>& b);

    float speed = 1;

    void OnEnable() override;
    void Update() override;

    // Sets the controller, its parameters' starting values and its default state.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& runtimeAnimatorController() const { return controller_; }

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    // Set until a transition uses it or it is reset.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool HasParameter(std::string_view name) const { return parameters_.contains(name); }

    // Jumps to a state; normalizedTime below 0 (the default) starts it from its
    // beginning. Only layer 0 exists; -1 means it too.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = -1);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;

  private:
    struct Parameter {
        AnimatorControllerParameterType type;
        float value = 0; // flags and triggers as 0 or 1, integers exactly
    };
    void Set(std::string_view name, AnimatorControllerParameterType type, float value);
    float Get(std::string_view name) const;
    void Enter(const AnimatorState* state, float normalizedTime);
    bool Holds(const AnimatorCondition& condition) const;
    // The first transition that may fire now, with the triggers it uses consumed.
    const AnimatorTransition* Choose();

    std::shared_ptr<const AnimatorController> controller_;
    std::map<std::string, Parameter, std::less<>> parameters_;
    AnimatorState state_;
    bool hasState_ = false;
    float normalizedTime_ = 0;
};
