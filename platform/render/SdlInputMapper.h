#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/engine/Input.h"

union SDL_Event;

// Turns SDL events into the engine's input: the mouse is the pointer and also a
// single touch (finger 0) with phases, delta and a tap count, so a drag is a
// one-finger drag, a held button a long press and a double click a double tap;
// SDL touch events are real touches; Ctrl + wheel (a trackpad's pinch too)
// pinches, and Shift + drag or a right-button drag pans, with two synthesised
// touches; keys and typed text go to the key state and the text of
// the frame. Positions are drawable pixels with the origin at the bottom left.
//
// Feed every event with Handle(), then call Publish() once before each engine frame.
class SdlInputMapper {
  public:
    // A second press counts as a further tap within this time and distance of the last one.
    static constexpr double kTapInterval = 0.3;
    static constexpr float kTapDistance = 20;
    // Synthesised pinch: the two touches start this far apart and each wheel
    // notch scales their distance; they lift after this long without a notch.
    static constexpr float kPinchStartDistance = 200;
    static constexpr float kPinchStepPerNotch = 1.1f;
    static constexpr double kPinchIdle = 0.25;
    static constexpr float kPanFingerSpread = 60;
    static constexpr int kPinchFingerA = 10;
    static constexpr int kPinchFingerB = 11;

    explicit SdlInputMapper(Input& input) : input_(input) {}

    // Window size in points and drawable size in pixels (they differ on high-density screens).
    void SetGeometry(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
    // `now` is real seconds, for tap counting.
    void Handle(const SDL_Event& event, double now);
    void Publish(double now);
    bool QuitRequested() const { return quit_; }

  private:
    struct Finger {
        Touch touch;
        bool endPending = false;
        bool moved = false;
        double lastTime = 0;
    };
    Vector2 ToPixels(float x, float y) const;
    bool MouseButton(float x, float y, int sdlButton, bool pressed);
    void Press(int id, Vector2 at, double now);
    void Move(int id, Vector2 at);
    void Release(int id, Vector2 at);
    void Pinch(float notches, double now);
    void SetKey(int sdlKey, bool pressed);

    Input& input_;
    std::map<int, Finger> fingers_;
    std::map<int64_t, int> sdlFingers_; // SDL finger ids to our small ids
    Vector2 scale_{1, 1};
    float drawableHeight_ = 720;
    float windowWidth_ = 1280;
    float windowHeight_ = 720;
    Vector2 mouse_{0, 0};
    bool mouseDown_ = false;
    bool panning_ = false;
    bool ctrl_ = false;
    bool shift_ = false;
    int panButton_ = 0;
    double lastTapTime_ = -1;
    Vector2 lastTapPosition_{0, 0};
    int tapCount_ = 0;
    float pinchDistance_ = 0;
    double pinchLastNotch_ = 0;
    bool quit_ = false;
};
