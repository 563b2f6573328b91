/*
 * Plays a short generated video through the player panel and checks its controls, time texts,
 * video list and help panel. VideoScene writes the file, builds the panel and wires it to the
 * controller before anything wakes. Handover passes decoded frames to the players at the start of
 * each engine frame, and RunUntil keeps the engine going until the player reaches the state a test
 * waits for. The expected numbers follow from the video: 12 frames at 10 a second, so 1.2 s with
 * frame indexes 0 to 11.
 */
#include <gtest/gtest.h>

#include "platform/engine/components/AudioSource.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/PointerEventData.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/Slider.h"
#include "platform/video/VideoPlayer.h"
#include "tests/support/GeneratedVideo.h"
#include "tests/support/TempFolder.h"
#include "tests/viewing/ViewingFixture.h"
#include "toolkit/ImageFader.h"
#include "viewing/HelpVideoProgress.h"
#include "viewing/VideoController.h"

namespace {

// Belongs to the scene but is called by the engine, which lives longer because it sits in the
// base. The scene's destructor therefore has to remove it before the member goes away.
struct Handover : FrameService {
    void BeginFrame() override { VideoPlayer::HandOverFrames(); }
};

// The player panel built in code, with a generated 12-frame video at 10 frames a second.
struct VideoScene : ViewingFixture {
    // Must stay above `file`, whose initializer uses it; members are initialized in the order they
    // are declared.
    TempFolder folder;
    Handover handover;
    VideoController* videos = nullptr;
    VideoPlayer* player = nullptr;
    std::string file = folder / "clip.mp4";

    VideoScene() {
        engine.AddService(&handover);
        EXPECT_TRUE(WriteGreyRampVideo(file, 12));
        Scene::WakeSuspension hold(SceneNow());
        videos = Make("Logic", nullptr, false)->AddComponent<VideoController>();
        SceneObject* screen = Hidden("VideoScreen");
        SceneObject* picture = Make("Picture", screen);
        picture->AddComponent<RawImage>();
        picture->AddComponent<AudioSource>();
        player = picture->AddComponent<VideoPlayer>();
        videos->m_videoScreen = screen;
        videos->m_video = player;
        videos->m_pause = MakeButton("Pause", screen);
        videos->m_mute = MakeButton("Mute", screen);
        videos->m_replay = MakeButton("Replay", screen);
        videos->m_slider = MakeWith<Slider>("Seek", screen);
        videos->m_screenDisplayCurrentTime = MakeWith<Text>("Now", screen);
        videos->m_screenDisplayTotalTime = MakeWith<Text>("Total", screen);
        videos->m_thumbnailParent = Make("List");
        // The hidden template that the list entries are made from. Its child names form the paths
        // Title, By/TopicBy and Open/Length/Time, which the list test looks up in the copy.
        SceneObject* entry = Hidden("Entry");
        SceneObject* open = Make("Open", entry);
        open->AddComponent<RawImage>();
        open->AddComponent<Button>();
        Make("Shade", open);
        MakeWith<Text>("Time", Make("Length", open));
        MakeWith<Text>("Title", entry);
        MakeWith<Text>("TopicBy", Make("By", entry));
        videos->m_videoThumbnailInstance = entry;
    }
    ~VideoScene() { engine.RemoveService(&handover); }
    // Returns false when the limit is reached first, so callers assert the result and a stuck
    // video fails the test instead of hanging it.
    bool RunUntil(const std::function<bool()>& done) { return engine.RunUntil(done, 200000); }
};

} // namespace

TEST(VideoControllerTest, TimesShowMinutesAndSecondsWithTwoDigits) {
    struct Case {
        double seconds;
        std::string total, elapsed;
    };
    // Fractions are cut off, not rounded: 3724.9 gives 04 seconds. 3725 s is 62 minutes and 5
    // seconds; the elapsed text shows all 62 minutes, while the total leaves out the full hour and
    // shows 02.
    for (const Case& c : std::vector<Case>{{3725, "/ 02:05", "62:05"},
                                           {3724.9, "/ 02:04", "62:04"},
                                           {125.7, "/ 02:05", "02:05"},
                                           {7, "/ 00:07", "00:07"},
                                           {0, "/ 00:00", "00:00"}}) {
        EXPECT_EQ(VideoController::TotalTimeText(c.seconds), c.total) << c.seconds;
        EXPECT_EQ(VideoController::ElapsedTimeText(c.seconds), c.elapsed) << c.seconds;
    }
}

TEST(VideoControllerTest, AVideoPlaysToItsEndThenOffersReplayOnce) {
    VideoScene s;
    s.Frames(1);
    s.videos->SetVideoUrl(s.file);
    EXPECT_TRUE(s.videos->m_videoScreen->ActiveSelf());
    EXPECT_TRUE(s.videos->m_pause->Object().ActiveSelf());
    EXPECT_FALSE(s.videos->m_replay->Object().ActiveSelf());
    ASSERT_TRUE(s.RunUntil([&] { return s.videos->m_startvideo; }));
    // 1.2 s is cut to one second. The slider's maximum is the frame count, 12, while the last
    // value it reaches is the last frame's index, 11.
    EXPECT_EQ(s.videos->m_screenDisplayTotalTime->GetText(), "/ 00:01");
    EXPECT_EQ(s.videos->m_slider->maxValue, 12);
    ASSERT_TRUE(s.RunUntil([&] { return s.videos->m_replay->Object().ActiveSelf(); }));
    EXPECT_FALSE(s.videos->m_pause->Object().ActiveSelf());
    EXPECT_FALSE(s.videos->m_startvideo);
    EXPECT_EQ(s.videos->m_slider->Value(), 11);
    EXPECT_EQ(s.videos->m_screenDisplayCurrentTime->GetText(), "00:01");

    // Replay resets the controls again; each notification still reaches its step once.
    s.videos->m_replay->onClick.Invoke();
    EXPECT_FALSE(s.videos->m_replay->Object().ActiveSelf());
    ASSERT_TRUE(s.RunUntil([&] { return s.videos->m_replay->Object().ActiveSelf(); }));
    // Counts the log lines over both runs. Exactly 2 means one per run; a listener added a second
    // time for the replay would give 3.
    int finished = 0;
    for (const auto& line : s.logs.lines)
        finished += line.text == "Video has finished";
    EXPECT_EQ(finished, 2);
}

TEST(VideoControllerTest, PlayPauseMuteAndSeek) {
    VideoScene s;
    s.Frames(1);
    s.videos->PlayPause(); // a stopped player: nothing
    EXPECT_FALSE(s.player->isPlaying());
    EXPECT_FALSE(s.player->isPaused());

    s.videos->SetVideoUrl(s.file);
    // Waits for real playback, since the first call above showed that PlayPause does nothing to a
    // stopped player.
    ASSERT_TRUE(s.RunUntil([&] { return s.player->frame() >= 2; }));
    s.videos->m_pause->onClick.Invoke();
    EXPECT_TRUE(s.player->isPaused());
    s.videos->m_pause->onClick.Invoke();
    EXPECT_TRUE(s.player->isPlaying());

    s.videos->m_mute->onClick.Invoke();
    EXPECT_TRUE(s.player->GetComponent<AudioSource>()->mute);
    s.videos->MuteUnmute();
    EXPECT_FALSE(s.player->GetComponent<AudioSource>()->mute);

    // Set without notifying, so that the call below is what makes the player seek. The position
    // 9.7 is cut to frame 9.
    s.videos->m_slider->SetValueWithoutNotify(9.7f);
    s.videos->SliderValueChanged();
    EXPECT_EQ(s.player->frame(), 9);
}

TEST(VideoControllerTest, TheListHasOneEntryPerVideoThatPlaysItsLink) {
    VideoScene s;
    s.Frames(1);
    s.videos->InstantiateVideos({{true, 200}, {VideoData{"1", "Beat", "", "Lab", "00:01", s.file}}});
    // The template lives outside this parent, so the single child is the entry made for the one
    // video.
    ASSERT_EQ(s.videos->m_thumbnailParent->Children().size(), 1u);
    SceneObject* entry = s.videos->m_thumbnailParent->Children()[0].get();
    EXPECT_EQ(entry->Find("Title")->GetComponent<Text>()->GetText(), "Beat");
    EXPECT_EQ(entry->Find("By/TopicBy")->GetComponent<Text>()->GetText(), "Lab");
    EXPECT_EQ(entry->Find("Open/Length/Time")->GetComponent<Text>()->GetText(), "00:01");
    EXPECT_TRUE(s.logs.Contains("image url "));
    entry->Find("Open")->GetComponent<Button>()->onClick.Invoke();
    EXPECT_TRUE(s.player->isPlaying());
    EXPECT_EQ(s.player->url, s.file);
}

TEST(HelpVideoProgressTest, RestartsWhenShownHidesItsControlAtTheEndAndFadesOnTouch) {
    VideoScene s;
    Scene::WakeSuspension* hold = new Scene::WakeSuspension(s.SceneNow());
    SceneObject* panel = s.Hidden("HelpPanel");
    // The url and the references below are set while waking is on hold, since showing the panel
    // starts the video at once.
    s.player->url = s.file;
    auto* help = panel->AddComponent<HelpVideoProgress>();
    help->videoPlayer = s.player;
    help->play_pause = s.MakeWith<Image>("PlayPause", panel);
    SceneObject* controls = s.Make("Controls", panel);
    CanvasGroup* group = controls->AddComponent<CanvasGroup>();
    group->alpha = 0;
    help->controlPanelFader = controls->AddComponent<ImageFader>();
    help->controlPanelFader->fadeSpeed = 5;
    delete hold;
    // The player sits on the hidden video screen, not on the help panel, so its own parent has to
    // be shown as well.
    s.player->Object().Parent()->SetActive(true);

    panel->SetActive(true);
    EXPECT_TRUE(s.player->isPlaying());
    // The flag drops when the last frame, index 11, has been reached; the play control is hidden
    // by then.
    ASSERT_TRUE(s.RunUntil([&] { return !help->isCalculateFrame; }));
    EXPECT_EQ(s.player->frame(), 11);
    EXPECT_FALSE(help->play_pause->Object().ActiveSelf());

    panel->SetActive(false);
    panel->SetActive(true); // shown again: from the start
    EXPECT_TRUE(s.player->isPlaying());
    EXPECT_EQ(s.player->frame(), 0);

    PointerEventData press;
    help->OnPointerDown(press);
    s.Seconds(2);
    help->OnPointerDown(press); // a second touch within 3 s: the panel stays 3 s after it
    // 4.9 s after the first touch but 2.9 s after the second. A wait still counted from the first
    // touch would have begun fading at 3 s.
    s.Seconds(2.9);
    EXPECT_GT(group->alpha, 0.99f);
    // Now 3.4 s after the second touch, so the fade has had about 0.4 s to bring the alpha below
    // half.
    s.Seconds(0.5);
    EXPECT_LT(group->alpha, 0.5f);
}
