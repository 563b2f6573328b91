/*
 * Carries camera pictures from a worker thread to the scene. On the main thread, BeginFrame opens
 * the source once the active scene holds image targets and closes it when none remain; on the
 * worker, Run reads, tracks and publishes a result that the next one replaces. They meet in the
 * fields under mutex_: wake_ tells the worker that media time moved or that it must stop, done_
 * tells the main thread how far a file has come. Apply changes scene objects on the main thread,
 * before the started callbacks run.
 */
#include "platform/ar/ArSession.h"

#include <algorithm>
#include <chrono>

#include "platform/ar/CameraSource.h"
#include "platform/ar/ImageTargetBehaviour.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/components/Camera.h"

namespace {
// Not owned: a session that is still current clears it in its destructor, so Current does not hand
// out a dead one.
ArCamera* s_current = nullptr;

// The tracker's pose (right-handed camera frame, y down; picture z into it) as the engine's
// left-handed placement of a target object in its camera's frame: x to the picture's right,
// y out of the picture towards the viewer, z to the picture's top; `scale` scene units a metre.
void ToEngine(const TargetPose& pose, double scale, Vector3& position, Quaternion& rotation) {
    const double* R = pose.rotation;
    auto column = [R](double x, double y, double z) {
        // R * v in the camera frame, then y flipped to point up.
        return Vector3{static_cast<float>(R[0] * x + R[1] * y + R[2] * z),
                       static_cast<float>(-(R[3] * x + R[4] * y + R[5] * z)),
                       static_cast<float>(R[6] * x + R[7] * y + R[8] * z)};
    };
    // The engine's x, y and z axes written in the picture's own frame. With an identity pose, y
    // becomes (0, 0, -1), back towards the camera, and z becomes (0, 1, 0), up.
    rotation = Quaternion::FromBasis(column(1, 0, 0), column(0, 0, -1), column(0, -1, 0));
    // At 5 scene units a metre, a target 0.1 m below the axis and 0.4 m ahead lands at (0, -0.5,
    // 2).
    position = Vector3{static_cast<float>(pose.translation[0] * scale),
                       static_cast<float>(-pose.translation[1] * scale),
                       static_cast<float>(pose.translation[2] * scale)};
}
} // namespace

ArSession::ArSession(Options options) : options_(std::move(options)) {
    // CameraSource resizes its pictures to the size in the options, so a calibration made at
    // another size has to be scaled to match them.
    intrinsics_ = options_.calibration ? options_.calibration->ScaledTo(options_.width, options_.height)
                                       : CameraIntrinsics::FromFieldOfView(options_.width, options_.height,
                                                                           options_.horizontalFieldOfView);
}

ArSession::~ArSession() {
    // The worker uses this object's members, and destroying a thread that is still joinable ends
    // the program.
    Close();
    if (s_current == this)
        s_current = nullptr;
}

ArCamera* ArCamera::Current() {
    return s_current;
}

void ArCamera::SetCurrent(ArCamera* camera) {
    s_current = camera;
}

void ArSession::LoadTargets(std::vector<ImageTarget> targets) {
    // Copied before the move below: the main thread keeps this list for names and widths, while
    // the worker takes the pending one.
    targetList_ = targets;
    worldCenter_.clear();
    std::lock_guard lock(mutex_);
    // A second call before the worker looks replaces the first; with no worker running, the list
    // waits for Open.
    pendingTargets_ = std::move(targets);
}

int ArSession::RegisterStartedCallback(std::function<void()> callback) {
    startedCallbacks_.emplace_back(nextHandle_, std::move(callback));
    return nextHandle_++;
}

void ArSession::UnregisterStartedCallback(int handle) {
    std::erase_if(startedCallbacks_, [handle](const auto& entry) { return entry.first == handle; });
    // The handle leaves both lists. Handles only count up, so a later callback cannot be taken for
    // one already called.
    std::erase(calledCallbacks_, handle);
}

bool ArSession::SetFocusMode(FocusMode) {
    if (!source_)
        return false;
    // Waits for a read in progress, since the capture takes one thread at a time.
    std::lock_guard lock(cameraMutex_);
    return source_->SetContinuousAutofocus();
}

void ArSession::Open() {
    // Set before the attempt, so a camera that fails to open is not tried again every frame; the
    // next try comes after the targets have left the scene and returned.
    running_ = true;
    cameraError_.clear();
    source_ = std::make_unique<CameraSource>();
    std::string error;
    if (!source_->Open(options_.camera, options_.width, options_.height, error)) {
        cameraError_ = error;
        Log::Error("AR camera: " + error);
        source_.reset();
        return;
    }
    Log::Info("AR camera " + options_.camera + " opened");
    mediaTime_ = 0;
    {
        std::lock_guard lock(mutex_);
        stop_ = false;
        workerEnded_ = false;
        // -1 is never later than the media time, so a file's first frame waits until its first
        // picture is tracked.
        nextPictureTime_ = -1;
        sharedMediaTime_ = 0;
        published_ = Published{};
        // Each worker starts with an empty tracker, and an earlier one may have taken the pending
        // list, so the main thread's copy is handed over again.
        if (!pendingTargets_)
            pendingTargets_ = targetList_;
    }
    worker_ = std::thread([this] { Run(); });
}

void ArSession::Close() {
    // Also true of a worker that ended by itself when the camera failed; it still has to be
    // joined.
    if (worker_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            // Changed under the mutex, or a worker between checking its condition and falling
            // asleep could miss the wake-up.
            stop_ = true;
        }
        wake_.notify_all();
        worker_.join();
        workerEnded_ = false;
    }
    // Only after the join, because the worker reads through source_.
    source_.reset();
    running_ = false;
    started_ = false;
    picture_.reset();
    // The next worker numbers its pictures from 1 again, and the started callbacks are due again
    // with it.
    appliedSerial_ = 0;
    calledCallbacks_.clear();
    worldCenter_.clear();
}

void ArSession::Run() {
    ImageTracker tracker(intrinsics_);
    const bool file = source_->IsFile();
    const double fps = source_->FramesPerSecond() > 0 ? source_->FramesPerSecond() : 30;
    const auto begin = std::chrono::steady_clock::now();
    uint64_t serial = 0;
    double loopStart = 0; // media time at which the file last started over
    for (;;) {
        std::optional<std::vector<ImageTarget>> targets;
        {
            std::unique_lock lock(mutex_);
            if (stop_)
                return;
            // Leaves the shared list empty, so the tracker is reloaded only after a new list has
            // come.
            targets.swap(pendingTargets_);
        }
        if (targets) {
            tracker.ClearTargets();
            for (const ImageTarget& t : *targets) {
                std::string error;
                if (!tracker.AddTarget(t, error))
                    Log::Error("AR target not loaded: " + error);
            }
        }
        auto frame = std::make_shared<CameraPicture>();
        CameraFrame read;
        bool ok = false;
        {
            // A lock apart from mutex_, so a slow read holds up SetFocusMode but not BeginFrame.
            std::lock_guard lock(cameraMutex_);
            ok = source_->Read(read);
            if (!ok && file && source_->Rewind())
                ok = source_->Read(read);
        }
        if (!ok) {
            Log::Error("AR camera stopped giving pictures");
            std::lock_guard lock(mutex_);
            // Frees a BeginFrame that waits for a picture that will not come.
            workerEnded_ = true;
            done_.notify_all();
            return;
        }
        double time = 0;
        if (file) {
            std::unique_lock lock(mutex_);
            // Index 0 after earlier pictures means the file was rewound; its times now count from
            // the present media time. With loopStart at 10 and 30 pictures a second, picture 45 is
            // due at 11.5.
            if (read.index == 0 && serial > 0)
                loopStart = sharedMediaTime_;
            time = loopStart + read.index / fps;
            // A file's picture waits for its time on the engine's clock, and the engine's
            // frame waits for the pictures due (BeginFrame), so a file plays the same way
            // however fast the frames run.
            nextPictureTime_ = time;
            done_.notify_all();
            // The wait gives up mutex_, which lets BeginFrame move the time on.
            wake_.wait(lock, [&] { return stop_ || sharedMediaTime_ >= time; });
            if (stop_)
                return;
        } else {
            time = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        }
        // Runs without a lock, so with a camera the engine's frames go on while a picture is
        // tracked.
        std::vector<ImageTracker::Result> results = tracker.Process(read.grey, time);
        frame->width = read.width;
        frame->height = read.height;
        frame->rgba = std::move(read.rgba);
        frame->serial = ++serial;
        // Picture, results and serial change under one lock, so the main thread cannot pair a
        // picture with another one's results.
        std::lock_guard lock(mutex_);
        published_.picture = std::move(frame);
        published_.results = std::move(results);
        published_.serial = serial;
        nextPictureTime_ = -1; // unknown until the next picture is read
    }
}

void ArSession::BeginFrame() {
    if (!Engine::Exists())
        return;
    Scene& scene = Engine::Current().ActiveScene();
    std::vector<ImageTargetBehaviour*> targets = scene.FindObjectsOfType<ImageTargetBehaviour>(true);
    if (targets.empty()) {
        if (running_)
            Close();
        return;
    }
    if (!running_)
        Open();
    // Opening failed, and cameraError_ says why.
    if (!source_)
        return;

    Published latest;
    {
        std::unique_lock lock(mutex_);
        mediaTime_ += Time::UnscaledDeltaTime();
        sharedMediaTime_ = mediaTime_;
        // Must come before the wait below: a worker asleep until this time would otherwise leave
        // both threads waiting for each other.
        wake_.notify_all();
        if (source_->IsFile()) {
            // At media time 0.05 and 30 pictures a second, this waits until the picture due at
            // 0.033 is tracked and the one due at 0.067 is announced. A camera is not waited for.
            done_.wait(lock, [&] { return workerEnded_ || nextPictureTime_ > mediaTime_; });
        }
        // Copied only when new, and applied after the lock is released. If several pictures of a
        // file were due, only the last reaches the scene.
        if (published_.serial != appliedSerial_)
            latest = published_;
    }
    if (latest.serial != 0) {
        appliedSerial_ = latest.serial;
        picture_ = latest.picture;
        if (!started_) {
            started_ = true;
            Log::Info("AR camera started");
        }
        Apply(scene, latest.results);
    }
    if (started_) {
        // Callbacks may register or unregister others.
        const auto pending = startedCallbacks_;
        for (const auto& [handle, callback] : pending) {
            if (std::find(calledCallbacks_.begin(), calledCallbacks_.end(), handle) != calledCallbacks_.end())
                continue;
            // Noted before the call, so a callback that unregisters itself takes its handle out of
            // this list too.
            calledCallbacks_.push_back(handle);
            callback();
        }
    }
}

void ArSession::Apply(Scene& scene, const std::vector<ImageTracker::Result>& results) {
    Camera* camera = Camera::Main();
    // The scene is drawn with the tracked camera's field of view, so that objects line up with the
    // picture behind them.
    if (camera)
        camera->fieldOfView = static_cast<float>(intrinsics_.VerticalFieldOfViewDegrees());
    std::vector<ImageTargetBehaviour*> targets = scene.FindObjectsOfType<ImageTargetBehaviour>(true);
    for (ImageTargetBehaviour* target : targets) {
        if (target->TrackableName().empty() && !targetList_.empty())
            target->ResolveName(targetList_.front().name);
    }
    auto resultOf = [&](const std::string& name) -> const ImageTracker::Result* {
        for (const ImageTracker::Result& r : results)
            if (r.name == name)
                return &r;
        return nullptr;
    };
    auto physicalWidth = [&](const std::string& name) {
        for (const ImageTarget& t : targetList_)
            if (t.name == name)
                return t.width;
        // Just after LoadTargets a result may still name a target of the old list; 1 keeps the
        // scale's division defined.
        return 1.0;
    };
    // The world centre stays while it has a pose; then the first posed target takes over.
    const ImageTracker::Result* centre = resultOf(worldCenter_);
    // If A is the centre and is lost while B has a pose, B takes over and stays where it was last
    // placed. When A returns, B remains the centre and A is the one that moves.
    if (!centre || !centre->hasPose) {
        worldCenter_.clear();
        for (const ImageTracker::Result& r : results) {
            if (r.hasPose) {
                worldCenter_ = r.name;
                break;
            }
        }
    }
    for (ImageTargetBehaviour* target : targets) {
        const ImageTracker::Result* r = resultOf(target->TrackableName());
        if (!r)
            continue;
        if (r->hasPose && camera) {
            Vector3 position;
            Quaternion rotation;
            // A picture printed 0.2 m wide with a sceneWidth of 1 gives 5 scene units a metre.
            ToEngine(r->pose, target->sceneWidth / physicalWidth(r->name), position, rotation);
            Transform& cameraTransform = camera->Object().GetTransform();
            Transform& placed = target->Object().GetTransform();
            if (r->name == worldCenter_) {
                // The pose places the target in the camera's frame, so its inverse places the
                // camera in the target's. For an unrotated target at the origin, seen at (0, 0,
                // 2), the camera goes to (0, 0, -2).
                const Quaternion inverse = Quaternion::Inverse(rotation);
                cameraTransform.SetRotation(placed.Rotation() * inverse);
                cameraTransform.SetPosition(placed.Position() +
                                            placed.Rotation() * (inverse * (-1.0f * position)));
            } else {
                // The other targets go the opposite way, from the camera's frame out into the
                // scene.
                placed.SetRotation(cameraTransform.Rotation() * rotation);
                placed.SetPosition(cameraTransform.TransformPoint(position));
            }
        }
    }
    // Status last: handlers see the target already in its new place.
    for (ImageTargetBehaviour* target : targets) {
        if (const ImageTracker::Result* r = resultOf(target->TrackableName()))
            target->SetStatus(r->status);
    }
}
