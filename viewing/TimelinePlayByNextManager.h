#pragma once

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/registry/TypeBuilder.h"

class SceneObject;

enum class TimelineAutoPlayMode { off = 0, on = 1 };

// Steps through a module's narrated steps: each step is started by clicking its hotspot
// (the hotspot button's click runs whatever the content attached to it); previous and next
// move between them, or auto-play clicks the next hotspot after a delay.
class TimelinePlayByNextManager : public Behaviour {
  public:
    TimelineAutoPlayMode timelineAutoPlayMode = TimelineAutoPlayMode::off;
    float timelineAutoplayDelay = 5;                // seconds
    std::vector<Ref<SceneObject>> timelinesHotspot; // each with a button, in step order
    Ref<SceneObject> preButton;
    Ref<SceneObject> nextButton;
    Ref<SceneObject> textPanelGO; // the introduction panel's control; may be unset
    int hotspotCounts = 0;
    int currentPlayNum = 0;

    static void Describe(TypeBuilder<TimelinePlayByNextManager>& b);

    void Awake() override;
    void Start() override;

    void PlayNextTimeline();
    void PlayPreviousTimeline();
    void CurrentPlayNum(int num);
    void SwitchTimelineAutolayMode();
    void TimelineAutoplay(SceneObject* hotspot);

  private:
    void ShowTimelineControllerButtons();
    Task ClickAfterDelay(Ref<SceneObject> hotspot);
};
