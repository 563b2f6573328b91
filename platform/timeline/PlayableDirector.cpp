/*
 * Plays a timeline by moving a position forward and setting scene state from it.
 * ResolveBundleAssets has ReadTimeline turn the bundle file into a TimelineAsset; Play then starts
 * the clock and Update advances it. Evaluate derives activation, captions and poses from the
 * position alone, so it can be called at any time, while SoundCues works on the stretch just
 * crossed and is called only from Update. The two share timeline_ and time_, and sounding_ records
 * the sources that Stop has to silence.
 */
#include "platform/timeline/PlayableDirector.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/bundles/BundleAssets.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/components/AnimationBackend.h"
#include "platform/engine/components/AudioBackend.h"
#include "platform/engine/components/AudioSource.h"
#include "platform/engine/ui/Text.h"
#include "platform/json/JsonNode.h"

namespace {
// Positions are sums of frame steps: a cue due "now" must not slip a frame or sound twice.
constexpr double kTimeSlack = 1e-6;
} // namespace

void PlayableDirector::Awake() {
    // Play evaluates at once, so the timeline has to be in place before this for the first state
    // to show.
    if (playOnAwake)
        Play();
}

void PlayableDirector::Update() {
    if (!playing_)
        return;
    const double from = time_;
    time_ = std::min(time_ + Time::DeltaTime(), timeline_.duration);
    // State is applied before cues, so an object switched on in this step is already active when
    // its sound starts.
    Evaluate();
    // The slack makes neighbouring windows meet without overlap. A step from 1.0 to 1.016 covers
    // cues after 1.000001 up to 1.016001, and the next step begins after 1.016001, so a cue at
    // 1.016 sounds once. The first step after Play reaches slightly back instead, to include a cue
    // at the start position itself.
    SoundCues(cueAtStart_ ? from - kTimeSlack : from + kTimeSlack, time_ + kTimeSlack);
    cueAtStart_ = false;
    // Reaching the end stops the clock but not the sounds: a cue longer than the timeline plays
    // on, and stays in sounding_ for a later Stop.
    if (time_ >= timeline_.duration)
        playing_ = false;
}

void PlayableDirector::Play() {
    // Calling Play while already playing must not set the flag again, or a cue at the current
    // position could sound twice.
    if (!playing_)
        cueAtStart_ = true;
    playing_ = true;
    Evaluate();
}

void PlayableDirector::Stop() {
    playing_ = false;
    cueAtStart_ = false;
    time_ = 0;
    for (const Ref<AudioSource>& source : sounding_)
        if (AudioSource* live = source.Get())
            live->Stop();
    sounding_.clear();
}

// Starts the cues whose start lies after `after` and not beyond `through`. They run in list order,
// so if two on one source fall due in the same step, the later one's clip replaces the earlier.
void PlayableDirector::SoundCues(double after, double through) {
    // A source this timeline no longer sounds (run out, or given another clip) is not ours to stop.
    std::erase_if(sounding_, [this](const Ref<AudioSource>& ref) {
        AudioSource* source = ref.Get();
        return !source ||
               std::none_of(timeline_.audioCues.begin(), timeline_.audioCues.end(), [&](const auto& cue) {
                   return cue.target.Get() == source && source->clip == cue.clip && source->isPlaying();
               });
    });
    for (const TimelineAsset::AudioCue& cue : timeline_.audioCues) {
        AudioSource* source = cue.target.Get();
        if (!source || cue.start <= after || cue.start > through)
            continue;
        source->clip = cue.clip;
        source->Play();
        // A source is listed once however many cues use it.
        if (std::none_of(sounding_.begin(), sounding_.end(),
                         [&](const auto& s) { return s.Get() == source; }))
            sounding_.emplace_back(source);
    }
}

void PlayableDirector::time(double seconds) {
    // std::clamp needs a duration of at least 0. ReadTimeline enforces this, and a timeline given
    // to SetTimeline has to meet it too. A jump sounds none of the cues it passes, since the next
    // Update measures from the new position.
    time_ = std::clamp(seconds, 0.0, timeline_.duration);
}

void PlayableDirector::Evaluate() {
    // An object with several activation clips is active inside any of them.
    std::vector<std::pair<SceneObject*, bool>> shown;
    // Results are gathered per object and applied once afterwards; applying clip by clip would let
    // the last clip win. With clips 0 to 2 and 5 to 7, at time 1 the first says active and the
    // second does not, and the object stays active.
    for (const TimelineAsset::Activation& clip : timeline_.activations) {
        SceneObject* target = clip.target.Get();
        if (!target)
            continue;
        const bool inside = time_ >= clip.start && time_ < clip.end;
        auto it =
            std::find_if(shown.begin(), shown.end(), [target](const auto& s) { return s.first == target; });
        if (it == shown.end())
            shown.emplace_back(target, inside);
        else
            it->second = it->second || inside;
    }
    for (const auto& [target, active] : shown)
        target->SetActive(active);
    for (const TimelineAsset::Caption& clip : timeline_.captions) {
        Text* target = clip.target.Get();
        if (!target)
            continue;
        if (time_ >= clip.start && time_ < clip.end)
            target->SetText(clip.text);
        else if (target->GetText() == clip.text)
            target->SetText("");
    }
    for (const TimelineAsset::AnimationTrack& track : timeline_.animations) {
        SceneObject* target = track.target.Get();
        if (!target || track.clips.empty())
            continue;
        // The search starts from the front clip, which must be the earliest; ReadTimeline sorts
        // for this. When starts are equal, the later entry wins.
        const TimelineAsset::AnimationTrack::Clip* posed = &track.clips.front();
        for (const auto& clip : track.clips)
            if (clip.start <= time_ && clip.start >= posed->start)
                posed = &clip;
        // Clamping gives the held poses. With clips 0 to 2 and 3 to 5, time 2.5 poses the first at
        // 2, its end, and time 4 poses the second at 1. Before the first clip the result is 0.
        // Each clip's end must not be before its start.
        const double into = std::clamp(time_, posed->start, posed->end) - posed->start;
        AnimationBackend::Current().Sample(*target, posed->clip, static_cast<float>(into));
    }
}

bool PlayableDirector::ResolveBundleAssets(const BundleAssets& assets, std::string& error) {
    // Without a file name, a timeline set by SetTimeline is left as it is.
    if (timelineFile.empty())
        return true;
    std::string text;
    if (!assets.ReadFile(timelineFile, text, error))
        return false;
    SceneObject* root = bindingRoot ? bindingRoot.Get() : &Object();
    if (!ReadTimeline(text, *root, timeline_, error)) {
        error = timelineFile + ": " + error;
        return false;
    }
    return true;
}

bool PlayableDirector::ReadTimeline(const std::string& text, SceneObject& root, TimelineAsset& out,
                                    std::string& error) {
    const JsonNode file = JsonNode::Parse(text);
    if (!file.IsObject() || !file["duration"].IsNumber() || file["duration"].AsDouble() < 0) {
        error = "a timeline is an object with a \"duration\" in seconds";
        return false;
    }
    // Everything is collected here and moved to `out` only at the end, so a failed read leaves the
    // caller's timeline unchanged.
    TimelineAsset read;
    read.duration = file["duration"].AsDouble();
    for (const JsonNode& track : file["tracks"].Elements()) {
        const std::string kind = track["kind"].AsString();
        const std::string path = track["target"].AsString();
        SceneObject* target = path.empty() ? &root : root.Find(path);
        if (!target) {
            error = "track target '" + path + "' is not below " + root.Name();
            return false;
        }
        // Added before its clips are read, so that back() below is this track. The other kinds
        // keep no track: each of their clips becomes its own entry with its own target.
        if (kind == "animation")
            read.animations.push_back({target, {}});
        for (const JsonNode& clip : track["clips"].Elements()) {
            const double start = clip["start"].AsDouble();
            // This check covers every kind, so an audio cue with an end before its start is
            // refused although the cue stores no end.
            const double end = clip["end"].AsDouble(read.duration);
            if (!clip["start"].IsNumber() || end < start) {
                error = "a clip of '" + path + "' needs a \"start\" and an \"end\" not before it";
                return false;
            }
            if (kind == "activation") {
                read.activations.push_back({target, start, end});
            } else if (kind == "animation") {
                if (!clip["clip"].IsString() || clip["clip"].AsString().empty()) {
                    error = "an animation clip of '" + path + "' needs the \"clip\" it plays";
                    return false;
                }
                read.animations.back().clips.push_back({clip["clip"].AsString(), start, end});
            } else if (kind == "audio") {
                // The component is looked up while reading, so it must already be on the target at
                // that point.
                AudioSource* source = target->GetComponent<AudioSource>();
                if (!source) {
                    error = "audio target '" + path + "' has no AudioSource";
                    return false;
                }
                if (!clip["clip"].IsString() || clip["clip"].AsString().empty()) {
                    error = "an audio cue of '" + path + "' needs the \"clip\" it plays";
                    return false;
                }
                read.audioCues.push_back(
                    {source, start, AudioBackend::Current().LoadClip(clip["clip"].AsString())});
            } else if (kind == "caption") {
                Text* caption = target->GetComponent<Text>();
                if (!caption) {
                    error = "caption target '" + path + "' has no Text";
                    return false;
                }
                read.captions.push_back({caption, start, end, clip["text"].AsString()});
            } else {
                error = "unknown track kind '" + kind + "'";
                return false;
            }
        }
    }
    // The stable sort keeps file order among clips with equal starts, which decides the one
    // Evaluate picks.
    for (TimelineAsset::AnimationTrack& track : read.animations)
        std::stable_sort(track.clips.begin(), track.clips.end(),
                         [](const auto& a, const auto& b) { return a.start < b.start; });
    out = std::move(read);
    return true;
}

// The position, playing state and parsed timeline are not described here, only the settings from
// which they are built and the calls that act on them.
void PlayableDirector::Describe(TypeBuilder<PlayableDirector>& b) {
    b.ARCLASS_FIELD(PlayableDirector, playOnAwake)
        .ARCLASS_FIELD(PlayableDirector, timelineFile)
        .ARCLASS_FIELD(PlayableDirector, bindingRoot)
        .ARCLASS_OPERATION(PlayableDirector, Play)
        .ARCLASS_OPERATION(PlayableDirector, Stop)
        .ARCLASS_OPERATION(PlayableDirector, Evaluate);
}
