#include "platform/timeline/PlayableDirector.h"

#include <algorithm>

#include "platform/bundles/BundleAssets.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Text.h"
#include "platform/json/JsonNode.h"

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

bool PlayableDirector::ResolveBundleAssets(const BundleAssets& assets, std::string& error) {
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
        for (const JsonNode& clip : track["clips"].Elements()) {
            const double start = clip["start"].AsDouble();
            const double end = clip["end"].AsDouble(read.duration);
            if (!clip["start"].IsNumber() || end < start) {
                error = "a clip of '" + path + "' needs a \"start\" and an \"end\" not before it";
                return false;
            }
            if (kind == "activation") {
                read.activations.push_back({target, start, end});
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
    out = std::move(read);
    return true;
}

void PlayableDirector::Describe(TypeBuilder<PlayableDirector>& b) {
    b.ARCLASS_FIELD(PlayableDirector, playOnAwake)
        .ARCLASS_FIELD(PlayableDirector, timelineFile)
        .ARCLASS_FIELD(PlayableDirector, bindingRoot)
        .ARCLASS_OPERATION(PlayableDirector, Play)
        .ARCLASS_OPERATION(PlayableDirector, Stop)
        .ARCLASS_OPERATION(PlayableDirector, Evaluate);
}
