#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math/Vector2.h"

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0, 0}; // screen pixels, origin bottom left
    Vector2 deltaPosition{0, 0};
    float deltaTime = 0;
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode {
    None,
    Escape,
    Return,
    Backspace,
    Delete,
    Tab,
    Space,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    Home,
    End,
    LeftControl,
    RightControl,
    LeftShift,
    RightShift,
    LeftAlt,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Count
};

// "Escape", "A", "Alpha1"...; KeyCode::None when unknown.
KeyCode KeyCodeFromName(std::string_view name);
const char* KeyCodeName(KeyCode key);

// Input state of the current frame. The platform layer (the window or the
// automation driver) feeds it between frames; behaviours read it through the
// static functions.
class Input {
  public:
    // Readers for behaviours.
    static int TouchCount();
    static Touch GetTouch(int index);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 MousePosition();
    static Vector2 MouseScrollDelta();
    // "Mouse X" and "Mouse Y": pointer motion this frame; "Horizontal"/"Vertical" from the arrow keys.
    static float GetAxis(std::string_view name);
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // Text typed this frame (UTF-8).
    static const std::string& InputString();

    // Feeding, between frames.
    void SetTouches(std::vector<Touch> touches) { liveTouches_ = std::move(touches); }
    void SetMousePosition(Vector2 position) { mousePosition_ = position; }
    void SetMouseButton(int button, bool pressed);
    void AddScroll(Vector2 delta) { scroll_ = scroll_ + delta; }
    void SetKey(KeyCode key, bool pressed);
    void AddText(std::string_view utf8) { text_ += utf8; }
    // Called by the engine at the start of each frame: edges and deltas are
    // measured against the previous frame.
    void BeginFrame();
    // Touches of one frame only (the driver's `touch` command): cleared after it.
    void SetTouchesForOneFrame(std::vector<Touch> touches);

    const std::vector<Touch>& Touches() const { return touches_; }
    bool MouseButton(int button) const { return mouse_[button]; }
    bool MouseButtonDown(int button) const { return mouse_[button] && !mousePrev_[button]; }
    bool MouseButtonUp(int button) const { return !mouse_[button] && mousePrev_[button]; }
    Vector2 Mouse() const { return mouseFramePosition_; }
    Vector2 MouseDelta() const { return mouseDelta_; }
    bool Key(KeyCode key) const { return keys_[static_cast<size_t>(key)]; }
    bool KeyDown(KeyCode key) const {
        return keys_[static_cast<size_t>(key)] && !keysPrev_[static_cast<size_t>(key)];
    }
    bool KeyUp(KeyCode key) const {
        return !keys_[static_cast<size_t>(key)] && keysPrev_[static_cast<size_t>(key)];
    }

  private:
    static constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
    std::vector<Touch> touches_;     // seen this frame
    std::vector<Touch> liveTouches_; // fed by the window
    std::vector<Touch> oneFrameTouches_;
    bool hasOneFrameTouches_ = false;
    Vector2 mousePosition_{0, 0}; // live
    Vector2 mouseFramePosition_{0, 0};
    Vector2 mouseDelta_{0, 0};
    Vector2 scroll_{0, 0};
    Vector2 scrollFrame_{0, 0};
    std::array<bool, 3> mouseLive_{};
    std::array<bool, 3> mouseLatched_{}; // a press released before any frame saw it
    std::array<bool, 3> mouse_{};
    std::array<bool, 3> mousePrev_{};
    std::array<bool, kKeys> keysLive_{};
    std::array<bool, kKeys> keysLatched_{};
    std::array<bool, kKeys> keys_{};
    std::array<bool, kKeys> keysPrev_{};
    std::string text_;
    std::string textFrame_;
};
