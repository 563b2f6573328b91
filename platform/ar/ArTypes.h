#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A pinhole camera without lens distortion, in pixels.
struct CameraIntrinsics {
    int width = 640;
    int height = 480;
    double fx = 0;
    double fy = 0;
    double cx = 0;
    double cy = 0;

    // Square pixels, principal point at the centre; the horizontal field of view in degrees.
    static CameraIntrinsics FromFieldOfView(int width, int height, double horizontalDegrees);
    double VerticalFieldOfViewDegrees() const;
    // The same camera at another picture size (calibrated at one size, used at another).
    CameraIntrinsics ScaledTo(int width, int height) const;
};

// A target's placement in the camera's frame (x right, y down, z forward, metres). The
// target's own frame has its origin at the picture's centre, x to the picture's right,
// y down the picture, z into it.
struct TargetPose {
    double rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}; // row major
    double translation[3] = {0, 0, 0};
};

// One channel, 8 bits, rows packed.
struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// A picture the tracker looks for and its printed width.
struct ImageTarget {
    std::string name;
    double width = 0; // metres
    GreyImage picture;
};

// The camera picture last shown, RGBA rows from the top.
struct CameraPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    uint64_t serial = 0; // changes with every new picture
};
