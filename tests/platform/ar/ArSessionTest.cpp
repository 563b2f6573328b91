/*
 * Runs the camera, the tracking session and the bundle manifest on generated data, so no real
 * camera is needed. A synthetic video of a test target is written to a temporary folder and read
 * back through CameraSource, either directly or by an ArSession that works as a service of the
 * engine. The session turns what it sees into status changes for the registered handlers and into
 * a position for the scene's main camera. The manifest test covers the image targets that a bundle
 * declares, including the ones that must be rejected.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/ar/ArSession.h"
#include "platform/ar/CameraSource.h"
#include "platform/ar/ImageTargetBehaviour.h"
#include "platform/ar/TrackableEventHandler.h"
#include "platform/bundles/BundleManifest.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/components/Camera.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ar/SyntheticTargetVideo.h"

namespace {

// The videos are rendered with this camera, and distances measured from them depend on the same
// size and field of view.
const CameraIntrinsics kSessionCamera = CameraIntrinsics::FromFieldOfView(640, 480, 60);

// Keeps each change as a pair of old and new status, so a test can compare the order as well as
// the number of calls.
struct Recorder : ITrackableEventHandler {
    std::vector<std::pair<TrackingStatus, TrackingStatus>> changes;
    void OnTrackableStateChanged(TrackingStatus previous, TrackingStatus next) override {
        changes.emplace_back(previous, next);
    }
};

// Frames of the target, then of nothing, then of the target again.
std::vector<SyntheticShot> FoundLostFound() {
    std::vector<SyntheticShot> shots(45);
    for (int i = 15; i < 30; ++i)
        shots[i].visible = false;
    return shots;
}

} // namespace

TEST(CameraSource, ReadsAVideoFileAndSaysWhatItCannotOpen) {
    TempFolder folder;
    const std::string path = (folder.Path() / "shots.avi").string();
    ImageTarget target = MakeTestTarget("Heart", 11);
    SyntheticTargetVideo video(target, kSessionCamera);
    ASSERT_TRUE(WriteSyntheticVideo(path, video, std::vector<SyntheticShot>(3), 15));

    CameraSource source;
    std::string error;
    // The video is 640 by 480 but is asked for at half that size, so the frame sizes below show
    // that the source scales what it reads.
    ASSERT_TRUE(source.Open(path, 320, 240, error)) << error;
    EXPECT_TRUE(source.IsFile());
    EXPECT_NEAR(source.FramesPerSecond(), 15, 0.01);
    // A file has no lens to focus, so the request is turned down.
    EXPECT_FALSE(source.SetContinuousAutofocus());
    CameraFrame frame;
    int frames = 0;
    // Read returns false at the end of the file, which ends the loop. The frame keeps the size of
    // the last picture read.
    while (source.Read(frame))
        ++frames;
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(frame.grey.width, 320);
    EXPECT_EQ(frame.rgba.size(), 320u * 240 * 4);
    ASSERT_TRUE(source.Rewind());
    ASSERT_TRUE(source.Read(frame));
    // Rewinding starts the count again, so the first frame after it has index 0.
    EXPECT_EQ(frame.index, 0);

    CameraSource missing;
    EXPECT_FALSE(missing.Open((folder.Path() / "none.avi").string(), 640, 480, error));
    // The message names the file, which lets a user see which path was wrong.
    EXPECT_NE(error.find("none.avi"), std::string::npos) << error;
}

// The session on a video file in a scene with one image target: the handler hears found,
// lost, found with the previous status each time; the camera is placed so that the target
// stays where the scene put it and is seen at its distance in scene units.
TEST(ArSession, TracksAVideoInTheSceneAndTellsTheHandlers) {
    TempFolder folder;
    const std::string path = (folder.Path() / "found-lost-found.avi").string();
    ImageTarget target = MakeTestTarget("Heart", 11, 0.2);
    SyntheticTargetVideo video(target, kSessionCamera);
    ASSERT_TRUE(WriteSyntheticVideo(path, video, FoundLostFound(), 15));

    Log::SetConsoleEnabled(false);
    ArSession::Options options;
    options.camera = path;
    ArSession session(options);
    session.LoadTargets({target});
    // A fixed clock makes the run repeatable. At 30 steps a second against a video of 15, one
    // video frame lasts two engine frames.
    Engine engine(std::make_unique<FixedStepClock>(1.0 / 30));
    engine.AddService(&session);
    Scene& scene = engine.ActiveScene();
    SceneObject* cameraObject = scene.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<Camera>();
    SceneObject* targetObject = scene.CreateObject("ImageTarget");
    auto* trackable = targetObject->AddComponent<ImageTargetBehaviour>();
    // The target is 0.2 m wide and 2 units wide in the scene, hence 2 / 0.2 = 10 units a metre.
    // The distance of 5 units checked below is therefore half a metre.
    trackable->sceneWidth = 2; // ten scene units a metre
    Recorder recorder;
    trackable->RegisterTrackableEventHandler(&recorder);
    int started = 0;
    session.RegisterStartedCallback([&] { ++started; });

    // The limit of 600 frames is 20 simulated seconds, so a target that is never found fails the
    // test instead of hanging it.
    ASSERT_TRUE(engine.RunUntil([&] { return trackable->CurrentStatus() == TrackingStatus::TRACKED; }, 600))
        << session.CameraError() << " started " << session.IsStarted() << " changes "
        << recorder.changes.size();
    EXPECT_EQ(trackable->TrackableName(), "Heart");
    EXPECT_EQ(started, 1);
    EXPECT_NEAR(Vector3::Distance(cameraObject->GetTransform().Position(), {0, 0, 0}), 5.0f, 0.1f);
    // The camera looks at the picture, which faces it along the target's y axis.
    EXPECT_LT(Vector3::Dot(cameraObject->GetTransform().Forward(), Vector3::Up()), -0.99f);
    ASSERT_NE(session.Picture(), nullptr);
    EXPECT_EQ(session.Picture()->width, 640);

    ASSERT_TRUE(engine.RunUntil([&] { return trackable->CurrentStatus() == TrackingStatus::NO_POSE; }, 600));
    // Stops at the first frame of the second find, before a further change to TRACKED could be
    // recorded. That is why the expected list ends with DETECTED.
    ASSERT_TRUE(engine.RunUntil([&] { return trackable->CurrentStatus() == TrackingStatus::DETECTED; }, 600));
    using enum TrackingStatus;
    const std::vector<std::pair<TrackingStatus, TrackingStatus>> expected = {
        {NO_POSE, DETECTED}, {DETECTED, TRACKED}, {TRACKED, NO_POSE}, {NO_POSE, DETECTED}};
    EXPECT_EQ(recorder.changes, expected);
    EXPECT_EQ(started, 1);
    // The recorder is declared after the engine and is destroyed before it, so the trackable must
    // let go of its pointer first.
    trackable->UnregisterTrackableEventHandler(&recorder);
    engine.RemoveService(&session);
}

// A camera that cannot be opened must not stop the engine: frames go on, the started callback
// stays silent, and the reason can be read from the session and the log.
TEST(ArSession, WithoutACameraSaysWhyAndNeverStarts) {
    Log::SetConsoleEnabled(false);
    CapturingLogSink log;
    ArSession::Options options;
    options.camera = "/nonexistent/camera.avi";
    ArSession session(options);
    Engine engine(std::make_unique<FixedStepClock>(1.0 / 30));
    engine.AddService(&session);
    engine.ActiveScene().CreateObject("ImageTarget")->AddComponent<ImageTargetBehaviour>();
    bool started = false;
    session.RegisterStartedCallback([&] { started = true; });
    // Several frames, so that a start delayed past the first one would be noticed as well.
    for (int i = 0; i < 5; ++i)
        engine.Frame();
    EXPECT_FALSE(started);
    EXPECT_FALSE(session.IsStarted());
    EXPECT_NE(session.CameraError().find("camera.avi"), std::string::npos) << session.CameraError();
    EXPECT_FALSE(session.SetFocusMode(ArCamera::FocusMode::CONTINUOUS_AUTO));
    EXPECT_TRUE(log.Contains("AR camera: no camera or video file \"/nonexistent/camera.avi\""));
    engine.RemoveService(&session);
}

TEST(BundleManifest, ReadsAndWritesImageTargets) {
    const std::string text = R"({"format":1,"name":"heart","assets":{"Heart":"prefabs/Heart.json"},)"
                             R"("files":["prefabs/Heart.json","targets/Heart.png"],)"
                             R"("targets":[{"name":"Heart","image":"targets/Heart.png","width":0.2}]})";
    BundleManifest manifest;
    std::string error;
    ASSERT_TRUE(BundleManifest::Parse(text, manifest, error)) << error;
    ASSERT_EQ(manifest.targets.size(), 1u);
    EXPECT_EQ(manifest.targets[0].image, "targets/Heart.png");
    EXPECT_DOUBLE_EQ(manifest.targets[0].width, 0.2);
    BundleManifest again;
    // Parsing the written text again shows that the targets survive a round trip.
    ASSERT_TRUE(BundleManifest::Parse(manifest.ToJsonText(), again, error)) << error;
    EXPECT_EQ(again.targets.size(), 1u);

    // The three faults are an image that is not in the files list, a width of zero, and a single
    // object where a list is expected.
    for (const char* bad : {R"("targets":[{"name":"Heart","image":"targets/Other.png","width":0.2}])",
                            R"("targets":[{"name":"Heart","image":"targets/Heart.png","width":0}])",
                            R"("targets":{"name":"Heart"})"}) {
        // Cuts the valid text just before the targets key and adds the bad part. The search
        // includes the closing quote, so it does not stop at the path targets/Heart.png in the
        // files list.
        std::string broken = text.substr(0, text.find("\"targets\"")) + bad + "}";
        EXPECT_FALSE(BundleManifest::Parse(broken, manifest, error)) << bad;
        EXPECT_NE(error.find("target"), std::string::npos) << error;
    }
}
