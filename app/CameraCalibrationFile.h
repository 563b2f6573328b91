#pragma once

#include <optional>
#include <string>

#include "platform/ar/ArTypes.h"

struct AppOptions;

// The AR camera's calibration in the user's data folder ("camera-calibration.json"), written
// by `arclass --calibrate` and read at every start.
std::optional<CameraIntrinsics> ReadCameraCalibration(const std::string& dataDir);
bool WriteCameraCalibration(const std::string& dataDir, const CameraIntrinsics& intrinsics,
                            std::string& error);

// `arclass --calibrate`: reads the camera until a printed 9 x 6 chessboard (inner corners,
// 25 mm squares) was seen from enough angles, then stores the result. The exit code.
int RunCameraCalibration(const AppOptions& options, const std::string& camera);
