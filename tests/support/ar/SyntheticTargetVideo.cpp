/*
 * Draws camera pictures of a flat target from a shot description and gives the true pose from the
 * same rotation and translation, so a tracker's answer can be compared with it. The constructor
 * makes one background that each shot starts from; RenderBgr warps the target onto it, then blurs
 * and adds noise, and Render turns that result into grey. WriteSyntheticVideo sends shots through
 * RenderBgr into a file, and the remaining functions build targets and shots to feed in.
 */
#include "tests/support/ar/SyntheticTargetVideo.h"

#include <cmath>
#include <numbers>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include "platform/ar/TargetPicture.h"

namespace {
cv::Matx33d Rotation(const SyntheticShot& s) {
    const double d = std::numbers::pi / 180;
    const double a = s.yawDegrees * d, b = s.pitchDegrees * d, c = s.rollDegrees * d;
    const cv::Matx33d Ry(std::cos(a), 0, std::sin(a), 0, 1, 0, -std::sin(a), 0, std::cos(a));
    const cv::Matx33d Rx(1, 0, 0, 0, std::cos(b), -std::sin(b), 0, std::sin(b), std::cos(b));
    const cv::Matx33d Rz(std::cos(c), -std::sin(c), 0, std::sin(c), std::cos(c), 0, 0, 0, 1);
    // The rightmost matrix meets the point first: yaw, then pitch, then roll. RenderBgr and PoseOf
    // both use this product, which keeps picture and truth in agreement.
    return Rz * Rx * Ry;
}
} // namespace

SyntheticTargetVideo::SyntheticTargetVideo(const ImageTarget& target, const CameraIntrinsics& camera,
                                           uint32_t seed)
    : target_(target), camera_(camera), rng_(seed) {
    // Low-contrast clutter: a frame without the target still has features to reject.
    cv::Mat noise(camera.height, camera.width, CV_8UC1);
    cv::randu(noise, 60, 200);
    cv::GaussianBlur(noise, noise, cv::Size(0, 0), 6);
    cv::Mat bgr;
    cv::cvtColor(noise, bgr, cv::COLOR_GRAY2BGR);
    background_.assign(bgr.datastart, bgr.dataend);
}

TargetPose SyntheticTargetVideo::PoseOf(const SyntheticShot& s) {
    TargetPose pose;
    const cv::Matx33d R = Rotation(s);
    // Row-major: R(1, 2) lands at index 1 * 3 + 2 = 5.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            pose.rotation[r * 3 + c] = R(r, c);
    pose.translation[0] = s.x;
    pose.translation[1] = s.y;
    pose.translation[2] = s.distance;
    return pose;
}

std::vector<uint8_t> SyntheticTargetVideo::RenderBgr(const SyntheticShot& s) {
    // The inner Mat only borrows background_, so without the clone each shot would be painted over
    // the last one.
    cv::Mat frame = cv::Mat(camera_.height, camera_.width, CV_8UC3, background_.data()).clone();
    if (s.visible) {
        const GreyImage& p = target_.picture;
        cv::Mat grey(p.height, p.width, CV_8UC1, const_cast<uint8_t*>(p.pixels.data()));
        cv::Mat picture;
        cv::cvtColor(grey, picture, cv::COLOR_GRAY2BGR);
        // Target pixels -> metres on the target -> the camera picture.
        const double mpp = target_.width / p.width;
        // Moves the origin to the target's centre: with 480 pixels over 0.2 m, column 0 becomes
        // -0.1 m and column 240 becomes 0.
        const cv::Matx33d S(mpp, 0, -p.width * mpp / 2, 0, mpp, -p.height * mpp / 2, 0, 0, 1);
        const cv::Matx33d R = Rotation(s);
        // Points on the target have z = 0, so the third column of R drops out and the translation
        // takes its place.
        const cv::Matx33d Rt(R(0, 0), R(0, 1), s.x, R(1, 0), R(1, 1), s.y, R(2, 0), R(2, 1), s.distance);
        const cv::Matx33d K(camera_.fx, 0, camera_.cx, 0, camera_.fy, camera_.cy, 0, 0, 1);
        const cv::Matx33d H = K * Rt * S;
        // Warped by the same H, the mask marks the pixels the target covers; without it the black
        // surround of the warped picture would overwrite the background.
        cv::Mat mask(p.height, p.width, CV_8UC1, cv::Scalar(255));
        if (s.occluded > 0)
            cv::rectangle(picture, cv::Point(0, 0),
                          cv::Point(static_cast<int>(p.width * s.occluded), p.height),
                          cv::Scalar(90, 120, 150), cv::FILLED);
        cv::Mat warped, warpedMask;
        cv::warpPerspective(picture, warped, cv::Mat(H), frame.size(), cv::INTER_LINEAR);
        cv::warpPerspective(mask, warpedMask, cv::Mat(H), frame.size(), cv::INTER_NEAREST);
        warped.copyTo(frame, warpedMask);
    }
    // Blur comes before noise, or it would smooth the grain away.
    if (s.blurSigma > 0)
        cv::GaussianBlur(frame, frame, cv::Size(0, 0), s.blurSigma);
    if (s.noiseSigma > 0) {
        // Signed 16 bits hold negative noise and sums outside 0 to 255. The conversion back
        // saturates: 250 + 10 ends as 255 instead of wrapping to 4.
        cv::Mat noise(frame.size(), CV_16SC3);
        cv::randn(noise, 0, s.noiseSigma);
        cv::Mat wide;
        frame.convertTo(wide, CV_16SC3);
        wide += noise;
        wide.convertTo(frame, CV_8UC3);
    }
    return std::vector<uint8_t>(frame.datastart, frame.dataend);
}

GreyImage SyntheticTargetVideo::Render(const SyntheticShot& shot, TargetPose* truth) {
    std::vector<uint8_t> bgr = RenderBgr(shot);
    cv::Mat grey;
    cv::cvtColor(cv::Mat(camera_.height, camera_.width, CV_8UC3, bgr.data()), grey, cv::COLOR_BGR2GRAY);
    // The pose is filled in even when the shot's visible is false, so a caller has to look at that
    // flag itself.
    if (truth)
        *truth = PoseOf(shot);
    GreyImage out;
    out.width = grey.cols;
    out.height = grey.rows;
    out.pixels.assign(grey.datastart, grey.dataend);
    return out;
}

bool WriteSyntheticVideo(const std::string& path, SyntheticTargetVideo& video,
                         const std::vector<SyntheticShot>& shots, double fps) {
    if (shots.empty())
        return false;
    const int width = video.Camera().width;
    const int height = video.Camera().height;
    cv::VideoWriter writer(path, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), fps, cv::Size(width, height));
    if (!writer.isOpened())
        return false;
    for (const SyntheticShot& shot : shots) {
        std::vector<uint8_t> bgr = video.RenderBgr(shot);
        writer.write(cv::Mat(height, width, CV_8UC3, bgr.data()));
    }
    return true;
}

ImageTarget MakeTestTarget(const std::string& name, uint32_t seed, double width) {
    ImageTarget target;
    target.name = name;
    target.width = width;
    target.picture = ToGrey(MakeTargetPicture(seed, 480, 360, name));
    return target;
}

ImageTarget MakeChessboardTarget() {
    constexpr int kSquare = 40;
    ImageTarget board;
    board.name = "Chessboard";
    board.picture.width = 12 * kSquare;
    board.picture.height = 9 * kSquare;
    board.picture.pixels.assign(static_cast<size_t>(board.picture.width) * board.picture.height, 255);
    // The kSquare offset leaves the white margin: x = 0, y = 0 is black and lands in column 40 of
    // row 40.
    for (int y = 0; y < 7 * kSquare; ++y)
        for (int x = 0; x < 10 * kSquare; ++x)
            if ((x / kSquare + y / kSquare) % 2 == 0)
                board.picture.pixels[(y + kSquare) * board.picture.width + x + kSquare] = 0;
    // The width counts the margins too: 12 squares of 25 mm make 0.3 m.
    board.width = 12 * 0.025;
    return board;
}

std::vector<SyntheticShot> ChessboardShots(int count) {
    std::vector<SyntheticShot> shots;
    for (int i = 0; i < count; ++i) {
        SyntheticShot s;
        s.distance = 0.6 + 0.1 * std::sin(i);
        s.yawDegrees = 30 * std::sin(i * 0.7);
        s.pitchDegrees = 25 * std::cos(i * 0.9);
        s.rollDegrees = 10 * i;
        s.noiseSigma = 2;
        shots.push_back(s);
    }
    return shots;
}
