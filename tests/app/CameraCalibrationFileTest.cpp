/*
 * Checks that camera intrinsics survive being written to the data folder and read back, that an
 * unusable file counts as no calibration, and that the program's calibration mode produces such a
 * file. The first test calls the read and write functions directly. The second renders a
 * chessboard video with known intrinsics, runs the program on it as a separate process and
 * compares what it stored with the known values.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/CameraCalibrationFile.h"
#include "platform/engine/Log.h"
#include "tests/support/OutputLines.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ar/SyntheticTargetVideo.h"

TEST(CameraCalibrationFile, StoresAndReadsBackAndIgnoresAnUnusableFile) {
    Log::SetConsoleEnabled(false);
    TempFolder data;
    // A folder without the file gives an empty result.
    EXPECT_FALSE(ReadCameraCalibration(data.Path().string()).has_value());
    CameraIntrinsics k = CameraIntrinsics::FromFieldOfView(640, 480, 70);
    // Set by hand so that reading 322.5 back shows the value was stored, not worked out again from
    // the picture size.
    k.cx = 322.5;
    std::string error;
    ASSERT_TRUE(WriteCameraCalibration(data.Path().string(), k, error)) << error;
    const auto read = ReadCameraCalibration(data.Path().string());
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->width, 640);
    EXPECT_DOUBLE_EQ(read->fx, k.fx);
    EXPECT_DOUBLE_EQ(read->cx, 322.5);

    // Replaces the good file. The unnamed stream closes at the end of the statement, so the text
    // is on disk before the next read.
    std::ofstream(data / "camera-calibration.json") << R"({"width":640,"height":480,"fx":0})";
    CapturingLogSink log;
    EXPECT_FALSE(ReadCameraCalibration(data.Path().string()).has_value());
    EXPECT_TRUE(log.Contains("Camera calibration " + (data / "camera-calibration.json") +
                             " is not usable; the field of view is assumed"));
}

// `arclass --calibrate` on a video of the board stores what the AR session starts with.
TEST(CameraCalibrationFile, TheProgramCalibratesFromACameraAndStoresIt) {
    TempFolder folder;
    const CameraIntrinsics truth = CameraIntrinsics::FromFieldOfView(640, 480, 50);
    SyntheticTargetVideo video(MakeChessboardTarget(), truth);
    // Each view held for five pictures: the program looks at every fifth.
    std::vector<SyntheticShot> shots;
    // 12 views of 5 pictures each make 60 pictures; looking at every fifth gives the 12 views
    // expected below.
    for (const SyntheticShot& s : ChessboardShots(12))
        shots.insert(shots.end(), 5, s);
    ASSERT_TRUE(WriteSyntheticVideo(folder / "board.avi", video, shots, 15));
    int code = -1;
    const std::vector<std::string> lines =
        OutputLines(std::string(ARCLASS_PROGRAM) + " --calibrate --camera " + (folder / "board.avi") +
                        " --data-dir " + (folder / "data") + " 2>&1",
                    code);
    ASSERT_EQ(code, 0) << (lines.empty() ? "" : lines.back());
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("Calibrated from 12 views"), std::string::npos) << lines.back();
    const auto stored = ReadCameraCalibration(folder / "data");
    ASSERT_TRUE(stored.has_value());
    // The focal length is estimated from pictures, so it may differ from the true one by 2
    // percent.
    EXPECT_NEAR(stored->fx, truth.fx, 0.02 * truth.fx);

    // A video that does not exist must end in exit code 1; the output itself is not looked at.
    OutputLines(std::string(ARCLASS_PROGRAM) + " --calibrate --camera " + (folder / "none.avi") + " 2>&1",
                code);
    EXPECT_EQ(code, 1);
}
