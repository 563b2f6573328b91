/*
 * Moves through an ordered list of hotspots by raising their buttons' click events, and keeps the
 * previous and next buttons in line with the position. currentPlayNum is the shared state: the two
 * step methods change it and click the hotspot, CurrentPlayNum sets it without that click, and all
 * three then refresh the buttons. Auto-play stands apart: it clicks a hotspot handed to it and
 * does not itself move the position.
 */
#include "viewing/TimelinePlayByNextManager.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Button.h"

namespace {

// Raises the click event exactly as a touch would, whatever the content attached to it.
void Click(SceneObject* object) {
    if (!object)
        return;
    if (Button* button = object->GetComponent<Button>())
        button->onClick.Invoke();
}

} // namespace

void TimelinePlayByNextManager::Awake() {
    // Every scene load starts without auto-play, whatever the content set.
    timelineAutoPlayMode = TimelineAutoPlayMode::off;
    // The count is taken once and bounds the index in PlayNextTimeline, so the list must not
    // shrink after this.
    hotspotCounts = static_cast<int>(timelinesHotspot.size());
}

void TimelinePlayByNextManager::Start() {
    currentPlayNum = 0;
    ShowTimelineControllerButtons();
}

// With four hotspots, position 0 shows only next, 1 and 2 show both buttons, and 3 (4 - 1) shows
// only previous. Position 0 also clicks the introduction control, both at the start and on
// stepping back to it.
void TimelinePlayByNextManager::ShowTimelineControllerButtons() {
    if (currentPlayNum != 0) {
        SetActive(nextButton, currentPlayNum != hotspotCounts - 1);
        SetActive(preButton, true);
        return;
    }
    if (SceneObject* intro = textPanelGO.Get())
        Click(intro);
    SetActive(nextButton, true);
    SetActive(preButton, false);
}

void TimelinePlayByNextManager::PlayNextTimeline() {
    if (currentPlayNum < hotspotCounts - 1) {
        ++currentPlayNum;
        Click(timelinesHotspot[static_cast<std::size_t>(currentPlayNum)].Get());
    }
    ShowTimelineControllerButtons();
}

void TimelinePlayByNextManager::PlayPreviousTimeline() {
    if (currentPlayNum > 0) {
        --currentPlayNum;
        Click(timelinesHotspot[static_cast<std::size_t>(currentPlayNum)].Get());
    }
    ShowTimelineControllerButtons();
}

// Records the position without clicking that hotspot, so a hotspot's own click can report its
// index here without setting itself off again.
void TimelinePlayByNextManager::CurrentPlayNum(int num) {
    currentPlayNum = num;
    ShowTimelineControllerButtons();
}

void TimelinePlayByNextManager::SwitchTimelineAutolayMode() {
    timelineAutoPlayMode = timelineAutoPlayMode == TimelineAutoPlayMode::off ? TimelineAutoPlayMode::on
                                                                             : TimelineAutoPlayMode::off;
}

// The hotspot is held as a Ref during the delay, so if it is destroyed meanwhile, Click gets null
// and does nothing.
void TimelinePlayByNextManager::TimelineAutoplay(SceneObject* hotspot) {
    if (timelineAutoPlayMode == TimelineAutoPlayMode::on)
        StartTask(ClickAfterDelay(Ref<SceneObject>(hotspot)));
}

Task TimelinePlayByNextManager::ClickAfterDelay(Ref<SceneObject> hotspot) {
    co_await WaitSeconds(timelineAutoplayDelay);
    Click(hotspot.Get());
}

void TimelinePlayByNextManager::Describe(TypeBuilder<TimelinePlayByNextManager>& b) {
    b.ARCLASS_FIELD(TimelinePlayByNextManager, timelineAutoPlayMode, {"off", "on"})
        .ARCLASS_FIELD(TimelinePlayByNextManager, timelineAutoplayDelay)
        .ARCLASS_FIELD(TimelinePlayByNextManager, timelinesHotspot)
        .ARCLASS_FIELD(TimelinePlayByNextManager, preButton)
        .ARCLASS_FIELD(TimelinePlayByNextManager, nextButton)
        .ARCLASS_FIELD(TimelinePlayByNextManager, textPanelGO)
        .ARCLASS_OPERATION(TimelinePlayByNextManager, PlayNextTimeline)
        .ARCLASS_OPERATION(TimelinePlayByNextManager, PlayPreviousTimeline)
        .ARCLASS_OPERATION(TimelinePlayByNextManager, CurrentPlayNum)
        .ARCLASS_OPERATION(TimelinePlayByNextManager, SwitchTimelineAutolayMode)
        .ARCLASS_OPERATION(TimelinePlayByNextManager, TimelineAutoplay);
}
