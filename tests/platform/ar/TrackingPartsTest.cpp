/*
 * Tests the small parts under the tracker with plain numbers and no pictures: the state machine
 * that turns what a frame saw into a status, the filter that smooths a value over time, and the
 * camera intrinsics. The first two carry state from call to call, so their inputs come with
 * growing times and the order of the calls is part of each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/ar/ArTypes.h"
#include "platform/ar/OneEuroFilter.h"
#include "platform/ar/TrackingStateMachine.h"

TEST(TrackingStateMachine, FollowsWhatEachFrameSaw) {
    using enum TrackingStatus;
    struct Step {
        bool posed, weak, border;
        double time;
        TrackingStatus expected;
    };
    const Step steps[] = {
        {false, false, false, 0.0, NO_POSE},
        {true, false, false, 0.1, DETECTED},
        {true, false, false, 0.2, TRACKED},
        {true, true, false, 0.3, LIMITED}, // few points
        {true, false, false, 0.4, TRACKED},
        {false, false, true, 0.5, EXTENDED_TRACKED}, // left over the edge
        {false, false, true, 1.4, EXTENDED_TRACKED},
        {true, false, false, 1.45, TRACKED}, // back before the time ran out
        {false, false, true, 1.5, EXTENDED_TRACKED},
        {false, false, true, 2.5, NO_POSE}, // a second later
        {true, true, false, 2.6, LIMITED},
        {false, false, true, 2.7, NO_POSE}, // a weak target is not carried on
        {true, false, false, 2.8, DETECTED},
        {false, false, false, 2.9, NO_POSE}, // vanished inside the picture
    };
    // Carries a lost target on for 1.0 s. The loss at 0.5 still holds at 1.4, 0.9 s later, and the
    // return at 1.45 is therefore TRACKED. The loss at 1.5 is over at 2.5, so the return at 2.8
    // starts again with DETECTED.
    TrackingStateMachine machine(1.0);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.time);
        EXPECT_EQ(machine.Observe({s.posed, s.weak, s.border}, s.time), s.expected);
    }
}

TEST(OneEuroFilter, StillsNoiseAndFollowsAMove) {
    OneEuroFilter filter(1.0, 20.0);
    std::mt19937 rng(3);
    std::normal_distribution<double> noise(0, 0.002);
    double sumIn = 0, sumOut = 0;
    double t = 0;
    for (int i = 0; i < 300; ++i) {
        t += 1.0 / 30;
        const double in = 0.5 + noise(rng);
        const double out = filter.Filter(in, t);
        // The first 31 samples are left out while the filter settles. Both sums then cover the
        // same 269 samples, so the ratio of their roots is the ratio of the RMS errors.
        if (i > 30) {
            sumIn += (in - 0.5) * (in - 0.5);
            sumOut += (out - 0.5) * (out - 0.5);
        }
    }
    EXPECT_LT(std::sqrt(sumOut), 0.4 * std::sqrt(sumIn));
    // A 10 cm move is followed within a third of a second.
    double out = 0;
    for (int i = 0; i < 10; ++i)
        out = filter.Filter(0.6, t += 1.0 / 30);
    EXPECT_NEAR(out, 0.6, 0.005);
    filter.Reset();
    // After a reset the first value passes through unchanged, with no pull from the old 0.6.
    EXPECT_EQ(filter.Filter(2.0, t += 1.0 / 30), 2.0);
}

TEST(CameraIntrinsics, ComeFromTheFieldOfView) {
    const CameraIntrinsics k = CameraIntrinsics::FromFieldOfView(640, 480, 90);
    // The angle is the horizontal one: fx = 320 / tan(45 degrees) = 320. The vertical view follows
    // from 240 / 320 = 0.75, about 73.7 degrees.
    EXPECT_NEAR(k.fx, 320, 1e-9);
    EXPECT_NEAR(k.cx, 320, 1e-9);
    EXPECT_NEAR(k.cy, 240, 1e-9);
    EXPECT_NEAR(k.VerticalFieldOfViewDegrees(), 2 * std::atan(0.75) * 180 / 3.14159265358979, 1e-6);
    const CameraIntrinsics half = k.ScaledTo(320, 240);
    EXPECT_NEAR(half.fx, 160, 1e-9);
    EXPECT_NEAR(half.cy, 120, 1e-9);
}
