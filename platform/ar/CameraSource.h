#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ar/ArTypes.h"

// One picture from the camera: grey for tracking, RGBA for the background, same size.
struct CameraFrame {
    int width = 0;
    int height = 0;
    GreyImage grey;
    std::vector<uint8_t> rgba;
    int index = 0; // of the picture in a video file; counts up for a camera
};

// A camera by index ("0") or a video file, through OpenCV's video capture. Pictures are
// scaled to the requested size. One thread at a time.
class CameraSource {
  public:
    CameraSource();
    ~CameraSource();
    CameraSource(const CameraSource&) = delete;
    CameraSource& operator=(const CameraSource&) = delete;

    // False, with `error` saying why, when nothing can be read from `spec`.
    bool Open(const std::string& spec, int width, int height, std::string& error);
    bool IsFile() const { return isFile_; }
    // Pictures a second of a file (0 when the file does not say); a camera's own rate.
    double FramesPerSecond() const;
    // The next picture; false at the end of a file or when the camera fails.
    bool Read(CameraFrame& frame);
    // A file starts again from its first picture.
    bool Rewind();
    // Continuous autofocus; false when the camera does not take it (files never do).
    bool SetContinuousAutofocus();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool isFile_ = false;
    int width_ = 0;
    int height_ = 0;
    int next_ = 0;
};
