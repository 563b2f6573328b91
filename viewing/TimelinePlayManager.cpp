/*
 * Starts the listed timelines in order from a repeating timer, with counter as the position kept
 * between ticks.
 */
#include "viewing/TimelinePlayManager.h"

#include "platform/timeline/PlayableDirector.h"

void TimelinePlayManager::Start() {
    if (counter < static_cast<int>(timelines.size()))
        InvokeRepeating("PlayTimelineSequences", 1, 1, [this] { PlayTimelineSequences(); });
}

// An unset entry still uses up its tick, so the later ones keep their times: with counter at 0,
// the third entry starts about three seconds after Start either way.
void TimelinePlayManager::PlayTimelineSequences() {
    if (counter >= static_cast<int>(timelines.size()))
        return;
    if (PlayableDirector* director = timelines[static_cast<std::size_t>(counter)].Get())
        director->Play();
    ++counter;
}

void TimelinePlayManager::Describe(TypeBuilder<TimelinePlayManager>& b) {
    b.ARCLASS_FIELD(TimelinePlayManager, timelines)
        .ARCLASS_FIELD(TimelinePlayManager, counter)
        .ARCLASS_OPERATION(TimelinePlayManager, PlayTimelineSequences);
}
