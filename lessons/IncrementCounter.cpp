#include "lessons/IncrementCounter.h"

#include <charconv>

#include "platform/engine/Time.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/Text.h"

namespace {
// The shortest decimal that reads back as `value`: 10 as "10", 2.5 as "2.5".
std::string Shortest(float value) {
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::to_string(value);
}
} // namespace

void IncrementCounter::Awake() {
    startLimitCache = startLimit;
}

void IncrementCounter::OnEnable() {
    // The count starts over each time the counter is shown.
    startLimit = startLimitCache;
    isCounterdone = false;
}

void IncrementCounter::Update() {
    if (isCounterdone)
        return;
    const bool counting =
        counterType == CounterType::Increase ? startLimit < endLimit : startLimit >= endLimit;
    if (!counting) {
        Show(Shortest(endLimit));
        isCounterdone = true;
        return;
    }
    const float step = Time::DeltaTime() * risingSpeed;
    startLimit += counterType == CounterType::Increase ? step : -step;
    // The last counting frame may show a number past the end for one frame.
    Show(std::to_string(static_cast<long long>(startLimit)));
}

void IncrementCounter::Show(std::string number) {
    SetText(counterText, number + endParam);
}

void IncrementCounter::Describe(TypeBuilder<IncrementCounter>& b) {
    b.ARCLASS_FIELD(IncrementCounter, counterType, {"Increase", "Decrease"})
        .ARCLASS_FIELD(IncrementCounter, counterText)
        .ARCLASS_FIELD(IncrementCounter, endParam)
        .ARCLASS_FIELD(IncrementCounter, startLimit)
        .ARCLASS_FIELD(IncrementCounter, endLimit)
        .ARCLASS_FIELD(IncrementCounter, risingSpeed);
}
