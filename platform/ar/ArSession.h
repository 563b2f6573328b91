#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ar/ArCamera.h"
#include "platform/ar/ArTypes.h"
#include "platform/ar/ImageTracker.h"
#include "platform/engine/Engine.h"

class CameraSource;
class Scene;

// The AR layer of one run: while the active scene holds image targets it reads the camera
// (or a video file) and tracks the targets on a thread of its own, always on the newest
// picture; at the start of each frame it hands the latest result to the scene: the
// targets' status, the main camera placed so that the first target seen stays where the
// scene put it, the camera's field of view, and the picture for the background.
// A video file plays every picture in order at its own rate on the engine's clock.
class ArSession : public FrameService, public ArCamera {
  public:
    struct Options {
        std::string camera = "0"; // a camera index or a video file
        int width = 640;
        int height = 480;
        double horizontalFieldOfView = 60; // degrees, without a calibration
        std::optional<CameraIntrinsics> calibration;
    };
    explicit ArSession(Options options);
    ~ArSession() override;
    ArSession(const ArSession&) = delete;
    ArSession& operator=(const ArSession&) = delete;

    // ArCamera
    void LoadTargets(std::vector<ImageTarget> targets) override;
    int RegisterStartedCallback(std::function<void()> callback) override;
    void UnregisterStartedCallback(int handle) override;
    bool SetFocusMode(FocusMode mode) override;
    std::string CameraError() const override { return cameraError_; }

    bool IsStarted() const { return started_; }

    const CameraIntrinsics& Intrinsics() const { return intrinsics_; }
    // The latest picture; null before the first.
    std::shared_ptr<const CameraPicture> Picture() const override { return picture_; }

    void BeginFrame() override;

  private:
    struct Published {
        std::shared_ptr<CameraPicture> picture;
        std::vector<ImageTracker::Result> results;
        uint64_t serial = 0;
    };

    void Open();
    void Close();
    void Run();
    void Apply(Scene& scene, const std::vector<ImageTracker::Result>& results);

    Options options_;
    CameraIntrinsics intrinsics_;
    std::vector<ImageTarget> targetList_; // main thread's copy, for naming
    std::unique_ptr<CameraSource> source_;
    std::thread worker_;
    bool running_ = false;
    bool started_ = false;
    std::string cameraError_;
    std::shared_ptr<const CameraPicture> picture_;
    uint64_t appliedSerial_ = 0;
    std::vector<std::pair<int, std::function<void()>>> startedCallbacks_;
    std::vector<int> calledCallbacks_;
    int nextHandle_ = 1;
    double mediaTime_ = 0;
    std::string worldCenter_; // the target that stays in place

    // Shared with the worker.
    std::mutex mutex_;
    std::mutex cameraMutex_;       // the capture, between reading and setting focus
    std::condition_variable wake_; // the worker: media time moved, or stop
    std::condition_variable done_; // the main thread: a file's due pictures are tracked
    bool stop_ = false;
    bool workerEnded_ = false;
    double nextPictureTime_ = -1; // of a file's next picture, read and waiting; -1 while tracking
    double sharedMediaTime_ = 0;
    std::optional<std::vector<ImageTarget>> pendingTargets_;
    Published published_;
};
