/*
 * Builds SDL events by hand, feeds them to the mapper and checks what the engine's input state
 * reports one frame later. Each test follows the same path: Handle takes events with a timestamp,
 * Frame publishes them and starts an engine frame, and the assertions then read touches, mouse,
 * keys or text. Time is passed in as plain numbers, so taps and pinches can be spaced precisely
 * without waiting. Mouse gestures and real fingers come out as the same kind of touch, which is
 * why most assertions look at phases, positions and deltas.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/render/SdlInputMapper.h"

namespace {

// The mapper is fed SDL_Event structs as SDL would deliver them; no window is opened.
class SdlInputMapperTest : public ::testing::Test {
  protected:
    // The drawable is twice the window size in both directions, so a test that passes also proves
    // the scaling. Window point (100, 60) becomes x = 200 and y = 720 - 120 = 600.
    SdlInputMapperTest() { mapper.SetGeometry(640, 360, 1280, 720); }

    // Zero-initialising the event leaves `which` at 0, so the press counts as coming from an
    // ordinary mouse and not from SDL_TOUCH_MOUSEID. Coordinates are window points with y running
    // down.
    SDL_Event Button(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    SDL_Event Motion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    // Just the key symbol is filled in and the modifier field stays zero, so the Ctrl and Shift
    // gestures have to be recognised from the key events themselves.
    SDL_Event Key(Uint32 type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        return e;
    }
    SDL_Event Wheel(int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = y;
        return e;
    }
    // Finger coordinates are fractions of the window from 0 to 1, not points: (0.5, 0.25) lands at
    // (640, 540) in drawable pixels.
    SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    // Publishes, then runs the engine's start-of-frame step, as the window loop does.
    const std::vector<Touch>& Frame(double now) {
        // Publishing has to come first, because the assertions expect the events handled so far to
        // show up in the frame that BeginFrame starts. Callers that store the result with `auto`
        // get a copy, which later frames don't change.
        mapper.Publish(now);
        input.BeginFrame();
        return input.Touches();
    }
    // Members are built in declaration order: the mapper needs `input`, and `input` refers into
    // `engine`, so this order must stay.
    Engine engine{std::make_unique<FixedStepClock>(0.02)};
    Input& input = engine.GetInput();
    SdlInputMapper mapper{input};
};

TEST_F(SdlInputMapperTest, AMouseClickIsAPointerAndASingleTouchThroughItsPhases) {
    mapper.Handle(Button(SDL_MOUSEBUTTONDOWN, 100, 60), 0.0);
    auto touches = Frame(0.0);
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].fingerId, 0);
    EXPECT_EQ(touches[0].phase, TouchPhase::Began);
    // Window points are doubled into drawable pixels and y flips to the bottom-left origin.
    EXPECT_EQ(touches[0].position, (Vector2{200, 600}));
    EXPECT_EQ(input.Mouse(), (Vector2{200, 600}));
    EXPECT_TRUE(input.MouseButtonDown(0));

    EXPECT_EQ(Frame(0.02)[0].phase, TouchPhase::Stationary);

    // Ten points right and ten up become (20, 20), positive in y because the axis is flipped. The
    // expected deltaTime of 0.02 is the distance between the frames at 0.02 and 0.04, not the time
    // since the motion event.
    mapper.Handle(Motion(110, 50), 0.03);
    touches = Frame(0.04);
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].phase, TouchPhase::Moved);
    EXPECT_EQ(touches[0].deltaPosition, (Vector2{20, 20}));
    EXPECT_NEAR(touches[0].deltaTime, 0.02, 1e-6);
    EXPECT_EQ(input.MouseDelta(), (Vector2{20, 20}));

    mapper.Handle(Button(SDL_MOUSEBUTTONUP, 110, 50), 0.05);
    touches = Frame(0.06);
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(input.MouseButtonUp(0));
    // An ended touch is visible for one frame and gone in the next.
    EXPECT_TRUE(Frame(0.08).empty());
}

// Both events arrive before the first frame, yet one frame can show a touch in a single phase. The
// release therefore has to wait for the following frame, or a very quick click would be lost.
TEST_F(SdlInputMapperTest, APressAndReleaseBetweenTwoFramesShowsBothPhases) {
    mapper.Handle(Button(SDL_MOUSEBUTTONDOWN, 10, 10), 0.0);
    mapper.Handle(Button(SDL_MOUSEBUTTONUP, 10, 10), 0.001);
    EXPECT_EQ(Frame(0.02)[0].phase, TouchPhase::Began);
    EXPECT_TRUE(input.MouseButtonDown(0));
    EXPECT_EQ(Frame(0.04)[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(Frame(0.06).empty());
}

TEST_F(SdlInputMapperTest, TapCountGrowsOnlyForQuickNearbyTaps) {
    struct Step {
        double at;
        int x;
        int expectedTaps;
    };
    const Step steps[] = {
        {0.0, 100, 1}, {0.2, 102, 2}, {0.4, 104, 3}, // quick and close
        {1.0, 104, 1},                               // too late
        {1.1, 200, 1},                               // too far (200 drawable pixels away)
    };
    // The fourth tap repeats the third one's position 0.6 s later, so time alone resets the count.
    // The fifth follows after 0.1 s, so there distance alone does.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        mapper.Handle(Button(SDL_MOUSEBUTTONDOWN, s.x, 100), s.at);
        EXPECT_EQ(Frame(s.at)[0].tapCount, s.expectedTaps);
        mapper.Handle(Button(SDL_MOUSEBUTTONUP, s.x, 100), s.at + 0.05);
        // The first frame reports the release and the second drops the touch, so index 0 in the
        // next step is the new tap.
        Frame(s.at + 0.06);
        Frame(s.at + 0.07);
    }
}

TEST_F(SdlInputMapperTest, CtrlWheelPinchesWithTwoTouchesThatLiftWhenTheWheelRests) {
    // Puts the pointer at the window's centre, (640, 360) in drawable pixels, which must become
    // the midpoint of the two touches.
    mapper.Handle(Motion(320, 180), 0.0);
    mapper.Handle(Key(SDL_KEYDOWN, SDLK_LCTRL), 0.0);
    mapper.Handle(Wheel(1), 0.0);
    auto touches = Frame(0.0);
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].phase, TouchPhase::Began);
    float startDistance = Vector2::Distance(touches[0].position, touches[1].position);
    mapper.Handle(Wheel(2), 0.1);
    touches = Frame(0.1);
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].phase, TouchPhase::Moved);
    float spread = Vector2::Distance(touches[0].position, touches[1].position);
    // The first notch is already part of startDistance, so the ratio covers just the two later
    // notches: 1.1 * 1.1 = 1.21.
    EXPECT_NEAR(spread / startDistance, 1.1f * 1.1f, 1e-3);
    // Centred on the pointer.
    EXPECT_EQ((touches[0].position + touches[1].position) * 0.5f, (Vector2{640, 360}));
    // Ctrl is never released here, so the lift comes from the wheel's silence: 0.1 s after the
    // last notch the touches still rest, and by 0.4 s they have ended.
    EXPECT_EQ(Frame(0.2)[0].phase, TouchPhase::Stationary);
    touches = Frame(0.5);
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(Frame(0.52).empty());
    EXPECT_EQ(Input::MouseScrollDelta(), (Vector2{0, 0})); // the wheel pinched instead of scrolling
}

TEST_F(SdlInputMapperTest, ShiftDragAndRightDragPanWithTwoTouchesMovingTogether) {
    for (bool right : {false, true}) {
        SCOPED_TRACE(right ? "right drag" : "shift drag");
        const Uint8 button = right ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT;
        if (!right)
            mapper.Handle(Key(SDL_KEYDOWN, SDLK_LSHIFT), 0.0);
        mapper.Handle(Button(SDL_MOUSEBUTTONDOWN, 100, 100, button), 0.0);
        auto touches = Frame(0.0);
        ASSERT_EQ(touches.size(), 2u);
        mapper.Handle(Motion(110, 100), 0.01);
        touches = Frame(0.02);
        ASSERT_EQ(touches.size(), 2u);
        // Equal deltas keep the distance between the touches constant, so the gesture reads as a
        // pan and not as a pinch.
        EXPECT_EQ(touches[0].deltaPosition, (Vector2{20, 0}));
        EXPECT_EQ(touches[1].deltaPosition, (Vector2{20, 0}));
        mapper.Handle(Button(SDL_MOUSEBUTTONUP, 110, 100, button), 0.03);
        EXPECT_EQ(Frame(0.04)[0].phase, TouchPhase::Ended);
        EXPECT_TRUE(Frame(0.06).empty());
        // Shift must be up and the ended touches gone before the second pass, otherwise the right
        // drag would run with Shift still held.
        mapper.Handle(Key(SDL_KEYUP, SDLK_LSHIFT), 0.07);
        mapper.Handle(Motion(100, 100), 0.07);
        Frame(0.08);
    }
}

TEST_F(SdlInputMapperTest, ATrackpadPinchIsAFractionalCtrlWheel) {
    mapper.Handle(Key(SDL_KEYDOWN, SDLK_LCTRL), 0.0);
    SDL_Event wheel = Wheel(0);
    // The whole-notch field stays 0, so the movement must be read from preciseY. Half a notch
    // scales the starting distance by the square root of one full step.
    wheel.wheel.preciseY = 0.5f;
    mapper.Handle(wheel, 0.0);
    auto touches = Frame(0.0);
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_NEAR(Vector2::Distance(touches[0].position, touches[1].position),
                SdlInputMapper::kPinchStartDistance * std::sqrt(SdlInputMapper::kPinchStepPerNotch), 1e-2);
}

TEST_F(SdlInputMapperTest, SdlTouchesAreRealTouchesAndTheirMouseEchoIsIgnored) {
    mapper.Handle(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f), 0.0);
    mapper.Handle(Finger(SDL_FINGERDOWN, 78, 0.1f, 0.1f), 0.0);
    // The echo sits on the first finger's spot: (320, 90) in points is also (640, 540) in pixels.
    // Accepting it would add a third touch and press mouse button 0.
    SDL_Event echo = Button(SDL_MOUSEBUTTONDOWN, 320, 90);
    echo.button.which = SDL_TOUCH_MOUSEID;
    mapper.Handle(echo, 0.0);
    auto touches = Frame(0.0);
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].position, (Vector2{640, 540}));
    EXPECT_NE(touches[0].fingerId, touches[1].fingerId);
    EXPECT_FALSE(input.MouseButton(0));
    mapper.Handle(Finger(SDL_FINGERMOTION, 77, 0.5f, 0.5f), 0.01);
    mapper.Handle(Finger(SDL_FINGERUP, 78, 0.1f, 0.1f), 0.01);
    touches = Frame(0.02);
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].phase, TouchPhase::Moved);
    // Moving from 0.25 to 0.5 of the height is 180 of 720 pixels downwards, hence negative in y.
    EXPECT_EQ(touches[0].deltaPosition, (Vector2{0, -180}));
    EXPECT_EQ(touches[1].phase, TouchPhase::Ended);
    EXPECT_EQ(Frame(0.04).size(), 1u);
}

TEST_F(SdlInputMapperTest, KeysTextAndQuit) {
    const std::pair<SDL_Keycode, KeyCode> keys[] = {
        {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_AC_BACK, KeyCode::Escape},
        {SDLK_RETURN, KeyCode::Return}, {SDLK_BACKSPACE, KeyCode::Backspace},
        {SDLK_a, KeyCode::A},           {SDLK_z, KeyCode::Z},
        {SDLK_7, KeyCode::Alpha7},      {SDLK_LEFT, KeyCode::LeftArrow},
    };
    for (auto [sdl, key] : keys) {
        SCOPED_TRACE(KeyCodeName(key));
        mapper.Handle(Key(SDL_KEYDOWN, sdl), 0);
        Frame(0);
        EXPECT_TRUE(input.KeyDown(key));
        mapper.Handle(Key(SDL_KEYUP, sdl), 0);
        Frame(0);
        EXPECT_TRUE(input.KeyUp(key));
    }
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "कि");
    // Two text events within one frame must be joined in order, not overwrite each other. Without
    // Ctrl, the wheel event after them counts as scrolling.
    mapper.Handle(text, 0);
    mapper.Handle(text, 0);
    mapper.Handle(Wheel(-2), 0);
    Frame(0);
    EXPECT_EQ(Input::InputString(), "किकि");
    EXPECT_EQ(Input::MouseScrollDelta(), (Vector2{0, -2}));
    EXPECT_FALSE(mapper.QuitRequested());
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    mapper.Handle(close, 0);
    EXPECT_TRUE(mapper.QuitRequested());
}

} // namespace
