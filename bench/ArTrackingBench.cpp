// Image-target tracking on one core at 640 x 480: the time of a frame while the target is
// followed, of a frame that searches the whole picture (first detection, or no target),
// the time until the first pose, and the jitter of the pose on a still, noisy target.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <opencv2/core.hpp>

#include "platform/ar/ImageTracker.h"
#include "tests/support/ar/SyntheticTargetVideo.h"

namespace {

const CameraIntrinsics kCamera = CameraIntrinsics::FromFieldOfView(640, 480, 60);

struct Clip {
    ImageTarget target = MakeTestTarget("Heart", 11, 0.2);
    std::vector<GreyImage> frames;
    std::vector<TargetPose> truth;

    // `visible` false: another card is in view, so the search finds features but no target.
    explicit Clip(bool visible, int count = 60) {
        cv::setNumThreads(1);
        SyntheticTargetVideo video(visible ? target : MakeTestTarget("Other", 99, 0.2), kCamera);
        for (int i = 0; i < count; ++i) {
            SyntheticShot s;
            s.x = 0.03 * std::sin(i * 0.1);
            s.yawDegrees = 20 * std::sin(i * 0.07);
            s.rollDegrees = i * 0.5;
            s.noiseSigma = 4;
            TargetPose pose;
            frames.push_back(video.Render(s, &pose));
            truth.push_back(pose);
        }
    }
};

void FollowingAMovingTarget(benchmark::State& state) {
    static const Clip clip(true);
    ImageTracker tracker(kCamera);
    std::string error;
    tracker.AddTarget(clip.target, error);
    double t = 0;
    tracker.Process(clip.frames[0], t);
    size_t i = 1;
    for (auto _ : state) {
        t += 1.0 / 30;
        benchmark::DoNotOptimize(tracker.Process(clip.frames[i], t));
        i = i + 1 < clip.frames.size() ? i + 1 : 1;
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(FollowingAMovingTarget)->Unit(benchmark::kMillisecond);

// Every frame a full search: the cost while another picture, not the target, is in view.
void SearchingAPictureWithoutTheTarget(benchmark::State& state) {
    static const Clip clip(false, 10);
    ImageTracker tracker(kCamera);
    std::string error;
    tracker.AddTarget(clip.target, error);
    double t = 0;
    size_t i = 0;
    for (auto _ : state) {
        t += 1.0 / 30;
        benchmark::DoNotOptimize(tracker.Process(clip.frames[i], t));
        i = (i + 1) % clip.frames.size();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(SearchingAPictureWithoutTheTarget)->Unit(benchmark::kMillisecond);

// From a fresh tracker to the first pose: the frames it takes and the time they cost.
void TimeToFirstDetection(benchmark::State& state) {
    static const Clip clip(true, 5);
    int frames = 0;
    for (auto _ : state) {
        ImageTracker tracker(kCamera);
        std::string error;
        tracker.AddTarget(clip.target, error);
        frames = 0;
        for (const GreyImage& frame : clip.frames) {
            ++frames;
            if (tracker.Process(frame, frames / 30.0)[0].hasPose)
                break;
        }
    }
    state.counters["frames"] = frames;
}
BENCHMARK(TimeToFirstDetection)->Unit(benchmark::kMillisecond);

// A still target with camera noise: how far the model's corners wander, in millimetres.
void JitterOnAStillTarget(benchmark::State& state) {
    cv::setNumThreads(1);
    ImageTarget target = MakeTestTarget("Heart", 11, 0.2);
    SyntheticTargetVideo video(target, kCamera, 5);
    SyntheticShot still;
    still.distance = 0.5;
    still.yawDegrees = 15;
    still.noiseSigma = 6;
    std::vector<GreyImage> frames;
    for (int i = 0; i < 90; ++i)
        frames.push_back(video.Render(still));
    double spread = 0, worst = 0;
    for (auto _ : state) {
        ImageTracker tracker(kCamera);
        std::string error;
        tracker.AddTarget(target, error);
        std::vector<double> xs, ys, zs;
        for (size_t i = 0; i < frames.size(); ++i) {
            ImageTracker::Result r = tracker.Process(frames[i], i / 30.0)[0];
            if (i < 15 || !r.hasPose)
                continue; // the filter settles
            // The target's right edge centre, where jitter shows most.
            xs.push_back(r.pose.rotation[0] * 0.1 + r.pose.translation[0]);
            ys.push_back(r.pose.rotation[3] * 0.1 + r.pose.translation[1]);
            zs.push_back(r.pose.rotation[6] * 0.1 + r.pose.translation[2]);
        }
        auto deviation = [](const std::vector<double>& v) {
            double mean = 0;
            for (double x : v)
                mean += x;
            mean /= v.size();
            double sq = 0, far = 0;
            for (double x : v) {
                sq += (x - mean) * (x - mean);
                far = std::max(far, std::fabs(x - mean));
            }
            return std::pair{std::sqrt(sq / v.size()), far};
        };
        auto [sx, fx] = deviation(xs);
        auto [sy, fy] = deviation(ys);
        auto [sz, fz] = deviation(zs);
        spread = std::sqrt(sx * sx + sy * sy + sz * sz) * 1000;
        worst = std::max({fx, fy, fz}) * 1000;
    }
    state.counters["rms_mm"] = spread;
    state.counters["max_mm"] = worst;
}
BENCHMARK(JitterOnAStillTarget)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
