/*
 * Finds a camera's focal lengths and principal point from views of a chessboard. Run collects the
 * board's corners from an opened source, pairs them with their places on the flat board, and lets
 * OpenCV solve for the camera. Too few views or an unusable solution leave ok false and fill in
 * error.
 */
#include "platform/ar/CameraCalibration.h"

#include <vector>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/ar/CameraSource.h"

namespace {
// Views kept for the solve: more add time and no accuracy.
constexpr int kMostViews = 25;
} // namespace

CameraCalibration CameraCalibration::Run(CameraSource& source, int width, int height, const Board& board,
                                         int maxPictures, int step, int minViews) {
    CameraCalibration result;
    const cv::Size pattern(board.innerColumns, board.innerRows);
    std::vector<cv::Point3f> corners3d;
    // Row by row, the order in which OpenCV reports the corners found. With squares of 0.025 m,
    // row 1, column 2 lies at (0.05, 0.025, 0).
    for (int r = 0; r < board.innerRows; ++r)
        for (int c = 0; c < board.innerColumns; ++c)
            corners3d.emplace_back(static_cast<float>(c * board.squareSize),
                                   static_cast<float>(r * board.squareSize), 0.0f);
    std::vector<std::vector<cv::Point3f>> objectPoints;
    std::vector<std::vector<cv::Point2f>> imagePoints;
    CameraFrame frame;
    for (int i = 0; i < maxPictures && static_cast<int>(imagePoints.size()) < kMostViews; ++i) {
        if (!source.Read(frame))
            break;
        // Skipped pictures are still read and count towards maxPictures: 600 pictures at a step of
        // 5 give at most 120 searches.
        if (i % step != 0)
            continue;
        // Shares the frame's pixels, so it is good only until the next Read.
        cv::Mat grey(frame.height, frame.width, CV_8UC1, frame.grey.pixels.data());
        std::vector<cv::Point2f> found;
        if (!cv::findChessboardCorners(grey, pattern, found,
                                       cv::CALIB_CB_ADAPTIVE_THRESH | cv::CALIB_CB_FAST_CHECK))
            continue;
        // Refines each corner to a fraction of a pixel, stopping after 30 rounds or once it moves
        // less than 0.01.
        cv::cornerSubPix(grey, found, cv::Size(11, 11), cv::Size(-1, -1),
                         cv::TermCriteria(cv::TermCriteria::EPS | cv::TermCriteria::COUNT, 30, 0.01));
        imagePoints.push_back(found);
        // The solver needs one set of board points for each set of picture points, in the same
        // order.
        objectPoints.push_back(corners3d);
    }
    result.views = static_cast<int>(imagePoints.size());
    if (result.views < minViews) {
        result.error = "the chessboard (" + std::to_string(board.innerColumns) + " x " +
                       std::to_string(board.innerRows) + " inner corners) was found in " +
                       std::to_string(result.views) + " pictures; at least " + std::to_string(minViews) +
                       " are needed, from different angles";
        return result;
    }
    // The tracker's camera has no lens distortion: only the pinhole is solved for.
    cv::Mat K = cv::Mat::eye(3, 3, CV_64F), distortion;
    std::vector<cv::Mat> rvecs, tvecs;
    // Distortion stays at zero. The aspect ratio is taken from K, which starts as the identity, so
    // fx and fy come out equal.
    const int flags = cv::CALIB_ZERO_TANGENT_DIST | cv::CALIB_FIX_K1 | cv::CALIB_FIX_K2 | cv::CALIB_FIX_K3 |
                      cv::CALIB_FIX_ASPECT_RATIO;
    result.reprojectionError = cv::calibrateCamera(objectPoints, imagePoints, cv::Size(width, height), K,
                                                   distortion, rvecs, tvecs, flags);
    result.intrinsics.width = width;
    result.intrinsics.height = height;
    result.intrinsics.fx = K.at<double>(0, 0);
    result.intrinsics.fy = K.at<double>(1, 1);
    result.intrinsics.cx = K.at<double>(0, 2);
    result.intrinsics.cy = K.at<double>(1, 2);
    // Also false for a focal length that is not a number.
    result.ok = result.intrinsics.fx > 0 && result.intrinsics.fy > 0;
    if (!result.ok)
        result.error = "the calibration did not converge";
    return result;
}
