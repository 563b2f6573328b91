/*
 * Rewinds and then plays or stops two separately configured groups of timelines. The lists are
 * independent: stopping reaches only the entries of stopableDirector, so a timeline that must be
 * both played and stopped from here has to be in both.
 */
#include "viewing/TimelineManagerUtility.h"

#include "platform/timeline/PlayableDirector.h"

namespace Mondavel {

void TimelineManagerUtility::PlayTimeline() {
    for (const Ref<PlayableDirector>& entry : playableDirector) {
        PlayableDirector* director = entry.Get();
        if (!director)
            continue;
        // The rewind comes before Play, so a timeline left partway starts again from 0.
        director->time(0);
        director->Evaluate();
        director->Play();
    }
}

void TimelineManagerUtility::StopTimeline() {
    for (const Ref<PlayableDirector>& entry : stopableDirector) {
        PlayableDirector* director = entry.Get();
        if (!director)
            continue;
        director->time(0);
        director->Evaluate(); // the scene shows the timeline's first frame
        director->Stop();
    }
}

void TimelineManagerUtility::Describe(TypeBuilder<TimelineManagerUtility>& b) {
    b.ARCLASS_FIELD(TimelineManagerUtility, playableDirector)
        .ARCLASS_FIELD(TimelineManagerUtility, stopableDirector)
        .ARCLASS_OPERATION(TimelineManagerUtility, PlayTimeline)
        .ARCLASS_OPERATION(TimelineManagerUtility, StopTimeline);
}

} // namespace Mondavel
