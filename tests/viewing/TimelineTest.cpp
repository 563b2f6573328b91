#include <gtest/gtest.h>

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

    explicit Steps(bool withIntro = true) {
        Scene::WakeSuspension hold(SceneNow());
        steps = Make("Steps", nullptr, false)->AddComponent<TimelinePlayByNextManager>();
        steps->timelineAutoPlayMode = TimelineAutoPlayMode::on; // forced off when created
        for (int i = 0; i < 3; ++i) {
            Button* hotspot = MakeButton("Hotspot" + std::to_string(i));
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

} // namespace

TEST(TimelineStepsTest, NextAndPreviousClickTheStepsHotspotAndShowTheRightControls) {
    Steps s;
    s.Frames(1);
    EXPECT_EQ(s.steps->timelineAutoPlayMode, TimelineAutoPlayMode::off);
    EXPECT_EQ(s.steps->hotspotCounts, 3);
    EXPECT_EQ(s.intro, 1);
    EXPECT_FALSE(s.Shown(s.steps->preButton));
    EXPECT_TRUE(s.Shown(s.steps->nextButton));

    struct Step {
        bool next;
        int index;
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
    EXPECT_EQ(s.clicked, (std::vector<int>{1, 2, 1, 0}));
    EXPECT_EQ(s.intro, 2); // back at the first step: the introduction again

    s.steps->CurrentPlayNum(2);
    EXPECT_FALSE(s.Shown(s.steps->nextButton));
    EXPECT_EQ(s.clicked.size(), 4u);
}

TEST(TimelineStepsTest, AutoPlayClicksTheGivenHotspotAfterTheDelayOnlyWhenOn) {
    Steps s(false);
    s.Frames(1);
    SceneObject* third = s.steps->timelinesHotspot[2].Get();
    s.steps->TimelineAutoplay(third); // off: nothing scheduled
    s.Seconds(6);
    EXPECT_TRUE(s.clicked.empty());

    s.steps->SwitchTimelineAutolayMode();
    s.steps->TimelineAutoplay(third);
    s.steps->SwitchTimelineAutolayMode(); // a waiting click is not cancelled
    s.Seconds(4.9);
    EXPECT_TRUE(s.clicked.empty());
    s.Seconds(0.2);
    EXPECT_EQ(s.clicked, (std::vector<int>{2}));
}

TEST(TimelineStepsTest, SequencedTimelinesStartOneSecondApart) {
    ViewingFixture f;
    Scene::WakeSuspension* hold = new Scene::WakeSuspension(f.SceneNow());
    auto* sequence = f.Make("Sequence", nullptr, false)->AddComponent<TimelinePlayManager>();
    std::vector<PlayableDirector*> directors;
    for (int i = 0; i < 4; ++i) {
        auto* director =
            f.Make("Timeline" + std::to_string(i), nullptr, false)->AddComponent<PlayableDirector>();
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
    director->SetTimeline({3, {{label, 1, 2}}, {}});
    auto* utility = f.Make("Utility", nullptr, false)->AddComponent<Mondavel::TimelineManagerUtility>();
    utility->playableDirector = {nullptr, director};
    utility->stopableDirector = {director, nullptr};
    utility->PlayTimeline();
    EXPECT_FALSE(label->ActiveSelf()); // position 0, evaluated
    f.Seconds(1.5);
    EXPECT_TRUE(label->ActiveSelf());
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
    delete hold;
    EXPECT_EQ(text->GetText(), "H");
    f.Seconds(0.5);
    EXPECT_EQ(text->GetText(), "Heart ");
    f.Seconds(0.4);
    EXPECT_EQ(text->GetText(), "Heart beat");

    typing->SetEnabled(false);
    text->SetText("नमस्ते");
    typing->SetEnabled(true);
    EXPECT_EQ(text->GetText(), "न");
    typing->SetEnabled(false);
    f.Seconds(1);
    EXPECT_EQ(text->GetText(), "न"); // disabled: stopped where it was
}
