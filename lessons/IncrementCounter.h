#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

template <class T> class TypeBuilder;

class Text;

enum class CounterType { Increase = 0, Decrease = 1 };

// A number that counts up (or down) to its end value at a steady rate each time it is shown,
// then settles on the end value.
class IncrementCounter : public Behaviour {
  public:
    static void Describe(TypeBuilder<IncrementCounter>& b);

    CounterType counterType = CounterType::Increase;
    Ref<Text> counterText;
    std::string endParam;   // put after the number, such as a unit
    float startLimit = 0;   // the current value; starts at the author-set start value
    float endLimit = 10;    // value to reach
    float risingSpeed = 10; // units per second

    // State.
    float startLimitCache = 0; // the author-set start value, for restarts
    bool isCounterdone = false;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

  private:
    void Show(std::string number);
};
