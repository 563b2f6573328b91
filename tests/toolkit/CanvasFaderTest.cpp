/*
 * Checks how image faders change a canvas group's alpha frame by frame, and how the show and hide
 * utilities switch groups of objects around such fades. FadeFixture owns an engine with a fixed
 * frame time and builds panels; GroupFixture adds a settled set of objects under one utility. The
 * tests step the engine by hand and compare alpha, active flags and running tasks, so the expected
 * values follow from frame counts. The fade events are static members of EventManagerUtility and
 * thus shared between fixtures.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "toolkit/EventManagerUtility.h"
#include "toolkit/ImageFader.h"
#include "toolkit/KaltrixMultiplayer/MultiplayerImageFader.h"
#include "toolkit/KaltrixMultiplayer/ObjectHideAndShowUtility.h"
#include "toolkit/MultiplayerImageFader.h"
#include "toolkit/ObjectShowHideUtility.h"

namespace {

struct FadeFixture {
    Engine engine;
    explicit FadeFixture(double frameTime = 0.02) : engine(std::make_unique<FixedStepClock>(frameTime)) {}

    // A panel whose fader is added inactive, set up, then enabled.
    template <class Fader>
    Fader* Panel(const std::string& name, const std::function<void(Fader&)>& setUp = {}) {
        SceneObject* panel = engine.ActiveScene().CreateObject(name);
        // The fade starts as soon as the panel is activated, so setUp has to change fields such as
        // isFadeIn or fadeSpeed before that.
        panel->SetActive(false);
        panel->AddComponent<CanvasGroup>();
        auto* fader = panel->AddComponent<Fader>();
        if (setUp)
            setUp(*fader);
        panel->SetActive(true);
        return fader;
    }
    // The alpha as written in the frame the fade starts and after each frame until its
    // task ends.
    std::vector<float> Run(CanvasGroup& group) {
        std::vector<float> values{group.alpha};
        // The limit of 1000 frames keeps a task that does not end from hanging the test.
        for (int i = 0; i < 1000 && engine.Tasks().TaskCount() > 0; ++i) {
            float before = group.alpha;
            engine.Frame();
            // The frame in which the task ends counts only if it wrote a new alpha; otherwise the
            // last value would be listed twice.
            if (engine.Tasks().TaskCount() > 0 || group.alpha != before)
                values.push_back(group.alpha);
        }
        return values;
    }
};

} // namespace

TEST(ImageFader, FadeOutStartsOpaqueAndFadeInStartsTransparent) {
    FadeFixture f;
    auto* out = f.Panel<ImageFader>("out", [](ImageFader& fader) { fader.isFadeIn = false; });
    EXPECT_EQ(out->canvasGroup->alpha, 1.0f);
    auto* in = f.Panel<ImageFader>("in");
    EXPECT_EQ(in->canvasGroup->alpha, 0.0f);
    f.engine.Frame();
    EXPECT_FLOAT_EQ(in->canvasGroup->alpha, 0.02f); // one frame time at speed 1
    EXPECT_FLOAT_EQ(out->canvasGroup->alpha, 0.98f);
    // With the frame above this makes 61 steps of 0.02, more than the 55 that lead from 0 to 1.1,
    // so both fades are over.
    for (int i = 0; i < 60; ++i)
        f.engine.Frame();
    EXPECT_NEAR(in->canvasGroup->alpha, 1.1f, 0.011f); // the last value not above 1.1
    EXPECT_NEAR(out->canvasGroup->alpha, -0.1f, 0.011f);
}

TEST(ImageFader, ALargeStepEndsShortOfFullOpacity) {
    FadeFixture f;
    auto* fader = f.Panel<ImageFader>("slow", [](ImageFader& fader) { fader.fadeSpeed = 3; }); // 0.06 a frame
    for (int i = 0; i < 100; ++i)
        f.engine.Frame();
    // 18 steps of 0.06 reach 1.08; a 19th would give 1.14, which is above the 1.1 limit.
    EXPECT_NEAR(fader->canvasGroup->alpha, 1.08f, 1e-4f);
    fader->canvasGroup->alpha = 0; // nothing corrects it afterwards either
    f.engine.Frame();
    EXPECT_EQ(fader->canvasGroup->alpha, 0.0f);
}

TEST(ImageFader, FadeInAndOutStartsTheFadeOutWaitTimeAfterTheFadeIn) {
    FadeFixture f;
    auto* fader = f.Panel<ImageFader>("p");
    // 1.6 s, enough for the fade-in begun by enabling the panel to finish, so the task counts
    // below are not disturbed by it.
    for (int i = 0; i < 80; ++i)
        f.engine.Frame();
    fader->canvasGroup->alpha = 0.5f;
    fader->FadeInOutCall(0.3f);
    // 14 frames are 0.28 s, just short of the 0.3 s wait.
    for (int i = 0; i < 14; ++i)
        f.engine.Frame();
    EXPECT_EQ(fader->canvasGroup->alpha, 0.5f);
    f.engine.Frame(); // 0.3 s: the fade-in writes 0 at once
    EXPECT_EQ(fader->canvasGroup->alpha, 0.0f);
    EXPECT_EQ(f.engine.Tasks().TaskCount(), 2u); // the pair and the fade-in
    // A fade at speed 1 needs about 1.1 s, so the second wait of 0.3 s ends well inside the
    // fade-in.
    for (int i = 0; i < 15; ++i)
        f.engine.Frame();
    // 0.3 s more: the fade-out has started although the fade-in still runs; both write
    // every frame and the fade-out, ending last, leaves its value.
    EXPECT_EQ(f.engine.Tasks().TaskCount(), 2u);
    for (int i = 0; i < 80; ++i)
        f.engine.Frame();
    EXPECT_NEAR(fader->canvasGroup->alpha, -0.1f, 0.021f);
}

TEST(ImageFader, FollowsTheHubOnlyWhileEnabledAndOptedIn) {
    FadeFixture f;
    auto* follower =
        f.Panel<ImageFader>("follower", [](ImageFader& fader) { fader.myFadeEvent = UseFadeEvent::use; });
    auto* loner = f.Panel<ImageFader>("loner");
    for (int i = 0; i < 80; ++i)
        f.engine.Frame();
    EventManagerUtility hubButton; // the raise operations are the buttons' targets
    hubButton.FadeOutEvent();
    EXPECT_EQ(follower->canvasGroup->alpha, 1.0f);
    // The loner's own fade-in has ended near 1.1, so exactly 1 would mean that it had heard the
    // event.
    EXPECT_NE(loner->canvasGroup->alpha, 1.0f);
    follower->SetEnabled(false);
    follower->canvasGroup->alpha = 0.5f;
    hubButton.FadeInEvent();
    EXPECT_EQ(follower->canvasGroup->alpha, 0.5f);
    // Disabling took the follower's handler off the event, and the loner, not opted in, has none
    // there.
    EXPECT_EQ(EventManagerUtility::FadeInClick.Count(), 0u);
}

TEST(MultiplayerImageFader, WritesOneHundredElevenValuesWhateverTheFrameTime) {
    // A count that stays the same at a frame five times as long shows that the fade steps by frame
    // and not by time.
    for (double step : {0.02, 0.1}) {
        FadeFixture f(step);
        auto* in = f.Panel<MultiplayerImageFader>("in");
        std::vector<float> values = f.Run(*in->canvasGroup);
        // The start value and 110 steps of 0.01 up to 1.1; index 100 is therefore 1.0.
        ASSERT_EQ(values.size(), 111u) << step;
        EXPECT_EQ(values.front(), 0.0f);
        EXPECT_NEAR(values[100], 1.0f, 1e-4f);
        EXPECT_NEAR(values.back(), 1.1f, 1e-3f);

        // Run watches the engine's whole task count, so this panel is added only after the first
        // fade has ended.
        auto* out = f.Panel<KaltrixMultiplayer::MultiplayerImageFader>(
            "out", [](KaltrixMultiplayer::MultiplayerImageFader& fader) { fader.isFadeIn = false; });
        values = f.Run(*out->canvasGroup);
        ASSERT_EQ(values.size(), 111u);
        EXPECT_EQ(values.front(), 1.0f);
        EXPECT_NEAR(values.back(), -0.1f, 1e-3f);
    }
}

TEST(MultiplayerImageFader, KaltrixCopyIsItsOwnTypeAndStartsTasksDirectly) {
    FadeFixture f;
    auto* copy = f.Panel<KaltrixMultiplayer::MultiplayerImageFader>("copy");
    EXPECT_EQ(copy->Object().GetComponent<MultiplayerImageFader>(), nullptr);
    f.Run(*copy->canvasGroup);
    // The task runs up to its first wait inside StartTask, so alpha is back at 1 before another
    // frame.
    copy->StartTask(copy->FadeOut());
    EXPECT_EQ(copy->canvasGroup->alpha, 1.0f);
}

namespace {

struct GroupFixture : FadeFixture {
    SceneObject* shown = nullptr; // in showObjects
    SceneObject* plain = nullptr; // in hideObjects
    ImageFader* faded = nullptr;  // in hideObjects, with a fader
    ObjectShowHideUtility* utility = nullptr;

    GroupFixture() {
        shown = engine.ActiveScene().CreateObject("shown");
        plain = engine.ActiveScene().CreateObject("plain");
        faded = Panel<ImageFader>("faded");
        // Lets the fader's opening fade-in finish, so that later changes of its alpha come from
        // the utility.
        for (int i = 0; i < 80; ++i)
            engine.Frame();
        SceneObject* holder = engine.ActiveScene().CreateObject("group");
        holder->SetActive(false);
        utility = holder->AddComponent<ObjectShowHideUtility>();
        utility->myFadeEvent = UseFadeEvent::use;
        utility->showObjects = {shown};
        utility->hideObjects = {plain, &faded->Object()};
        holder->SetActive(true);
    }
    // The fade events outlive the fixture, so the utility is switched off here, while the base's
    // engine and its objects still exist.
    ~GroupFixture() { utility->Object().SetActive(false); }
    void Seconds(double s) {
        // Adding 0.5 rounds to the nearest frame: 0.48 / 0.02 gives 24 even if the division comes
        // out slightly below it.
        for (int i = 0; i < static_cast<int>(s / 0.02 + 0.5); ++i)
            engine.Frame();
    }
};

} // namespace

TEST(ObjectShowHideUtility, HubFadeOutSwapsTheGroupsHalfASecondApart) {
    GroupFixture f;
    EventManagerUtility::FadeOutClick.Raise();
    EXPECT_FALSE(f.plain->ActiveSelf());
    EXPECT_EQ(f.faded->canvasGroup->alpha, 1.0f); // fading out instead of switching off
    EXPECT_TRUE(f.faded->Object().ActiveSelf());
    // Switched off by hand, so that only the utility's delayed step can make it active again; 0.48
    // s is still too early and 0.52 s is past the half second.
    f.shown->SetActive(false);
    f.Seconds(0.48);
    EXPECT_FALSE(f.shown->ActiveSelf());
    f.Seconds(0.04);
    EXPECT_TRUE(f.shown->ActiveSelf());
}

TEST(ObjectShowHideUtility, ShowFollowedQuicklyByHideEndsWithTheShowGroup) {
    GroupFixture f;
    f.utility->ObjectShow();
    EXPECT_FALSE(f.shown->ActiveSelf());
    f.Seconds(0.2);
    f.utility->ObjectHide();
    // A fade-out at speed 1 takes about 1.1 s, so 1.5 s lets the faded object end below zero.
    f.Seconds(1.5);
    EXPECT_TRUE(f.shown->ActiveSelf());
    EXPECT_FALSE(f.plain->ActiveSelf());
    EXPECT_LT(f.faded->canvasGroup->alpha, 0.0f);
}

TEST(ObjectHideAndShowUtility, KeepsEveryObjectNamedLikeThePartInHand) {
    FadeFixture f;
    auto* utility = f.engine.ActiveScene()
                        .CreateObject("u")
                        ->AddComponent<KaltrixMultiplayer::ObjectHideAndShowUtility>();
    SceneObject* part = f.engine.ActiveScene().CreateObject("Heart");
    SceneObject* twin = f.engine.ActiveScene().CreateObject("Heart");
    SceneObject* other = f.engine.ActiveScene().CreateObject("Lung");
    utility->gameobjects = {part, twin, other};
    // Names are compared, not objects: false switches off what is named differently from the part,
    // so the twin stays, and true brings the rest back.
    utility->HideAndShow(false, part);
    EXPECT_TRUE(part->ActiveSelf());
    EXPECT_TRUE(twin->ActiveSelf());
    EXPECT_FALSE(other->ActiveSelf());
    utility->HideAndShow(true, part);
    EXPECT_TRUE(other->ActiveSelf());
}
