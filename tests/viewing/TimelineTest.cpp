/*
 * Runs timelines, step controls, timeline sequences and typed captions on the fixed-step engine,
 * and checks what they leave behind at chosen moments. Steps wires hotspots whose clicks are
 * recorded, while TrackedTimeline reads a timeline from JSON and sends its poses and sounds to
 * RecordingBackends instead of real output. Scenes whose components need references are built
 * under a WakeSuspension, so that those are set before the components wake. Time then advances by
 * whole frames, and many checks sit one or a few frames either side of an expected event.
 */
#include <gtest/gtest.h>

#include "platform/engine/components/AnimationBackend.h"
#include "platform/engine/components/AudioBackend.h"
#include "platform/engine/components/AudioSource.h"
#include "platform/timeline/PlayableDirector.h"
#include "tests/viewing/ViewingFixture.h"
#include "viewing/TextAppearManager.h"
#include "viewing/TimelineManagerUtility.h"
#include "viewing/TimelinePlayByNextManager.h"
#include "viewing/TimelinePlayManager.h"

namespace {

// Three step hotspots, previous and next, and an introduction control; clicks are counted.
struct Steps : ViewingFixture {
    TimelinePlayByNextManager* steps = nullptr;
    std::vector<int> clicked; // hotspot index per click
    int intro = 0;

    // Without the introduction, textPanelGO stays unset, so the manager also has to work with no
    // panel.
    explicit Steps(bool withIntro = true) {
        // Holds back waking until the constructor ends; by then the hotspots, both buttons and the
        // panel are assigned.
        Scene::WakeSuspension hold(SceneNow());
        steps = Make("Steps", nullptr, false)->AddComponent<TimelinePlayByNextManager>();
        steps->timelineAutoPlayMode = TimelineAutoPlayMode::on; // forced off when created
        for (int i = 0; i < 3; ++i) {
            Button* hotspot = MakeButton("Hotspot" + std::to_string(i));
            // The index is captured by value, one per hotspot, while `this` ties the listener to
            // this very object. A Steps must therefore stay where it was built.
            hotspot->onClick.AddListener([this, i] { clicked.push_back(i); });
            steps->timelinesHotspot.emplace_back(&hotspot->Object());
        }
        steps->preButton = Make("Previous");
        steps->nextButton = Make("Next");
        if (withIntro) {
            Button* panel = MakeButton("Intro");
            panel->onClick.AddListener([this] { ++intro; });
            steps->textPanelGO = &panel->Object();
        }
    }
    bool Shown(const Ref<SceneObject>& o) { return o->ActiveSelf(); }
};

// Remembers every pose asked for and every sound started or stopped, in order.
struct RecordingBackends : AnimationBackend, AudioBackend {
    std::vector<std::pair<std::string, float>> poses;
    std::vector<std::string> sounds; // "play <clip>" or "stop"
    // Registers one object for both kinds of output. The destructor clears both registrations,
    // since they would otherwise point to a destroyed object when the next test runs.
    RecordingBackends() {
        AnimationBackend::Install(this);
        AudioBackend::Install(this);
    }
    ~RecordingBackends() override {
        AnimationBackend::Install(nullptr);
        AudioBackend::Install(nullptr);
    }
    void Sample(SceneObject&, std::string_view clip, float seconds) override {
        poses.emplace_back(std::string(clip), seconds);
    }
    void Play(const AudioSource&, const AudioClip& clip) override { sounds.push_back("play " + clip.name); }
    void Stop(const AudioSource&) override { sounds.push_back("stop"); }
};

// A model and a narrator under one root, and a director reading `tracks` for them.
struct TrackedTimeline : ViewingFixture {
    // As a member of the derived struct this is destroyed before the engine in the base, so the
    // backends are already uninstalled when the scene is torn down.
    RecordingBackends backends;
    SceneObject* root = Make("Root", nullptr, false);
    SceneObject* model = Make("Model", root, false);
    AudioSource* narrator = nullptr;
    PlayableDirector* director = nullptr;

    explicit TrackedTimeline(const std::string& file) {
        Scene::WakeSuspension hold(SceneNow());
        narrator = Make("Narrator", root, false)->AddComponent<AudioSource>();
        // Keeps the narrator from starting by itself, so that the recorded sounds come from the
        // timeline's cues.
        narrator->playOnAwake = false;
        director = Make("Timeline", nullptr, false)->AddComponent<PlayableDirector>();
        TimelineAsset asset;
        std::string error;
        // Targets are looked up by name under the root, so the model and the narrator must exist
        // before the file is read.
        EXPECT_TRUE(PlayableDirector::ReadTimeline(file, *root, asset, error)) << error;
        director->SetTimeline(std::move(asset));
    }
    // Setting the time and evaluating are two steps, and the pose is recorded by the time Evaluate
    // returns. The timeline needs an animation track: with no pose recorded, back() would read an
    // empty vector.
    std::pair<std::string, float> PoseAt(double seconds) {
        director->time(seconds);
        director->Evaluate();
        return backends.poses.back();
    }
};

} // namespace

TEST(TimelineTracksTest, SettingThePositionPosesTheAnimationClipThere) {
    // The clips are listed out of order on purpose, with Open at 3 to 5 before Spin at 1 to 2.5.
    // Position 0 must still give Spin, the earliest by start and not the first in the file.
    TrackedTimeline t(R"({"duration":6,"tracks":[{"kind":"animation","target":"Model","clips":[)"
                      R"({"start":3,"end":5,"clip":"Open"},{"start":1,"end":2.5,"clip":"Spin"}]}]})");
    struct Case {
        double at;
        std::string clip;
        float into;
    };
    // The expected offset is the position minus the clip's start, held within the clip's length.
    // At 4.25 Open is 4.25 - 3 = 1.25 in; at 2.8 Spin stays at 2.5 - 1 = 1.5; at 6 Open stays at 5
    // - 3 = 2.
    for (const Case& c : std::vector<Case>{{0, "Spin", 0},      // before any clip: the first one's start
                                           {1.5, "Spin", 0.5f}, // inside
                                           {2.8, "Spin", 1.5f}, // between: the last begun, held at its end
                                           {4.25, "Open", 1.25f},
                                           {6, "Open", 2},           // after the end
                                           {1.25, "Spin", 0.25f}}) { // backwards
        const auto pose = t.PoseAt(c.at);
        EXPECT_EQ(pose.first, c.clip) << c.at;
        EXPECT_FLOAT_EQ(pose.second, c.into) << c.at;
    }
    // Playing poses the clip at the playhead every frame.
    t.director->time(0);
    t.director->Play();
    // 75 frames bring the playhead to 1.5, which is 0.5 into Spin. The comparison has a tolerance
    // because the position is reached in many small steps.
    t.Seconds(1.5);
    EXPECT_EQ(t.backends.poses.back().first, "Spin");
    EXPECT_NEAR(t.backends.poses.back().second, 0.5f, 1e-4);
}

// An object with several activation clips shows inside each of them, not only inside the last.
TEST(TimelineTracksTest, AnObjectWithSeveralActivationClipsShowsInsideEachOfThem) {
    TrackedTimeline t(R"({"duration":10,"tracks":[{"kind":"activation","target":"Model","clips":[)"
                      R"({"start":1,"end":2},{"start":5,"end":6}]}]})");
    // Position 1.5 is the telling case: the second clip is not running there and must not hide
    // what the first one shows. Position 6 shows that a clip's end is exclusive.
    for (const auto& [at, shown] : std::vector<std::pair<double, bool>>{
             {0.5, false}, {1.5, true}, {3, false}, {5.5, true}, {6, false}}) {
        t.director->time(at);
        t.director->Evaluate();
        EXPECT_EQ(t.model->ActiveSelf(), shown) << at;
    }
}

TEST(TimelineTracksTest, AnAudioCueSoundsOnceWhenThePlayheadCrossesItAndNeverOnEvaluate) {
    TrackedTimeline t(R"({"duration":3,"tracks":[{"kind":"audio","target":"Narrator","clips":[)"
                      R"({"start":0,"clip":"intro"},{"start":1,"clip":"step"}]}]})");
    auto& sounds = t.backends.sounds;
    // Restarted as a step is: position 0, evaluated, played. The cue at 0 sounds on the first frame.
    t.director->time(0);
    t.director->Evaluate();
    t.director->Play();
    // Neither evaluating at 0 nor calling Play sounds the cue; it waits for the first frame of
    // playback.
    EXPECT_TRUE(sounds.empty());
    t.Frames(1);
    EXPECT_EQ(sounds, (std::vector<std::string>{"play intro"}));
    // 48 more frames make 49 in all, or 0.98 s. The next frame reaches 1.00 s and crosses the
    // second cue.
    t.Seconds(0.96);
    EXPECT_EQ(sounds.size(), 1u); // 0.98 s: not yet
    t.Frames(1);
    // The narrator has one voice, so the running clip is stopped before the next one starts, which
    // adds two records for one cue.
    EXPECT_EQ(sounds, (std::vector<std::string>{"play intro", "stop", "play step"}));
    t.Seconds(3); // to the end and past it
    EXPECT_EQ(sounds.size(), 3u);
    EXPECT_FALSE(t.director->IsPlaying());

    // Moving the position back and evaluating sounds nothing; playing over the cue again does.
    t.director->time(0.5);
    t.director->Evaluate();
    t.director->time(2);
    t.director->Evaluate();
    t.director->time(0.5);
    t.director->Evaluate();
    EXPECT_EQ(sounds.size(), 3u);
    t.director->Play();
    // Playing from 0.5 for 0.6 s ends near 1.1, so the cue at 1 is crossed again and the cue at 0
    // is not. Its "stop" and "play step" raise the count from 3 to 5.
    t.Seconds(0.6);
    EXPECT_EQ(sounds.back(), "play step");
    EXPECT_EQ(sounds.size(), 5u);

    // Stopping the step (as the next step's control does) silences the cue it started.
    ASSERT_TRUE(t.narrator->isPlaying());
    t.director->Stop();
    EXPECT_EQ(sounds.back(), "stop");
    EXPECT_FALSE(t.narrator->isPlaying());
}

TEST(TimelineStepsTest, NextAndPreviousClickTheStepsHotspotAndShowTheRightControls) {
    Steps s;
    // The manager sets itself up in this first frame: auto play is forced off, the hotspots are
    // counted and the introduction is clicked once.
    s.Frames(1);
    EXPECT_EQ(s.steps->timelineAutoPlayMode, TimelineAutoPlayMode::off);
    EXPECT_EQ(s.steps->hotspotCounts, 3);
    EXPECT_EQ(s.intro, 1);
    EXPECT_FALSE(s.Shown(s.steps->preButton));
    EXPECT_TRUE(s.Shown(s.steps->nextButton));

    struct Step {
        bool next;
        int index;
        // Visibility expected after the move: previous is hidden at index 0 and next is hidden at
        // index 2, the last of three.
        bool previousShown, nextShown;
    };
    for (const Step& step : std::vector<Step>{{true, 1, true, true},
                                              {true, 2, true, false},
                                              {true, 2, true, false}, // at the last step: no move
                                              {false, 1, true, true},
                                              {false, 0, false, true}}) {
        step.next ? s.steps->PlayNextTimeline() : s.steps->PlayPreviousTimeline();
        EXPECT_EQ(s.steps->currentPlayNum, step.index);
        EXPECT_EQ(s.Shown(s.steps->preButton), step.previousShown);
        EXPECT_EQ(s.Shown(s.steps->nextButton), step.nextShown);
    }
    // Five moves give four clicks, because the move past the last step clicks nothing. Hotspot 0
    // appears just once, at the end: starting on the first step does not click it.
    EXPECT_EQ(s.clicked, (std::vector<int>{1, 2, 1, 0}));
    EXPECT_EQ(s.intro, 2); // back at the first step: the introduction again

    // Setting the step number directly updates the controls but clicks no hotspot, so the count
    // stays at 4.
    s.steps->CurrentPlayNum(2);
    EXPECT_FALSE(s.Shown(s.steps->nextButton));
    EXPECT_EQ(s.clicked.size(), 4u);
}

TEST(TimelineStepsTest, AutoPlayClicksTheGivenHotspotAfterTheDelayOnlyWhenOn) {
    Steps s(false);
    s.Frames(1);
    SceneObject* third = s.steps->timelinesHotspot[2].Get();
    s.steps->TimelineAutoplay(third); // off: nothing scheduled
    // Longer than the delay of about 5 s measured below, so a click scheduled by mistake would
    // have shown up by now.
    s.Seconds(6);
    EXPECT_TRUE(s.clicked.empty());

    s.steps->SwitchTimelineAutolayMode();
    s.steps->TimelineAutoplay(third);
    s.steps->SwitchTimelineAutolayMode(); // a waiting click is not cancelled
    s.Seconds(4.9);
    EXPECT_TRUE(s.clicked.empty());
    // 5.1 s after scheduling. With no click at 4.9 s, this places the delay between the two.
    s.Seconds(0.2);
    EXPECT_EQ(s.clicked, (std::vector<int>{2}));
}

TEST(TimelineStepsTest, SequencedTimelinesStartOneSecondApart) {
    ViewingFixture f;
    // Allocated on the heap so that it can be released at a chosen line, after the list of
    // timelines is filled but before the test ends.
    Scene::WakeSuspension* hold = new Scene::WakeSuspension(f.SceneNow());
    auto* sequence = f.Make("Sequence", nullptr, false)->AddComponent<TimelinePlayManager>();
    std::vector<PlayableDirector*> directors;
    for (int i = 0; i < 4; ++i) {
        auto* director =
            f.Make("Timeline" + std::to_string(i), nullptr, false)->AddComponent<PlayableDirector>();
        // Ten seconds without tracks: longer than the whole test, so a director that has started
        // is still playing at each later count.
        director->SetTimeline({10, {}, {}});
        directors.push_back(director);
        sequence->timelines.emplace_back(director);
    }
    delete hold;
    f.Frames(1); // the first frame
    f.Seconds(0.94);
    EXPECT_FALSE(directors[0]->IsPlaying());
    std::vector<int> playing; // just after each whole second since the first frame
    for (int second = 1; second <= 5; ++second) {
        // The first step goes from 0.94 s to 1.04 s, just past the first start. The later steps of
        // 1 s keep that margin, giving counts at 2.04, 3.04 and so on.
        f.Seconds(second == 1 ? 0.1 : 1.0);
        int n = 0;
        for (auto* d : directors)
            n += d->IsPlaying();
        playing.push_back(n);
    }
    EXPECT_EQ(playing, (std::vector<int>{1, 2, 3, 4, 4}));
    EXPECT_EQ(sequence->counter, 4);
}

TEST(TimelineStepsTest, RestartAndStopSetTheFirstFrameAndSkipUnsetEntries) {
    ViewingFixture f;
    SceneObject* label = f.Make("Label");
    auto* director = f.Make("Timeline", nullptr, false)->AddComponent<PlayableDirector>();
    // The label is active from 1 to 2 in a timeline of 3 seconds, so its state tells whether the
    // position was applied.
    director->SetTimeline({3, {{label, 1, 2}}, {}});
    auto* utility = f.Make("Utility", nullptr, false)->AddComponent<Mondavel::TimelineManagerUtility>();
    // The unset entry comes first here and last in the other list, so skipping it must not end the
    // loop or reach through null.
    utility->playableDirector = {nullptr, director};
    utility->stopableDirector = {director, nullptr};
    utility->PlayTimeline();
    EXPECT_FALSE(label->ActiveSelf()); // position 0, evaluated
    f.Seconds(1.5);
    EXPECT_TRUE(label->ActiveSelf());
    // Stopping in the middle of the clip must also go back to 0 and evaluate there; halting alone
    // would leave the label showing.
    utility->StopTimeline();
    EXPECT_FALSE(director->IsPlaying());
    EXPECT_FALSE(label->ActiveSelf());
    EXPECT_EQ(director->time(), 0);
    utility->PlayTimeline();
    f.Seconds(3.5);
    EXPECT_FALSE(director->IsPlaying()); // ended, holding its last state
}

TEST(TimelineStepsTest, ACaptionTypesOutOneCharacterAtATime) {
    ViewingFixture f;
    Scene::WakeSuspension* hold = new Scene::WakeSuspension(f.SceneNow());
    SceneObject* o = f.Make("Caption");
    Text* text = o->AddComponent<Text>();
    text->SetText("Heart beat");
    auto* typing = o->AddComponent<TextAppearManager>();
    typing->_text = text;
    // Waking the component types the first character at once, before any frame runs.
    delete hold;
    EXPECT_EQ(text->GetText(), "H");
    // Five more characters in 0.5 s, then the last four in 0.4 s: about a tenth of a second each.
    // The space counts as a character.
    f.Seconds(0.5);
    EXPECT_EQ(text->GetText(), "Heart ");
    f.Seconds(0.4);
    EXPECT_EQ(text->GetText(), "Heart beat");

    typing->SetEnabled(false);
    text->SetText("नमस्ते");
    // Enabling takes the text as it is now and starts over from its first character. That
    // character takes three bytes in UTF-8, so cutting the text by bytes would leave a broken one.
    typing->SetEnabled(true);
    EXPECT_EQ(text->GetText(), "न");
    typing->SetEnabled(false);
    f.Seconds(1);
    EXPECT_EQ(text->GetText(), "न"); // disabled: stopped where it was
}

TEST(TimelineFileTest, ReadsActivationAndCaptionTracksAndRefusesBadFiles) {
    ViewingFixture f;
    SceneObject* root = f.Make("Root");
    f.MakeWith<Text>("Title", f.Make("Bar", root));
    f.Make("Arrow", root);
    TimelineAsset asset;
    std::string error;
    ASSERT_TRUE(PlayableDirector::ReadTimeline(
        R"({"duration":4,"tracks":[{"kind":"activation","target":"Arrow","clips":[{"start":1,"end":2},{"start":3}]},)"
        R"({"kind":"caption","target":"Bar/Title","clips":[{"start":0,"end":4,"text":"Hello"}]}]})",
        *root, asset, error))
        << error;
    EXPECT_EQ(asset.duration, 4);
    // Each clip becomes its own activation entry, so one track with two clips gives two.
    ASSERT_EQ(asset.activations.size(), 2u);
    EXPECT_EQ(asset.activations[1].end, 4); // to the end
    ASSERT_EQ(asset.captions.size(), 1u);
    EXPECT_EQ(asset.captions[0].text, "Hello");

    // The refusals, in order: no duration, a top level that is not an object, an unknown kind, a
    // target that does not exist, a caption on an object without Text, a sound on one without an
    // AudioSource, an animation clip without a name, and an end before its start.
    for (
        const std::string bad :
        {R"({"tracks":[]})", R"([1])",
         R"({"duration":1,"tracks":[{"kind":"sound","target":"Arrow","clips":[{"start":0}]}]})",
         R"({"duration":1,"tracks":[{"kind":"activation","target":"Nope","clips":[]}]})",
         R"({"duration":1,"tracks":[{"kind":"caption","target":"Arrow","clips":[{"start":0}]}]})",
         R"({"duration":1,"tracks":[{"kind":"audio","target":"Arrow","clips":[{"start":0,"clip":"a"}]}]})",
         R"({"duration":1,"tracks":[{"kind":"animation","target":"Arrow","clips":[{"start":0}]}]})",
         R"({"duration":1,"tracks":[{"kind":"activation","target":"Arrow","clips":[{"start":1,"end":0.5}]}]})"}) {
        // Cleared for each case, so a message left by the previous one cannot pass for this one.
        error.clear();
        EXPECT_FALSE(PlayableDirector::ReadTimeline(bad, *root, asset, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    EXPECT_EQ(asset.captions.size(), 1u); // a refused file leaves the timeline as it was
}
