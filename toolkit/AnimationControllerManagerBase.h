#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

template <class T> class TypeBuilder;

class Animator;

// Steps an animation controller forward and back through numbered states by setting its
// integer parameter. Shared by the global copy and the KaltrixMultiplayer copy, which
// differ only in the global one's log line. The engine's animator addresses parameters by
// name, so the name is kept instead of a hash.
class AnimationControllerManagerBase : public Behaviour {
  public:
    // For both copies (T is either AnimationControllerManager).
    template <class T> static void Describe(TypeBuilder<T>& b);

    Ref<Animator> _animator;
    int _animMaxIndex = 0;
    std::string _animIndexName = "NextAnim";
    int _animIndex = 0;

    void NextAnimation();
    void PreviousAnimation();
    void ResetAnimation();
    void JumpOnAnimation(int index);

  protected:
    explicit AnimationControllerManagerBase(bool logsIndex) : logsIndex_(logsIndex) {}

  private:
    void SetParameter();
    void LogIndex() const;

    bool logsIndex_;
};
