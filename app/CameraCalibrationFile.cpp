/*
 * Keeps one camera's intrinsics as a small JSON object in the data folder and runs the
 * command-line calibration that produces them. Reader and writer share one path helper and the
 * same six keys, so a key renamed on one side only would come back as its fallback of 0. A
 * calibration run opens the camera, gathers views, stores the result and turns a failure at any of
 * these steps into exit code 1.
 */
#include "app/CameraCalibrationFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/AppOptions.h"
#include "platform/ar/CameraCalibration.h"
#include "platform/ar/CameraSource.h"
#include "platform/engine/Log.h"
#include "platform/json/JsonNode.h"
#include "platform/json/JsonWriter.h"

namespace {
std::string FileOf(const std::string& dataDir) {
    return dataDir + "/camera-calibration.json";
}
} // namespace

std::optional<CameraIntrinsics> ReadCameraCalibration(const std::string& dataDir) {
    std::ifstream in(FileOf(dataDir), std::ios::binary);
    // A file that does not open gives no value and no warning, unlike one that opens but holds
    // unusable numbers.
    if (!in)
        return std::nullopt;
    const JsonNode json = JsonNode::Parse(std::string(std::istreambuf_iterator<char>(in), {}));
    CameraIntrinsics k;
    k.width = json["width"].AsInt(0);
    k.height = json["height"].AsInt(0);
    k.fx = json["fx"].AsDouble(0);
    k.fy = json["fy"].AsDouble(0);
    k.cx = json["cx"].AsDouble(0);
    k.cy = json["cy"].AsDouble(0);
    // The negated form also rejects NaN, for which fx <= 0 would be false. The principal point is
    // not checked, so cx and cy may be 0.
    if (k.width <= 0 || k.height <= 0 || !(k.fx > 0) || !(k.fy > 0)) {
        Log::Warning("Camera calibration " + FileOf(dataDir) +
                     " is not usable; the field of view is assumed");
        return std::nullopt;
    }
    return k;
}

bool WriteCameraCalibration(const std::string& dataDir, const CameraIntrinsics& k, std::string& error) {
    std::error_code ec;
    // The result is not looked at here: if the folder is still absent, opening the part file fails
    // and that is reported.
    std::filesystem::create_directories(dataDir, ec);
    const std::string text = JsonWriter::Object()
                                 .Set("width", k.width)
                                 .Set("height", k.height)
                                 .Set("fx", k.fx)
                                 .Set("fy", k.fy)
                                 .Set("cx", k.cx)
                                 .Set("cy", k.cy)
                                 .Dump();
    // Written beside, then moved over: a cut write never leaves half a calibration.
    const std::string part = FileOf(dataDir) + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << text << '\n';
        if (!out) {
            error = "cannot write " + part;
            return false;
        }
    }
    // The block above ends the stream's life first, because closing it hands its buffered text to
    // the file before the move.
    std::filesystem::rename(part, FileOf(dataDir), ec);
    if (ec) {
        error = "cannot write " + FileOf(dataDir) + ": " + ec.message();
        return false;
    }
    return true;
}

int RunCameraCalibration(const AppOptions& options, const std::string& camera) {
    CameraSource source;
    std::string error;
    constexpr int kWidth = 640, kHeight = 480;
    if (!source.Open(camera, kWidth, kHeight, error)) {
        std::fprintf(stderr, "arclass: %s\n", error.c_str());
        return 1;
    }
    std::printf("Hold a printed chessboard of 10 x 7 squares (25 mm) in front of camera %s and turn it "
                "slowly to different angles.\n",
                camera.c_str());
    // The run below takes a while, and buffered output could otherwise hide the instructions until
    // it is over.
    std::fflush(stdout);
    const CameraCalibration result =
        CameraCalibration::Run(source, kWidth, kHeight, CameraCalibration::Board{});
    if (!result.ok) {
        std::fprintf(stderr, "arclass: calibration failed: %s\n", result.error.c_str());
        return 1;
    }
    if (!WriteCameraCalibration(options.dataDir, result.intrinsics, error)) {
        std::fprintf(stderr, "arclass: %s\n", error.c_str());
        return 1;
    }
    std::printf("Calibrated from %d views: fx %.1f fy %.1f cx %.1f cy %.1f (error %.2f px), stored in %s\n",
                result.views, result.intrinsics.fx, result.intrinsics.fy, result.intrinsics.cx,
                result.intrinsics.cy, result.reprojectionError, FileOf(options.dataDir).c_str());
    return 0;
}
