/*
 * Turns input that arrives at any moment into a state that stays fixed for a whole frame. The
 * setters write live values and latches; BeginFrame() copies them into the frame's values and
 * keeps the previous ones, from which presses, releases and pointer motion are worked out. The
 * static readers look up the current engine's Input, so they need an engine to exist.
 */
#include "platform/engine/Input.h"

#include <cstring>

#include "platform/engine/Engine.h"

namespace {
// Pointer motion in axis units per pixel.
constexpr float kMouseAxisPerPixel = 0.1f;

// Indexed by KeyCode, so the order must follow the enum; the assert below catches a differing
// count but not swapped names.
const char* const kKeyNames[] = {
    "None",      "Escape",     "Return",    "Backspace",   "Delete",
    "Tab",       "Space",      "LeftArrow", "RightArrow",  "UpArrow",
    "DownArrow", "Home",       "End",       "LeftControl", "RightControl",
    "LeftShift", "RightShift", "LeftAlt",   "A",           "B",
    "C",         "D",          "E",         "F",           "G",
    "H",         "I",          "J",         "K",           "L",
    "M",         "N",          "O",         "P",           "Q",
    "R",         "S",          "T",         "U",           "V",
    "W",         "X",          "Y",         "Z",           "Alpha0",
    "Alpha1",    "Alpha2",     "Alpha3",    "Alpha4",      "Alpha5",
    "Alpha6",    "Alpha7",     "Alpha8",    "Alpha9",
};
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == static_cast<size_t>(KeyCode::Count));

Input& I() {
    return Engine::Current().GetInput();
}
} // namespace

KeyCode KeyCodeFromName(std::string_view name) {
    for (size_t i = 1; i < static_cast<size_t>(KeyCode::Count); ++i) {
        if (name == kKeyNames[i])
            return static_cast<KeyCode>(i);
    }
    return KeyCode::None;
}

const char* KeyCodeName(KeyCode key) {
    return kKeyNames[static_cast<size_t>(key)];
}

void Input::SetMouseButton(int button, bool pressed) {
    if (button < 0 || button >= 3)
        return;
    // Pressed and released between two frames, the button is up here but latched: the next frame
    // reports it down, and the one after reports it up.
    mouseLive_[button] = pressed;
    if (pressed)
        mouseLatched_[button] = true;
}

void Input::SetKey(KeyCode key, bool pressed) {
    auto k = static_cast<size_t>(key);
    keysLive_[k] = pressed;
    if (pressed)
        keysLatched_[k] = true;
}

void Input::SetTouchesForOneFrame(std::vector<Touch> touches) {
    oneFrameTouches_ = std::move(touches);
    hasOneFrameTouches_ = true;
}

void Input::BeginFrame() {
    // Saved before the loop overwrites it; the down and up checks compare the two.
    mousePrev_ = mouse_;
    for (size_t b = 0; b < mouse_.size(); ++b) {
        // A press released before a frame saw it still counts for one frame.
        mouse_[b] = mouseLive_[b] || mouseLatched_[b];
        mouseLatched_[b] = false;
    }
    keysPrev_ = keys_;
    for (size_t k = 0; k < kKeys; ++k) {
        keys_[k] = keysLive_[k] || keysLatched_[k];
        keysLatched_[k] = false;
    }
    // Measured between frame starts, so several moves within one frame add up to a single delta.
    mouseDelta_ = mousePosition_ - mouseFramePosition_;
    mouseFramePosition_ = mousePosition_;
    scrollFrame_ = scroll_;
    scroll_ = {0, 0};
    // The text gathered since the last frame becomes readable, and the text already read is
    // dropped.
    textFrame_.swap(text_);
    text_.clear();
    // The flag decides, not the list's size, so an empty list also hides the live touches for one
    // frame. The live ones are left untouched and return on the next frame.
    if (hasOneFrameTouches_) {
        touches_ = std::move(oneFrameTouches_);
        oneFrameTouches_.clear();
        hasOneFrameTouches_ = false;
    } else {
        touches_ = liveTouches_;
    }
}

int Input::TouchCount() {
    return static_cast<int>(I().touches_.size());
}
Touch Input::GetTouch(int index) {
    const auto& t = I().touches_;
    // An index out of range gives a default Touch, whose phase is Began, so callers should check
    // TouchCount() first.
    return index >= 0 && index < static_cast<int>(t.size()) ? t[static_cast<size_t>(index)] : Touch{};
}
bool Input::GetMouseButton(int button) {
    return button >= 0 && button < 3 && I().MouseButton(button);
}
bool Input::GetMouseButtonDown(int button) {
    return button >= 0 && button < 3 && I().MouseButtonDown(button);
}
bool Input::GetMouseButtonUp(int button) {
    return button >= 0 && button < 3 && I().MouseButtonUp(button);
}
Vector2 Input::MousePosition() {
    return I().Mouse();
}
Vector2 Input::MouseScrollDelta() {
    return I().scrollFrame_;
}
bool Input::GetKey(KeyCode key) {
    return I().Key(key);
}
bool Input::GetKeyDown(KeyCode key) {
    return I().KeyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
    return I().KeyUp(key);
}
const std::string& Input::InputString() {
    return I().textFrame_;
}

float Input::GetAxis(std::string_view name) {
    Input& in = I();
    // A move of 30 pixels to the right gives 3.0; the result is not limited to -1..1.
    if (name == "Mouse X")
        return in.mouseDelta_.x * kMouseAxisPerPixel;
    if (name == "Mouse Y")
        return in.mouseDelta_.y * kMouseAxisPerPixel;
    // Holding both arrows cancels out to 0.
    if (name == "Horizontal")
        return (in.Key(KeyCode::RightArrow) ? 1.f : 0.f) - (in.Key(KeyCode::LeftArrow) ? 1.f : 0.f);
    if (name == "Vertical")
        return (in.Key(KeyCode::UpArrow) ? 1.f : 0.f) - (in.Key(KeyCode::DownArrow) ? 1.f : 0.f);
    return 0;
}
