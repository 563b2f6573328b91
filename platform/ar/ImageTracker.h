#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ar/ArTypes.h"
#include "platform/ar/TrackingStatus.h"

// Finds image targets in camera pictures and follows them from frame to frame: features
// (ORB) matched with a ratio test and a RANSAC homography find a target, pyramidal
// optical flow follows its points, and a full search runs again when too few survive.
// The pose comes from IPPE refined by Levenberg-Marquardt and is smoothed by a one-euro
// filter. One thread at a time; OpenCV stays inside the .cpp.
class ImageTracker {
  public:
    struct Settings {
        int frameFeatures = 1000;
        double ratio = 0.8;   // nearest / second nearest descriptor distance
        int minInliers = 15;  // homography inliers for a detection
        int weakInliers = 30; // fewer tracked points: limited
        int maxTrackPoints = 200;
        double extendedSeconds = 1.0;
        double filterMinCutoff = 1.0; // hertz
        double filterBeta = 60.0;
    };

    struct Result {
        std::string name;
        TrackingStatus status = TrackingStatus::NO_POSE;
        bool hasPose = false; // false while no pose and extended tracked
        TargetPose pose;      // filtered
        int points = 0;       // inliers behind the pose
    };

    explicit ImageTracker(const CameraIntrinsics& camera);
    ImageTracker(const CameraIntrinsics& camera, const Settings& settings);
    ~ImageTracker();
    ImageTracker(const ImageTracker&) = delete;
    ImageTracker& operator=(const ImageTracker&) = delete;

    // False, with `error` saying why, for a picture with too few features to be found.
    bool AddTarget(const ImageTarget& target, std::string& error);
    void ClearTargets();
    size_t TargetCount() const;

    // One camera picture of the intrinsics' size, taken at `time` (seconds); one result per
    // target in the order they were added.
    std::vector<Result> Process(const GreyImage& frame, double time);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
