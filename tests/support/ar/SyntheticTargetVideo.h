#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/ar/ArTypes.h"

// Camera pictures of a flat target under known poses, for the tracker's tests, the
// benchmark and the end-to-end video: the picture warped by the homography of the pose
// over a cluttered background, with blur, noise and a covering patch as asked.
struct SyntheticShot {
    bool visible = true;
    double yawDegrees = 0;   // about the camera's y axis
    double pitchDegrees = 0; // about its x axis
    double rollDegrees = 0;  // about the viewing axis
    double x = 0, y = 0;     // metres, camera frame (y down)
    double distance = 0.5;   // metres
    double blurSigma = 0;    // pixels
    double noiseSigma = 0;   // grey levels
    double occluded = 0;     // share of the target's width covered from its left edge
};

class SyntheticTargetVideo {
  public:
    SyntheticTargetVideo(const ImageTarget& target, const CameraIntrinsics& camera, uint32_t seed = 7);

    // The picture as grey, and the true pose of the target in it.
    GreyImage Render(const SyntheticShot& shot, TargetPose* truth = nullptr);
    // The same as BGR rows, for writing a video file.
    std::vector<uint8_t> RenderBgr(const SyntheticShot& shot);

    static TargetPose PoseOf(const SyntheticShot& shot);
    const CameraIntrinsics& Camera() const { return camera_; }

  private:
    ImageTarget target_;
    CameraIntrinsics camera_;
    std::vector<uint8_t> background_;
    std::mt19937 rng_;
};

// The synthetic set as a video file (MJPEG in AVI); false when it cannot be written.
bool WriteSyntheticVideo(const std::string& path, SyntheticTargetVideo& video,
                         const std::vector<SyntheticShot>& shots, double fps);

// A test target: a generated picture of the given seed and printed width.
ImageTarget MakeTestTarget(const std::string& name, uint32_t seed, double width = 0.2);

// A 10 x 7 chessboard of 25 mm squares with a one-square white margin (9 x 6 inner corners).
ImageTarget MakeChessboardTarget();
// Views of a board from many angles, for calibrating.
std::vector<SyntheticShot> ChessboardShots(int count);
