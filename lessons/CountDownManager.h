#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

template <class T> class TypeBuilder;

class Text;

// The launch countdown: shows the seconds left, one a second, then hides itself. Its two
// class-level values tell the scene's other launch behaviours when the countdown ends.
class CountDownManager : public Behaviour {
  public:
    static void Describe(TypeBuilder<CountDownManager>& b);

    Ref<Text> _countDownText;
    int _countdownMinLimit = 1;  // kept for scene files; the count always stops below 2
    int _countdownMaxLimit = 10; // seconds counted

    int _counter = 0;

    // Shared by every behaviour of the scene; reset whenever a countdown is enabled.
    inline static bool hasCountdownCompleted = false;
    inline static int CountdownCompleteTime = 10; // seconds

    void OnEnable() override;
    void Start() override;

    void Counter();
};
