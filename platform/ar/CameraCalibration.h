#pragma once

#include <string>

#include "platform/ar/ArTypes.h"

class CameraSource;

// The camera's own intrinsics from pictures of a printed chessboard, in place of the ones
// assumed from a field of view.
struct CameraCalibration {
    struct Board {
        int innerColumns = 9; // inner corners along a row
        int innerRows = 6;
        double squareSize = 0.025; // metres
    };

    bool ok = false;
    CameraIntrinsics intrinsics;
    double reprojectionError = 0; // pixels, root mean square
    int views = 0;                // pictures the board was found in
    std::string error;

    // Reads up to `maxPictures` pictures of `width` x `height` from the source and looks for the
    // board in every `step`-th; needs the board in at least `minViews` of them.
    static CameraCalibration Run(CameraSource& source, int width, int height, const Board& board,
                                 int maxPictures = 600, int step = 5, int minViews = 8);
};
