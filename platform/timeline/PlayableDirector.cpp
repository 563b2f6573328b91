#include "platform/timeline/PlayableDirector.h"

#include <algorithm>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Text.h"

void PlayableDirector::Awake() {
    if (playOnAwake)
        Play();
}

void PlayableDirector::Update() {
    if (!playing_)
        return;
    time_ = std::min(time_ + Time::DeltaTime(), timeline_.duration);
    Evaluate();
    if (time_ >= timeline_.duration)
        playing_ = false;
}

void PlayableDirector::Play() {
    playing_ = true;
    Evaluate();
}

void PlayableDirector::Stop() {
    playing_ = false;
    time_ = 0;
}

void PlayableDirector::time(double seconds) {
    time_ = std::clamp(seconds, 0.0, timeline_.duration);
}

void PlayableDirector::Evaluate() {
    for (const TimelineAsset::Activation& clip : timeline_.activations)
        if (SceneObject* target = clip.target.Get())
            target->SetActive(time_ >= clip.start && time_ < clip.end);
    for (const TimelineAsset::Caption& clip : timeline_.captions) {
        Text* target = clip.target.Get();
        if (!target)
            continue;
        if (time_ >= clip.start && time_ < clip.end)
            target->SetText(clip.text);
        else if (target->GetText() == clip.text)
            target->SetText("");
    }
}

void PlayableDirector::Describe(TypeBuilder<PlayableDirector>& b) {
    b.ARCLASS_FIELD(PlayableDirector, playOnAwake)
        .ARCLASS_OPERATION(PlayableDirector, Play)
        .ARCLASS_OPERATION(PlayableDirector, Stop)
        .ARCLASS_OPERATION(PlayableDirector, Evaluate);
}
