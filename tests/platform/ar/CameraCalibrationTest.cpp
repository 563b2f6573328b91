/*
 * Renders a target through a camera whose intrinsics are known, writes the pictures to an AVI file
 * and plays that file back into the calibration, so that its answer can be held against the truth.
 * A first run shows a chessboard and expects numbers close to the real ones. A second run shows
 * another picture and expects a refusal that tells how many boards were found. Both recordings
 * live in one temporary folder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/ar/CameraCalibration.h"
#include "platform/ar/CameraSource.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ar/SyntheticTargetVideo.h"

// Views of the board from many angles by a camera of known intrinsics: the calibration
// finds them back.
TEST(CameraCalibration, FindsTheCameraFromAChessboardVideo) {
    const CameraIntrinsics truth = CameraIntrinsics::FromFieldOfView(640, 480, 50);
    SyntheticTargetVideo video(MakeChessboardTarget(), truth);
    const std::vector<SyntheticShot> shots = ChessboardShots(16);
    TempFolder folder;
    const std::string path = folder / "board.avi";
    ASSERT_TRUE(WriteSyntheticVideo(path, video, shots, 15));
    CameraSource source;
    std::string error;
    ASSERT_TRUE(source.Open(path, 640, 480, error)) << error;
    const CameraCalibration result =
        CameraCalibration::Run(source, 640, 480, CameraCalibration::Board{}, 100, 1, 8);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_GE(result.views, 12);
    // The 50 degree view gives fx = 320 / tan(25 degrees), about 686 pixels, so 2 % allows an
    // error of roughly 14 pixels.
    EXPECT_NEAR(result.intrinsics.fx, truth.fx, 0.02 * truth.fx);
    EXPECT_NEAR(result.intrinsics.fy, truth.fy, 0.02 * truth.fy);
    EXPECT_NEAR(result.intrinsics.cx, truth.cx, 8);
    EXPECT_NEAR(result.intrinsics.cy, truth.cy, 8);
    EXPECT_LT(result.reprojectionError, 1.0);

    // A video without the board says what it needs.
    SyntheticTargetVideo empty(MakeTestTarget("Card", 3), truth);
    const std::string other = folder / "card.avi";
    ASSERT_TRUE(WriteSyntheticVideo(other, empty, std::vector<SyntheticShot>(12), 15));
    // A fresh source, because the chessboard run has already read from the first one.
    CameraSource cardSource;
    ASSERT_TRUE(cardSource.Open(other, 640, 480, error)) << error;
    const CameraCalibration none =
        CameraCalibration::Run(cardSource, 640, 480, CameraCalibration::Board{}, 100, 1, 8);
    EXPECT_FALSE(none.ok);
    EXPECT_NE(none.error.find("found in 0 pictures"), std::string::npos) << none.error;
}
