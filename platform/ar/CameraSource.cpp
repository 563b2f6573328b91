/*
 * Reads a camera or a video file through OpenCV and hands out each picture as grey and RGBA at one
 * fixed size. Open chooses between the two and must succeed before Read; Rewind works for files
 * only, autofocus for cameras only. The capture and its working pictures are kept between reads.
 */
#include "platform/ar/CameraSource.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

struct CameraSource::Impl {
    cv::VideoCapture capture;
    cv::Mat picture;
    cv::Mat scaled;
    cv::Mat grey;
    cv::Mat rgba;
};

CameraSource::CameraSource() : impl_(std::make_unique<Impl>()) {}

CameraSource::~CameraSource() = default;

bool CameraSource::Open(const std::string& spec, int width, int height, std::string& error) {
    width_ = width;
    height_ = height;
    next_ = 0;
    // Digits alone mean a camera: "0" is one, while "clip2.mp4" and an empty text are taken as
    // files.
    const bool index = !spec.empty() && std::all_of(spec.begin(), spec.end(),
                                                    [](unsigned char c) { return std::isdigit(c) != 0; });
    isFile_ = !index;
    if (index) {
        impl_->capture.open(std::stoi(spec), cv::CAP_ANY);
        if (impl_->capture.isOpened()) {
            impl_->capture.set(cv::CAP_PROP_FRAME_WIDTH, width);
            impl_->capture.set(cv::CAP_PROP_FRAME_HEIGHT, height);
            // The tracker wants the newest picture, not one queued while it was busy.
            impl_->capture.set(cv::CAP_PROP_BUFFERSIZE, 1);
        }
    } else {
        std::error_code ec;
        // With an error code given, a path that cannot be examined yields false and does not
        // throw.
        if (!std::filesystem::is_regular_file(spec, ec)) {
            error = "no camera or video file \"" + spec + "\"";
            return false;
        }
        impl_->capture.open(spec, cv::CAP_ANY);
    }
    if (!impl_->capture.isOpened()) {
        error = index ? "camera " + spec + " cannot be opened" : "video file \"" + spec + "\" cannot be read";
        return false;
    }
    return true;
}

double CameraSource::FramesPerSecond() const {
    return impl_->capture.get(cv::CAP_PROP_FPS);
}

bool CameraSource::Read(CameraFrame& frame) {
    Impl& I = *impl_;
    if (!I.capture.read(I.picture) || I.picture.empty())
        return false;
    // A camera may not take the size asked for. Width and height are scaled separately: 1280 x 720
    // to 640 x 480 halves the width and takes two thirds of the height.
    if (I.picture.cols != width_ || I.picture.rows != height_)
        cv::resize(I.picture, I.scaled, cv::Size(width_, height_), 0, 0, cv::INTER_AREA);
    else
        I.scaled = I.picture;
    // A one-channel picture is already grey; the others arrive in OpenCV's blue, green, red order.
    if (I.scaled.channels() == 1) {
        I.grey = I.scaled;
        cv::cvtColor(I.scaled, I.rgba, cv::COLOR_GRAY2RGBA);
    } else {
        cv::cvtColor(I.scaled, I.grey, cv::COLOR_BGR2GRAY);
        cv::cvtColor(I.scaled, I.rgba, cv::COLOR_BGR2RGBA);
    }
    frame.width = width_;
    frame.height = height_;
    frame.grey.width = width_;
    frame.grey.height = height_;
    // Copied out because the next Read reuses these buffers.
    frame.grey.pixels.assign(I.grey.data, I.grey.data + static_cast<size_t>(width_) * height_);
    frame.rgba.assign(I.rgba.data, I.rgba.data + static_cast<size_t>(width_) * height_ * 4);
    frame.index = next_++;
    return true;
}

bool CameraSource::Rewind() {
    if (!isFile_)
        return false;
    // The next picture gets index 0 again, by which ArSession::Run knows the file has started
    // over.
    next_ = 0;
    return impl_->capture.set(cv::CAP_PROP_POS_FRAMES, 0);
}

bool CameraSource::SetContinuousAutofocus() {
    if (isFile_ || !impl_->capture.isOpened())
        return false;
    return impl_->capture.set(cv::CAP_PROP_AUTOFOCUS, 1);
}
