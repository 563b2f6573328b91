/*
 * Converts between fields of view and focal lengths in pixels, and carries intrinsics to another
 * picture size.
 */
#include "platform/ar/ArTypes.h"

#include <cmath>
#include <numbers>

CameraIntrinsics CameraIntrinsics::FromFieldOfView(int width, int height, double horizontalDegrees) {
    CameraIntrinsics k;
    k.width = width;
    k.height = height;
    // Dividing by 360 halves the angle and turns it into radians: 640 pixels at 60 degrees give
    // 320 / tan(30°), about 554.
    k.fx = (width / 2.0) / std::tan(horizontalDegrees * std::numbers::pi / 360.0);
    k.fy = k.fx;
    k.cx = width / 2.0;
    k.cy = height / 2.0;
    return k;
}

double CameraIntrinsics::VerticalFieldOfViewDegrees() const {
    // With that focal length, 480 rows span about 46.8 degrees.
    return 2 * std::atan((height / 2.0) / fy) * 180.0 / std::numbers::pi;
}

CameraIntrinsics CameraIntrinsics::ScaledTo(int newWidth, int newHeight) const {
    CameraIntrinsics k = *this;
    const double sx = static_cast<double>(newWidth) / width;
    const double sy = static_cast<double>(newHeight) / height;
    k.width = newWidth;
    k.height = newHeight;
    k.fx *= sx;
    k.cx *= sx;
    k.fy *= sy;
    k.cy *= sy;
    return k;
}
