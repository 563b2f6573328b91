/*
 * Checks the image tracker and the scoring of target pictures against rendered frames whose true
 * pose is known. A fixture holds one target, the video that draws it and a tracker that knows it;
 * each step moves the clock on by a thirtieth of a second, renders a shot and hands the picture to
 * the tracker. The tests then compare the returned status and pose with what was drawn. Status
 * depends on earlier frames, so the order of steps within a test matters. Pictures that make poor
 * targets must be refused with a message that gives the reason.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/ar/ImageTracker.h"
#include "platform/ar/TargetPicture.h"
#include "tests/support/ar/SyntheticTargetVideo.h"

namespace {

const CameraIntrinsics kCamera = CameraIntrinsics::FromFieldOfView(640, 480, 60);
constexpr double kWidth = 0.2;

// The largest distance between where the estimate and the truth put the target's corners.
double CornerError(const TargetPose& a, const TargetPose& b) {
    // With a width of 0.2 the corners lie at x = ±0.1 and y = ±0.075, a 4:3 rectangle around the
    // target's origin. Taking the worst corner makes an error in rotation count as well as one in
    // translation.
    double worst = 0;
    for (double cx : {-kWidth / 2, kWidth / 2}) {
        for (double cy : {-kWidth * 3 / 8, kWidth * 3 / 8}) {
            double d2 = 0;
            for (int r = 0; r < 3; ++r) {
                // Row r of the row-major 3x3 rotation times the corner, plus the translation. The
                // third column is left out because the corners lie in the target's own plane,
                // where z is 0.
                const double pa = a.rotation[r * 3] * cx + a.rotation[r * 3 + 1] * cy + a.translation[r];
                const double pb = b.rotation[r * 3] * cx + b.rotation[r * 3 + 1] * cy + b.translation[r];
                d2 += (pa - pb) * (pa - pb);
            }
            worst = std::max(worst, std::sqrt(d2));
        }
    }
    return worst;
}

// One target with its video and tracker, sharing a clock. The target must stay declared before the
// video, because members are initialised in declaration order and the video is built from it.
struct Fixture {
    ImageTarget target = MakeTestTarget("Heart", 11, kWidth);
    SyntheticTargetVideo video{target, kCamera};
    ImageTracker tracker{kCamera};
    double time = 0;

    Fixture() {
        std::string error;
        EXPECT_TRUE(tracker.AddTarget(target, error)) << error;
    }
    ImageTracker::Result Step(const SyntheticShot& shot, TargetPose* truth = nullptr) {
        // Time grows before the picture is processed, so the first frame comes at 1/30 s and no
        // two frames share a time.
        time += 1.0 / 30;
        std::vector<ImageTracker::Result> r = tracker.Process(video.Render(shot, truth), time);
        EXPECT_EQ(r.size(), 1u);
        // EXPECT_EQ lets the test go on after a wrong count, so an empty list becomes a default
        // result here instead of a read past its end.
        return r.empty() ? ImageTracker::Result{} : r.front();
    }
};

struct ShotCase {
    const char* name;
    SyntheticShot shot;
};

// Builds a shot from the defaults by applying the given changes from left to right. Without
// arguments the fold is empty and the default shot comes back, which is the "facing" case.
SyntheticShot Shot(auto&&... change) {
    SyntheticShot s;
    (change(s), ...);
    return s;
}

} // namespace

// Every kind of picture the camera may give: found on its first frame, then tracked, with
// the corners within 2 % of the target's width of the truth.
TEST(ImageTracker, FindsAndPosesTheTargetUnderEveryDisturbance) {
    const std::vector<ShotCase> cases = {
        {"facing", Shot()},
        {"near", Shot([](auto& s) { s.distance = 0.3; })},
        {"far", Shot([](auto& s) { s.distance = 0.8; })},
        {"off centre", Shot([](auto& s) { s.x = 0.08, s.y = -0.05; })},
        {"rolled", Shot([](auto& s) { s.rollDegrees = 50; })},
        {"upside down", Shot([](auto& s) { s.rollDegrees = 180; })},
        {"turned", Shot([](auto& s) { s.yawDegrees = 40; })},
        {"tilted", Shot([](auto& s) { s.pitchDegrees = -35, s.rollDegrees = 10; })},
        {"blurred", Shot([](auto& s) { s.blurSigma = 1.5; })},
        {"noisy", Shot([](auto& s) { s.noiseSigma = 10; })},
        {"a third covered", Shot([](auto& s) { s.occluded = 0.33; })},
        {"everything", Shot([](auto& s) {
             s.yawDegrees = 25, s.rollDegrees = -20, s.distance = 0.6, s.blurSigma = 1, s.noiseSigma = 6,
             s.occluded = 0.2;
         })},
    };
    for (const ShotCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tracker for each case: DETECTED is expected on the first frame, which a tracker
        // already following the target would not report.
        Fixture f;
        ImageTracker::Result first = f.Step(c.shot);
        EXPECT_EQ(first.status, TrackingStatus::DETECTED);
        TargetPose truth;
        ImageTracker::Result later;
        // Five more frames follow the detection and the last one is judged. Each pass overwrites
        // both the result and the truth, so the two compared below belong to the same frame.
        for (int i = 0; i < 5; ++i)
            later = f.Step(c.shot, &truth);
        EXPECT_EQ(later.status, TrackingStatus::TRACKED);
        ASSERT_TRUE(later.hasPose);
        EXPECT_LT(CornerError(later.pose, truth), 0.02 * kWidth);
    }
}

// A moving target is followed frame by frame and the filter does not lag it off the mark.
TEST(ImageTracker, FollowsAMovingTarget) {
    Fixture f;
    double worst = 0;
    for (int i = 0; i < 45; ++i) {
        SyntheticShot s;
        // Over the 45 frames x runs from -0.05 to 0.038 and the roll from 0 to 44 degrees, while
        // the yaw swings by up to 10 degrees either way.
        s.x = -0.05 + i * 0.002;
        s.rollDegrees = i * 1.0;
        s.yawDegrees = 10 * std::sin(i * 0.1);
        TargetPose truth;
        ImageTracker::Result r = f.Step(s, &truth);
        ASSERT_TRUE(r.hasPose) << "frame " << i;
        EXPECT_NE(r.status, TrackingStatus::NO_POSE);
        // The first six frames need a pose too, but their error is not measured, which gives the
        // filter time to settle. The limit below is 0.004, 2 % of the width of 0.2.
        if (i > 5)
            worst = std::max(worst, CornerError(r.pose, truth));
    }
    EXPECT_LT(worst, 0.02 * kWidth);
}

// The whole life of a target in one video: absent, found, covered, found again, moved
// out over the edge (extended tracked for a second), then no pose.
TEST(ImageTracker, GoesThroughTheStatesOfAVideo) {
    Fixture f;
    std::vector<TrackingStatus> seen;
    auto run = [&](int frames, const SyntheticShot& shot) {
        for (int i = 0; i < frames; ++i) {
            const TrackingStatus s = f.Step(shot).status;
            // Only changes are recorded, so a run of equal frames leaves one entry. Any extra
            // status, such as a LIMITED while the target slides out, would add an entry and fail
            // the comparison.
            if (seen.empty() || seen.back() != s)
                seen.push_back(s);
        }
    };
    SyntheticShot hidden;
    hidden.visible = false;
    SyntheticShot there;
    SyntheticShot leaving;
    leaving.x = 0.27; // half over the right edge
    run(5, hidden);
    run(10, there);
    run(3, hidden); // taken away inside the picture
    run(10, there);
    run(10, leaving);
    run(10, hidden); // gone over the edge: extended for a second
    // At 30 frames a second the ten hidden frames before this last 0.33 s, short of the one second
    // hold. These thirty bring the total to 1.33 s, past its end.
    run(30, hidden);
    using enum TrackingStatus;
    const std::vector<TrackingStatus> expected = {NO_POSE,  DETECTED, TRACKED,          NO_POSE,
                                                  DETECTED, TRACKED,  EXTENDED_TRACKED, NO_POSE};
    // Names are compared instead of enum values so that a failure prints the two sequences
    // readably.
    std::vector<std::string> names, want;
    for (TrackingStatus s : seen)
        names.push_back(TrackingStatusName(s));
    for (TrackingStatus s : expected)
        want.push_back(TrackingStatusName(s));
    EXPECT_EQ(names, want);
}

TEST(ImageTracker, RefusesPicturesWithoutFeatures) {
    ImageTracker tracker(kCamera);
    ImageTarget flat;
    flat.name = "Flat";
    flat.width = 0.2;
    flat.picture.width = 200;
    flat.picture.height = 200;
    // One grey value everywhere leaves no edge or corner to find. The width is valid, so the
    // refusal can only come from the picture.
    flat.picture.pixels.assign(200 * 200, 128);
    std::string error;
    EXPECT_FALSE(tracker.AddTarget(flat, error));
    EXPECT_NE(error.find("too few features"), std::string::npos) << error;
    // The opposite case: a picture with detail but a width of 0, without which the pose would have
    // no scale.
    ImageTarget noWidth = MakeTestTarget("NoWidth", 3, 0);
    EXPECT_FALSE(tracker.AddTarget(noWidth, error));
    EXPECT_NE(error.find("width"), std::string::npos) << error;
    // A refused target must leave nothing behind in the tracker.
    EXPECT_EQ(tracker.TargetCount(), 0u);
}

// Two targets in one tracker: each is found only where it is.
TEST(ImageTracker, TellsTargetsApart) {
    ImageTracker tracker(kCamera);
    ImageTarget heart = MakeTestTarget("Heart", 11);
    ImageTarget cell = MakeTestTarget("Cell", 29);
    std::string error;
    ASSERT_TRUE(tracker.AddTarget(heart, error));
    ASSERT_TRUE(tracker.AddTarget(cell, error));
    SyntheticTargetVideo video(cell, kCamera);
    std::vector<ImageTracker::Result> r;
    // Three frames, since a target is DETECTED before it is TRACKED.
    for (int i = 0; i < 3; ++i)
        r = tracker.Process(video.Render(SyntheticShot{}), i / 30.0);
    // Results come in the order the targets were added, and an absent target still has its entry.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].name, "Heart");
    EXPECT_EQ(r[0].status, TrackingStatus::NO_POSE);
    EXPECT_EQ(r[1].status, TrackingStatus::TRACKED);
}

TEST(TargetPicture, ScoresPicturesAndSaysWhyOneIsRefused) {
    const GreyImage generated = ToGrey(MakeTargetPicture(5, 480, 360, "Human Heart"));
    const TargetScore good = ScoreTargetPicture(generated);
    EXPECT_TRUE(good.usable) << good.message;
    EXPECT_GT(good.score, 60);

    GreyImage flat;
    flat.width = 400;
    flat.height = 300;
    flat.pixels.assign(400 * 300, 200);
    const TargetScore none = ScoreTargetPicture(flat);
    EXPECT_FALSE(none.usable);
    EXPECT_NE(none.message.find("too few features"), std::string::npos) << none.message;

    // All the detail in one corner.
    GreyImage corner = flat;
    // Every third pixel of the 480x360 picture goes into the top left 160x120 of the 400x300 flat
    // one, 16 % of its area. The last pixel read is x = 477, y = 357, inside the source. The
    // detail is enough in amount but badly spread, so the message must differ from the one for a
    // flat picture.
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x)
            corner.pixels[y * 400 + x] = generated.pixels[(y * 3) * 480 + x * 3];
    const TargetScore clustered = ScoreTargetPicture(corner);
    EXPECT_FALSE(clustered.usable);
    EXPECT_NE(clustered.message.find("clustered"), std::string::npos) << clustered.message;
    EXPECT_LT(clustered.score, good.score);
}
