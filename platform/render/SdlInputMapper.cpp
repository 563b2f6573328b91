/*
 * Turns SDL events into the keys, text, scroll, mouse state and touches held by input_. Handle
 * takes events as they come and keeps touches in fingers_; Publish, meant to run after a frame's
 * events, turns that map into one touch list and moves each touch on to its next phase. The left
 * mouse button acts as finger 0, real fingers take ids from 1, and a reserved pair of ids serves
 * both Ctrl + wheel pinches and two-finger drags. Press, Move and Release are the shared steps
 * through which all of these change the map.
 */
#include "platform/render/SdlInputMapper.h"

#include <SDL.h>

#include <cmath>

namespace {

// Letters and digits map by offset, so KeyCode must keep A to Z and Alpha0 to Alpha9 consecutive:
// SDLK_c becomes A + 2. An unlisted key gives None, which SetKey does not pass on.
KeyCode MapKey(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    }
    switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return KeyCode::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::Return;
    case SDLK_BACKSPACE:
        return KeyCode::Backspace;
    case SDLK_DELETE:
        return KeyCode::Delete;
    case SDLK_TAB:
        return KeyCode::Tab;
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_LEFT:
        return KeyCode::LeftArrow;
    case SDLK_RIGHT:
        return KeyCode::RightArrow;
    case SDLK_UP:
        return KeyCode::UpArrow;
    case SDLK_DOWN:
        return KeyCode::DownArrow;
    case SDLK_HOME:
        return KeyCode::Home;
    case SDLK_END:
        return KeyCode::End;
    case SDLK_LCTRL:
        return KeyCode::LeftControl;
    case SDLK_RCTRL:
        return KeyCode::RightControl;
    case SDLK_LSHIFT:
        return KeyCode::LeftShift;
    case SDLK_RSHIFT:
        return KeyCode::RightShift;
    case SDLK_LALT:
        return KeyCode::LeftAlt;
    default:
        return KeyCode::None;
    }
}

// The result puts right before middle, unlike SDL's own numbering, so the cases can't be replaced
// by a subtraction. Other buttons give -1.
int MouseButtonIndex(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}

} // namespace

// A window size of zero or less counts as 1, which keeps the divisions valid. An 800x600 window
// with a 1600x1200 drawable gives a scale of 2 on both axes.
void SdlInputMapper::SetGeometry(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    windowWidth_ = static_cast<float>(windowWidth > 0 ? windowWidth : 1);
    windowHeight_ = static_cast<float>(windowHeight > 0 ? windowHeight : 1);
    scale_ = {static_cast<float>(drawableWidth) / windowWidth_,
              static_cast<float>(drawableHeight) / windowHeight_};
    drawableHeight_ = static_cast<float>(drawableHeight);
}

// SDL measures y downwards from the top, the result upwards from the bottom. With a scale of 2 and
// a drawable height of 1200, (100, 50) becomes (200, 1100).
Vector2 SdlInputMapper::ToPixels(float x, float y) const {
    return {x * scale_.x, drawableHeight_ - y * scale_.y};
}

// Records the pointer and the button; true for the primary button, which also
// drives the synthesised touches.
bool SdlInputMapper::MouseButton(float x, float y, int sdlButton, bool pressed) {
    mouse_ = ToPixels(x, y);
    input_.SetMousePosition(mouse_);
    const int button = MouseButtonIndex(static_cast<Uint8>(sdlButton));
    // An unmapped button has still moved the pointer by now, but records no press.
    if (button < 0)
        return false;
    input_.SetMouseButton(button, pressed);
    if (button != 0)
        return false;
    mouseDown_ = pressed;
    return true;
}

void SdlInputMapper::Press(int id, Vector2 at, double now) {
    Finger& f = fingers_[id];
    // Starting from an empty Finger keeps movement or a pending end from an earlier touch with
    // this id out of the new one.
    f = Finger{};
    f.touch.fingerId = id;
    f.touch.position = at;
    f.touch.phase = TouchPhase::Began;
    f.lastTime = now;
    if (id == 0) {
        // The interval runs from the last release to this press, and a negative lastTapTime_ means
        // there was none. Presses that stay within both limits count 1, 2, 3; one that misses
        // either starts again at 1.
        bool again = lastTapTime_ >= 0 && now - lastTapTime_ <= kTapInterval &&
                     Vector2::Distance(at, lastTapPosition_) <= kTapDistance;
        tapCount_ = again ? tapCount_ + 1 : 1;
        f.touch.tapCount = tapCount_;
    }
}

void SdlInputMapper::Move(int id, Vector2 at) {
    auto it = fingers_.find(id);
    if (it == fingers_.end() || it->second.endPending)
        return;
    Finger& f = it->second;
    // Deltas add up because several motions can arrive between two Publish calls: x going 10, 14,
    // 19 reports a delta of 9.
    f.touch.deltaPosition += at - f.touch.position;
    f.touch.position = at;
    f.moved = true;
}

void SdlInputMapper::Release(int id, Vector2 at) {
    auto it = fingers_.find(id);
    if (it == fingers_.end())
        return;
    // Must come before endPending is set, since Move ignores a finger that is already ending. The
    // finger stays in the map until Publish has reported its end.
    Move(id, at);
    it->second.endPending = true;
}

void SdlInputMapper::Pinch(float notches, double now) {
    Vector2 centre = mouse_;
    if (!fingers_.count(kPinchFingerA)) {
        pinchDistance_ = kPinchStartDistance;
        Press(kPinchFingerA, centre - Vector2{pinchDistance_ / 2, 0}, now);
        Press(kPinchFingerB, centre + Vector2{pinchDistance_ / 2, 0}, now);
    }
    // Scaling by a power makes two half notches equal one whole, and equal turns in opposite
    // directions cancel out.
    pinchDistance_ *= std::pow(kPinchStepPerNotch, notches);
    Move(kPinchFingerA, centre - Vector2{pinchDistance_ / 2, 0});
    Move(kPinchFingerB, centre + Vector2{pinchDistance_ / 2, 0});
    pinchLastNotch_ = now;
}

void SdlInputMapper::SetKey(int sdlKey, bool pressed) {
    KeyCode key = MapKey(sdlKey);
    if (key == KeyCode::LeftControl || key == KeyCode::RightControl)
        ctrl_ = pressed;
    if (key == KeyCode::LeftShift || key == KeyCode::RightShift)
        shift_ = pressed;
    if (key != KeyCode::None)
        input_.SetKey(key, pressed);
}

void SdlInputMapper::Handle(const SDL_Event& e, double now) {
    switch (e.type) {
    case SDL_QUIT:
        quit_ = true;
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE)
            quit_ = true;
        break;
    case SDL_KEYDOWN:
        // Held-down repeats are not new presses; repeated characters still come through
        // SDL_TEXTINPUT.
        if (!e.key.repeat)
            SetKey(e.key.keysym.sym, true);
        // This can only raise the flag, for a Ctrl whose own key press was not seen; SetKey lowers
        // it on key up.
        ctrl_ = (e.key.keysym.mod & KMOD_CTRL) != 0 || ctrl_;
        break;
    case SDL_KEYUP:
        SetKey(e.key.keysym.sym, false);
        break;
    case SDL_TEXTINPUT:
        input_.AddText(e.text.text);
        break;
    case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID)
            break; // the touch itself arrives as a finger event
        mouse_ = ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        input_.SetMousePosition(mouse_);
        // The spread stays fixed while panning, so the pair moves together without reading as a
        // pinch.
        if (panning_) {
            Move(kPinchFingerA, mouse_ - Vector2{kPanFingerSpread / 2, 0});
            Move(kPinchFingerB, mouse_ + Vector2{kPanFingerSpread / 2, 0});
        } else if (mouseDown_) {
            Move(0, mouse_);
        }
        break;
    }
    case SDL_MOUSEBUTTONDOWN: {
        if (e.button.which == SDL_TOUCH_MOUSEID)
            break;
        const bool primary = MouseButton(static_cast<float>(e.button.x), static_cast<float>(e.button.y),
                                         e.button.button, true);
        // Two fingers moving together: Shift + drag, or a drag with the right button.
        const bool shift = shift_ || (SDL_GetModState() & KMOD_SHIFT);
        if ((primary && shift) || e.button.button == SDL_BUTTON_RIGHT) {
            // A right press while the left button is held has mouseDown_ true and primary false,
            // so no pan starts. For Shift + left, MouseButton has just made both true.
            if (panning_ || mouseDown_ != primary)
                break;
            panning_ = true;
            // Only this button's release ends the pan, even if Shift is let go first.
            panButton_ = e.button.button;
            Press(kPinchFingerA, mouse_ - Vector2{kPanFingerSpread / 2, 0}, now);
            Press(kPinchFingerB, mouse_ + Vector2{kPanFingerSpread / 2, 0}, now);
        } else if (primary) {
            Press(0, mouse_, now);
        }
        break;
    }
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID)
            break;
        const bool primary = MouseButton(static_cast<float>(e.button.x), static_cast<float>(e.button.y),
                                         e.button.button, false);
        if (panning_ && e.button.button == panButton_) {
            panning_ = false;
            Release(kPinchFingerA, mouse_ - Vector2{kPanFingerSpread / 2, 0});
            Release(kPinchFingerB, mouse_ + Vector2{kPanFingerSpread / 2, 0});
        } else if (primary && fingers_.count(0)) {
            Release(0, mouse_);
            lastTapTime_ = now;
            lastTapPosition_ = mouse_;
        }
        break;
    }
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID)
            break;
        int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        if (ctrl_ || (SDL_GetModState() & KMOD_CTRL)) {
            // A trackpad's two-finger pinch arrives as Ctrl + a fractional wheel.
            float precise = e.wheel.preciseY != 0 ? e.wheel.preciseY : static_cast<float>(e.wheel.y);
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
                precise = -precise;
            // A purely horizontal wheel gives zero here, which would otherwise start a pinch or
            // keep one alive.
            if (precise != 0)
                Pinch(precise, now);
        } else {
            input_.AddScroll({static_cast<float>(e.wheel.x), static_cast<float>(notches)});
        }
        break;
    }
    case SDL_FINGERDOWN: {
        // Lifted fingers stay in fingers_ until their end is published, so their ids are not
        // reused before then.
        int id = 1;
        while (fingers_.count(id) || id == kPinchFingerA || id == kPinchFingerB)
            ++id;
        sdlFingers_[e.tfinger.fingerId] = id;
        // SDL gives finger positions as fractions of the window, while ToPixels expects window
        // units.
        Press(id, ToPixels(e.tfinger.x * windowWidth_, e.tfinger.y * windowHeight_), now);
        break;
    }
    case SDL_FINGERMOTION:
        if (auto it = sdlFingers_.find(e.tfinger.fingerId); it != sdlFingers_.end()) {
            Move(it->second, ToPixels(e.tfinger.x * windowWidth_, e.tfinger.y * windowHeight_));
        }
        break;
    case SDL_FINGERUP:
        if (auto it = sdlFingers_.find(e.tfinger.fingerId); it != sdlFingers_.end()) {
            Release(it->second, ToPixels(e.tfinger.x * windowWidth_, e.tfinger.y * windowHeight_));
            sdlFingers_.erase(it);
        }
        break;
    default:
        break;
    }
}

void SdlInputMapper::Publish(double now) {
    // Wheel notches have no release event, so a pause longer than kPinchIdle ends the pinch. A pan
    // is left out because its button release ends it. The count test comes first so that the
    // lookup can't insert a finger.
    if (!panning_ && fingers_.count(kPinchFingerA) && !fingers_[kPinchFingerA].endPending &&
        now - pinchLastNotch_ > kPinchIdle) {
        Release(kPinchFingerA, fingers_[kPinchFingerA].touch.position);
        Release(kPinchFingerB, fingers_[kPinchFingerB].touch.position);
    }
    std::vector<Touch> touches;
    for (auto it = fingers_.begin(); it != fingers_.end();) {
        Finger& f = it->second;
        Touch t = f.touch;
        t.deltaTime = static_cast<float>(now - f.lastTime);
        // A touch that began this frame shows Began even when it also moved or lifted:
        // its end is reported on the next frame so no phase is lost.
        bool began = f.touch.phase == TouchPhase::Began;
        if (began) {
            // The position already includes any movement since the press.
            t.deltaPosition = {0, 0};
        } else {
            t.phase = f.endPending ? TouchPhase::Ended : f.moved ? TouchPhase::Moved : TouchPhase::Stationary;
        }
        touches.push_back(t);
        // A tap pressed and lifted within one frame is Began in this call, then Ended and erased
        // in the next.
        if (!began && f.endPending) {
            it = fingers_.erase(it);
            continue;
        }
        // The stored phase now only marks the touch as no longer new; the phase reported next time
        // is worked out from endPending and moved.
        f.touch.phase = TouchPhase::Stationary;
        f.touch.deltaPosition = {0, 0};
        f.moved = false;
        f.lastTime = now;
        ++it;
    }
    input_.SetTouches(std::move(touches));
}
