/*
 * Runs the AR viewing components against a fake camera and a scene built in code, with tracking
 * changes, touches and pointer input fed in by hand. A test builds the scene, pushes statuses into
 * the trackable and steps frames, then reads back what the handlers did to the content, the
 * overlay and the start controls. The scanner starts disabled, so a test that wants the content
 * anchored has to enable it first. The plane tests reuse the same scene and add a camera, an event
 * system and a finder on top.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/DownloadingAssetsBundleNew.h"
#include "platform/ar/ArCamera.h"
#include "platform/ar/ImageTargetBehaviour.h"
#include "platform/ar/PlaneFinder.h"
#include "platform/engine/components/Camera.h"
#include "platform/engine/components/MeshRenderer.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/EventSystem.h"
#include "tests/catalogue/CatalogueFixture.h"
#include "toolkit/PinchZoomRotate.h"
#include "viewing/ar/CameraFocusController.h"
#include "viewing/ar/CameraUnavailableMessage.h"
#include "viewing/ar/ImageTargetMarkerScanner.h"
#include "viewing/ar/MarkerHelpScreenManager.h"
#include "viewing/ar/ObjectPlacement.h"
#include "viewing/ar/PlacementIndicator.h"
#include "viewing/ar/PlanePlacementSwitch.h"
#include "viewing/ar/QTRDefaultTrackableEventHandler.h"

namespace {

using enum TrackingStatus;

// Stands in for the device camera: started callbacks wait until Start is called, and focus
// requests are counted. A test changes acceptsFocus or error in the middle of a run to imitate a
// refusing or missing camera.
struct FakeArCamera : ArCamera {
    std::vector<std::function<void()>> started;
    bool acceptsFocus = true;
    int focusRequests = 0;
    std::string error;
    std::vector<ImageTarget> targets;

    // The handle is the callback's position plus one, so the first registration gets 1.
    int RegisterStartedCallback(std::function<void()> callback) override {
        started.push_back(std::move(callback));
        return static_cast<int>(started.size());
    }
    // The slot is emptied rather than erased, because erasing would shift later entries and make
    // their handles point at the wrong callback. Start skips empty slots.
    void UnregisterStartedCallback(int handle) override { started[handle - 1] = nullptr; }
    // A refused request is counted too, so tests can tell "asked and refused" from "not asked".
    bool SetFocusMode(FocusMode) override {
        ++focusRequests;
        return acceptsFocus;
    }
    std::string CameraError() const override { return error; }
    void LoadTargets(std::vector<ImageTarget> t) override { targets = std::move(t); }
    std::shared_ptr<const CameraPicture> Picture() const override { return nullptr; }
    void Start() {
        for (auto& callback : started)
            if (callback)
                callback();
    }
};

// An AR scene's image target as built in the scene file: the trackable with both handlers,
// the anchor with the content that the downloader's object carries once moved in, the scan
// overlay and the start controls.
struct ArSceneTest : CatalogueFixture, ::testing::Test {
    FakeArCamera camera;
    ImageTargetBehaviour* trackable = nullptr;
    QTRDefaultTrackableEventHandler* handler = nullptr;
    ImageTargetMarkerScanner* scanner = nullptr;
    SceneObject* anchor = nullptr;
    SceneObject* overlay = nullptr;
    SceneObject* startControls = nullptr;
    SceneObject* downloaderObject = nullptr;
    MeshRenderer* label = nullptr;
    Canvas* callout = nullptr;

    // The camera is set before a test body makes its first component, so components that look it
    // up find the fake.
    ArSceneTest() { ArCamera::SetCurrent(&camera); }
    // The camera member is destroyed before the base fixtures are, so the global pointer is
    // cleared here and cannot dangle during their teardown.
    ~ArSceneTest() override { ArCamera::SetCurrent(nullptr); }

    // Passing false leaves the scanner's overlay reference null, which is the case tested by
    // WithoutAnOverlayALossChangesNothing.
    void Build(bool withOverlay = true) {
        SceneObject* target = Make("ImageTarget", nullptr, false);
        target->GetTransform().SetPosition({0, 0, 0});
        trackable = target->AddComponent<ImageTargetBehaviour>();
        trackable->targetName = "Heart";
        handler = target->AddComponent<QTRDefaultTrackableEventHandler>();
        scanner = target->AddComponent<ImageTargetMarkerScanner>();
        // Disabled as before a finished download; EnableScanner switches it on.
        scanner->SetEnabled(false);
        anchor = Make("Anchor", target, false);
        // The half scale makes a wrong reparenting visible: content that keeps its world pose must
        // get doubled local values, while a scale of 1 would hide the difference.
        anchor->GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});
        // The label and the callout sit under the anchor from the start, so the handler's effect
        // can be checked without any downloaded content.
        label = Make("Label", anchor, false)->AddComponent<MeshRenderer>();
        callout = MakeWith<Canvas>("Callout", anchor);
        SceneObject* canvas = Make("Canvas", nullptr);
        overlay = withOverlay ? Make("ScanOverlay", canvas) : nullptr;
        startControls = Make("Start", canvas);
        // Hidden at first, so that finding the marker is what shows them.
        startControls->SetActive(false);
        scanner->scanner = overlay;
        scanner->start = startControls;
        scanner->m_environment = anchor;
        // The downloader's object with the model under it; not started (no download here).
        downloaderObject = Make("Content", nullptr, false);
        // An uneven position away from the origin, so that a snap to the anchor or swapped axes
        // would show up in the comparison.
        downloaderObject->GetTransform().SetPosition({1, 2, 3});
        downloaderObject->AddComponent<DownloadingAssetsBundleNew>()->SetEnabled(false);
        Make("HumanHeart", downloaderObject, false)->AddComponent<MeshRenderer>();
        Frames(1);
    }
    // Runs one frame after the change so that work done per frame is finished before the test
    // looks.
    void Status(TrackingStatus s) {
        trackable->SetStatus(s);
        Frames(1);
    }
    // True only when both the renderer and the canvas are enabled, so one of them left hidden
    // fails a "shown" check.
    bool ContentShown() const { return label->Enabled() && callout->Enabled(); }
};

} // namespace

// Every kind of change, each from a target that was shown: what the content does and the
// line logged.
TEST_F(ArSceneTest, TheHandlerShowsAndHidesTheContentByTheStatusTable) {
    Build();
    struct Case {
        TrackingStatus from, to;
        bool shown;
        const char* line;
    };
    // A null line means that nothing may be logged. The loss line comes only for TRACKED to
    // NO_POSE; the other changes to NO_POSE, and TRACKED to LIMITED, hide the content silently.
    const Case cases[] = {
        {NO_POSE, DETECTED, true, "Trackable Heart found"},
        {DETECTED, TRACKED, true, "Trackable Heart found"},
        {TRACKED, EXTENDED_TRACKED, true, "Trackable Heart found"},
        {TRACKED, LIMITED, false, nullptr},
        {TRACKED, NO_POSE, false, "Trackable Heart lost"},
        {EXTENDED_TRACKED, NO_POSE, false, nullptr},
        {LIMITED, NO_POSE, false, nullptr},
        {DETECTED, NO_POSE, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(TrackingStatusName(c.from)) + " -> " + TrackingStatusName(c.to));
        trackable->SetStatus(c.from);
        // Shows the content whatever the starting status, so rows that begin at NO_POSE or LIMITED
        // also start from visible content and a hidden result must come from the change under
        // test.
        handler->OnTrackingFound();
        // Drops the lines logged while setting up the row; otherwise a "found" from here would be
        // counted below.
        logs.Take();
        trackable->SetStatus(c.to);
        // The handler is checked directly after SetStatus, with no frame in between, so it has to
        // react within the call.
        EXPECT_EQ(handler->m_PreviousStatus, c.from);
        EXPECT_EQ(handler->m_NewStatus, c.to);
        EXPECT_EQ(ContentShown(), c.shown);
        std::vector<std::string> trackableLines;
        // Other components may log during the change as well, so only the handler's own lines are
        // compared.
        for (const auto& line : logs.Take())
            if (line.text.starts_with("Trackable"))
                trackableLines.push_back(line.text);
        // Comparing whole lists also catches a line that is logged twice.
        EXPECT_EQ(trackableLines, c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
    }
}

// The scanner listens only once the downloader enabled it; then found moves the content
// under the anchor where it stands, and losing and finding keep it there.
TEST_F(ArSceneTest, TheScannerAnchorsTheContentAndSwapsOverlayAndStartControls) {
    Build();
    Status(DETECTED); // before the download: the scanner is not listening yet
    EXPECT_FALSE(logs.Contains("Found marker"));
    EXPECT_TRUE(overlay->ActiveSelf());
    // The target is lost again before the scanner is enabled; left in view, it would be found on
    // enabling and the DETECTED below would prove nothing.
    Status(NO_POSE);

    scanner->EnableScanner();
    Frames(1);
    Status(DETECTED);
    EXPECT_TRUE(logs.Contains("Found marker"));
    EXPECT_FALSE(overlay->ActiveSelf());
    EXPECT_TRUE(startControls->ActiveSelf());
    EXPECT_EQ(downloaderObject->GetTransform().Parent(), &anchor->GetTransform());
    // Reparenting must keep the world position, not the local one.
    EXPECT_EQ(downloaderObject->GetTransform().Position(), (Vector3{1, 2, 3}));
    // Under an anchor of scale 0.5, a world scale of 1 means that the local scale became 2.
    EXPECT_EQ(downloaderObject->GetTransform().LossyScale(), (Vector3{1, 1, 1}));
    EXPECT_TRUE(downloaderObject->Find("HumanHeart")->GetComponent<MeshRenderer>()->Enabled());

    // Several rounds show that repeated finds do not reparent with drift or leave the overlay and
    // controls out of step.
    for (int round = 0; round < 3; ++round) {
        Status(TRACKED);
        Status(NO_POSE);
        EXPECT_TRUE(overlay->ActiveSelf());
        EXPECT_FALSE(startControls->ActiveSelf());
        // The downloaded model now hangs below the anchor, so the loss hides it together with the
        // anchor's own content.
        EXPECT_FALSE(downloaderObject->Find("HumanHeart")->GetComponent<MeshRenderer>()->Enabled());
        Status(DETECTED);
        EXPECT_FALSE(overlay->ActiveSelf());
        EXPECT_TRUE(startControls->ActiveSelf());
        EXPECT_TRUE(downloaderObject->Find("HumanHeart")->GetComponent<MeshRenderer>()->Enabled());
        EXPECT_EQ(downloaderObject->GetTransform().Parent(), &anchor->GetTransform());
        // World {1, 2, 3} divided by the anchor's 0.5 gives {2, 4, 6}; the value must be the same
        // after each round.
        EXPECT_EQ(downloaderObject->GetTransform().LocalPosition(), (Vector3{2, 4, 6}));
    }
}

// The download may end while the card is already in view: the scanner starts found.
TEST_F(ArSceneTest, AScannerEnabledWhileTheTargetIsSeenAnchorsAtOnce) {
    Build();
    Status(TRACKED);
    // No status change follows, so the scanner has to read the current status itself instead of
    // waiting for an event.
    scanner->EnableScanner();
    Frames(1);
    EXPECT_TRUE(logs.Contains("Found marker"));
    EXPECT_FALSE(overlay->ActiveSelf());
    EXPECT_TRUE(startControls->ActiveSelf());
    EXPECT_EQ(downloaderObject->GetTransform().Parent(), &anchor->GetTransform());
}

// The scene's pinch starts on the content; once the content is anchored it scales the anchor,
// so the model keeps its place and scale relative to the card, through losses and finds.
TEST_F(ArSceneTest, OnceAnchoredThePinchScalesTheAnchorNotTheModel) {
    Build();
    auto* pinch = downloaderObject->AddComponent<PinchZoomRotate>();
    // The call with an argument sets the object that the gesture scales; the call without one
    // reads it.
    pinch->ScaledTransform(downloaderObject);
    Frames(1);
    scanner->EnableScanner();
    Frames(1);
    Status(DETECTED);
    // Stops the test here on failure, since all later checks depend on the anchor being the
    // gesture target.
    ASSERT_EQ(pinch->ScaledTransform(), anchor);
    Transform& model = downloaderObject->Find("HumanHeart")->GetTransform();
    // Both scales are taken after anchoring, because the content's local scale changes when it is
    // moved under the anchor.
    const Vector3 contentScale = downloaderObject->GetTransform().LocalScale();
    const Vector3 modelScale = model.LossyScale();

    // Two fingers 20 px further apart each frame, for 0.6 s, in every round.
    auto pinchOut = [&] {
        // The half distance runs from 100 to 390, so the gap grows from 200 to 780 px. Each
        // finger's delta of 10 px matches the step between frames.
        for (int i = 0; i < 30; ++i) {
            const float half = 100 + 10.0f * i;
            Touch left, right;
            left.fingerId = 0;
            left.position = {500 - half, 300};
            left.deltaPosition = {-10, 0};
            right.fingerId = 1;
            right.position = {500 + half, 300};
            right.deltaPosition = {10, 0};
            engine.GetInput().SetTouches({left, right});
            Frames(1);
        }
        // Lifts both fingers for a frame, so that the next round starts a new pinch and does not
        // see a jump from 780 back to 200 px.
        engine.GetInput().SetTouches({});
        Frames(1);
    };
    float anchorScale = anchor->GetTransform().LocalScale().x;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        pinchOut();
        // Compared with the previous round's scale, so a loss and find that reset the anchor would
        // be noticed.
        EXPECT_GT(anchor->GetTransform().LocalScale().x, anchorScale);
        anchorScale = anchor->GetTransform().LocalScale().x;
        // The local scale stays fixed while the anchor grows; a pinch still acting on the content
        // would change it.
        EXPECT_EQ(downloaderObject->GetTransform().LocalScale(), contentScale);
        Status(NO_POSE);
        Status(TRACKED);
        EXPECT_EQ(pinch->ScaledTransform(), anchor);
    }
    // The model still grows in the world, through its parent's scale.
    EXPECT_GT(model.LossyScale().x, modelScale.x);

    // Every detection sets the gesture target again.
    pinch->ScaledTransform(downloaderObject);
    // The loss makes the next status a new find, and EXTENDED_TRACKED must count as one just like
    // DETECTED and TRACKED.
    Status(NO_POSE);
    Status(EXTENDED_TRACKED);
    EXPECT_EQ(pinch->ScaledTransform(), anchor);
}

// A missing overlay does not stop the find from anchoring the content and showing the start
// controls, but the following loss leaves those controls visible.
TEST_F(ArSceneTest, WithoutAnOverlayALossChangesNothing) {
    Build(false);
    scanner->EnableScanner();
    Frames(1);
    Status(TRACKED);
    EXPECT_TRUE(startControls->ActiveSelf());
    EXPECT_EQ(downloaderObject->GetTransform().Parent(), &anchor->GetTransform());
    Status(NO_POSE);
    EXPECT_TRUE(startControls->ActiveSelf());
}

// Both components sit on an object that has no trackable. Their references must stay null, and
// starting and destroying them must work without one.
TEST_F(ArSceneTest, WithoutATrackableTheHandlersNeverReact) {
    SceneObject* bare = Make("Bare", nullptr, false);
    auto* lonely = bare->AddComponent<QTRDefaultTrackableEventHandler>();
    auto* lonelyScanner = bare->AddComponent<ImageTargetMarkerScanner>();
    Frames(1);
    EXPECT_EQ(lonely->mTrackableBehaviour.Get(), nullptr);
    EXPECT_EQ(lonelyScanner->markerTrackableBehavior.Get(), nullptr);
    Destroy(bare);
    Frames(1);
}

// The help shows in the first AR scene of a run only; a restart (the flag starts false
// again) shows it once more.
TEST_F(ArSceneTest, TheMarkerHelpShowsOncePerRun) {
    // The flag is static and outlives scenes and tests, so it is put into a known state first.
    MarkerHelpScreenManager::_isMarkerDisplay = false;
    std::vector<bool> shown;
    for (int scene = 0; scene < 3; ++scene) {
        if (scene == 2)
            MarkerHelpScreenManager::_isMarkerDisplay = false; // the app restarted
        // The help starts inactive, so only the manager can show it. The scene is registered anew
        // in each round under the same name.
        engine.Scenes().Register("GamePlayARMode", 1, [&](Scene&) {
            SceneObject* help = Make("HelpMarker", nullptr);
            help->SetActive(false);
            Make("Logic", nullptr, false)->AddComponent<MarkerHelpScreenManager>()->_helpMarker = help;
            return true;
        });
        SceneManager::LoadSceneAsync("GamePlayARMode");
        // The load is asynchronous, so a few frames pass before the new scene is inspected.
        Frames(3);
        shown.push_back(SceneNow().Find("HelpMarker")->ActiveSelf());
    }
    // The first scene shows the help and sets the flag, the second finds it set, and the third
    // comes after the reset.
    EXPECT_EQ(shown, (std::vector<bool>{true, false, true}));
}

TEST_F(ArSceneTest, AutofocusIsAskedForOnStartAndAfterAPause) {
    auto* focus = Make("Focus", nullptr, false)->AddComponent<CameraFocusController>();
    Frames(1);
    focus->OnApplicationPause(false); // not started yet: nothing
    EXPECT_EQ(camera.focusRequests, 0);
    // Fires the registered callback, which makes the first focus request.
    camera.Start();
    EXPECT_TRUE(focus->mVuforiaStarted);
    EXPECT_TRUE(logs.Contains("Autofocus set"));
    camera.acceptsFocus = false;
    // Going into the pause asks for nothing, so the count is still the one request from the start.
    focus->OnApplicationPause(true);
    EXPECT_EQ(camera.focusRequests, 1);
    // Coming back asks again; the fake now refuses, which leads to the warning line.
    focus->OnApplicationPause(false);
    EXPECT_EQ(camera.focusRequests, 2);
    EXPECT_TRUE(logs.Contains("this device doesn't support auto focus"));
    Destroy(&focus->Object());
    Frames(1);
    // The destroyed controller's slot is empty, so starting again must neither call into it nor
    // raise the count.
    camera.Start(); // unregistered with its object
    EXPECT_EQ(camera.focusRequests, 2);
}

// The error appears only after two frames without one, so the component has to keep checking and
// not just look once at the start. The text may hold other words around the camera's error.
TEST_F(ArSceneTest, WithoutACameraTheSceneSaysSo) {
    SceneObject* panel = Make("NoCamera", nullptr);
    panel->SetActive(false);
    auto* message = Make("Logic", nullptr, false)->AddComponent<CameraUnavailableMessage>();
    message->messagePanel = panel;
    message->messageText = MakeWith<Text>("Text", panel);
    Frames(2);
    EXPECT_FALSE(panel->ActiveSelf());
    camera.error = "camera 0 cannot be opened";
    Frames(1);
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_NE(message->messageText->GetText().find("camera 0 cannot be opened"), std::string::npos);
}

// Plane placement on a detected card: the camera looks straight down on it from 5 units.
struct PlanePlacementTest : ArSceneTest {
    PlaneFinder* finder = nullptr;
    SceneObject* indicatorObject = nullptr;
    SceneObject* placed = nullptr;

    // Adds the plane parts to the normal scene. The 90 degree pitch turns the camera down onto the
    // card at the origin, so the middle of the view falls on the card's centre.
    void BuildPlane() {
        Build();
        SceneObject* cameraObject = Make("Main Camera", nullptr, false);
        cameraObject->SetTag("MainCamera");
        cameraObject->GetTransform().SetPosition({0, 5, 0});
        cameraObject->GetTransform().SetRotation(Quaternion::Euler(90, 0, 0));
        cameraObject->AddComponent<Camera>();
        Make("EventSystem", nullptr, false)->AddComponent<EventSystem>();
        indicatorObject = Make("PlacementIndicator", nullptr, false);
        indicatorObject->AddComponent<PlacementIndicator>();
        // Starts hidden, so that a visible indicator proves the finder switched it on.
        indicatorObject->SetActive(false);
        finder = Make("PlaneFinder", nullptr, false)->AddComponent<PlaneFinder>();
        finder->planeTarget = trackable;
        finder->indicator = indicatorObject;
        finder->content = downloaderObject;
        Frames(1);
    }
    // One call is one frame of input, so a tap takes two calls at the same place: pressed, then
    // released.
    void Pointer(Vector2 at, bool pressed) {
        engine.GetInput().SetMousePosition(at);
        engine.GetInput().SetMouseButton(0, pressed);
        Frames(1);
    }
};

TEST_F(PlanePlacementTest, TheIndicatorFollowsThePointerOnTheCardAndATapPlacesTheContent) {
    BuildPlane();
    Pointer({640, 360}, false);
    EXPECT_FALSE(indicatorObject->ActiveSelf()); // no card seen yet
    // A full tap with no card in view must leave the content where it was.
    Pointer({640, 360}, true);
    Pointer({640, 360}, false);
    EXPECT_EQ(downloaderObject->GetTransform().Position(), (Vector3{1, 2, 3}));

    // The scanner is still disabled here, so only the finder can move the content.
    Status(TRACKED);
    Pointer({640, 360}, false);
    ASSERT_TRUE(indicatorObject->ActiveSelf());
    // The centre pixel maps to the card's origin.
    EXPECT_LT(Vector3::Distance(indicatorObject->GetTransform().Position(), {0, 0, 0}), 1e-3f);
    Pointer({900, 500}, false);
    const Vector3 spot = indicatorObject->GetTransform().Position();
    // The spot lies in the card's plane at height 0, and a pointer to the right of the centre
    // gives a positive x.
    EXPECT_NEAR(spot.y, 0, 1e-3f);
    EXPECT_GT(spot.x, 0.5f);

    Pointer({900, 500}, true); // a tap there
    Pointer({900, 500}, false);
    EXPECT_LT(Vector3::Distance(downloaderObject->GetTransform().Position(), spot), 1e-3f);
    // Placing hangs the content on the trackable's object itself, unlike the scanner, which uses
    // the anchor.
    EXPECT_EQ(downloaderObject->GetTransform().Parent(), &trackable->Object().GetTransform());

    // A tap on the user interface places nothing.
    SceneObject* canvas = Make("Overlay", nullptr);
    canvas->AddComponent<Canvas>();
    SceneObject* button = Make("Button", canvas);
    button->AddComponent<Image>();
    // A 400 by 400 button around the centre covers the pixel tapped next.
    button->GetComponent<RectTransform>()->SetSizeDelta({400, 400});
    button->GetComponent<RectTransform>()->SetAnchoredPosition({0, 0});
    Frames(1);
    Pointer({640, 360}, true);
    Pointer({640, 360}, false);
    // A tap that got through would move the content to the origin, at least 0.5 away from the
    // spot, so the tolerance cannot hide it.
    EXPECT_LT(Vector3::Distance(downloaderObject->GetTransform().Position(), spot), 1e-3f);
    Status(NO_POSE);
    EXPECT_FALSE(indicatorObject->ActiveSelf());
}

TEST_F(PlanePlacementTest, ThePlacementControllerKeepsTheIndicatorAndReportsOnTheWayHome) {
    BuildPlane();
    auto* placement = Make("Placement", nullptr, false)->AddComponent<ObjectPlacement>();
    Frames(1);
    // The controller must find the indicator even though its object is inactive.
    EXPECT_EQ(placement->GetPlacementIndicator(), indicatorObject->GetComponent<PlacementIndicator>());
    // Without a user view, going home reports the missing reference in the log and returns.
    placement->Home();
    EXPECT_TRUE(logs.Contains("UpdateUserView reference can not be null"));
    engine.GetInput().SetMousePosition({5, 5});
    Frames(1);
    EXPECT_FALSE(placement->IsPointerOverUIObject());
}

// ARCore and ARKit builds place on the plane; image-target builds leave it off.
TEST_F(ArSceneTest, PlanePlacementIsOnForPlaneBuildsOnly) {
    for (const char* platform : {"ARCore", "ARKit", "AndroidVuforia", "IOSVuforia"}) {
        SCOPED_TRACE(platform);
        // A copy of the current settings with only the platform changed, made active before the
        // switch exists, so the switch sees it when it wakes.
        AppSettings settings = ActiveSettings::Current();
        settings.devicePlatform = platform;
        ActiveSettings::Set(settings);
        SceneObject* group = nullptr;
        {
            // The inner block ends the hold, and the switch wakes only then, with its field
            // already set.
            Scene::WakeSuspension hold(SceneNow()); // the field is set before it wakes, as from a file
            group = Make("PlanePlacement", nullptr, false);
            Make("Switch", nullptr, false)->AddComponent<PlanePlacementSwitch>()->planePlacement = group;
        }
        Frames(1);
        // The comparison is case sensitive: "ARCore" matches, while "AndroidVuforia" starts with
        // "An" and does not.
        const bool planes = std::string(platform).starts_with("AR");
        EXPECT_EQ(group->ActiveSelf(), planes);
    }
}
