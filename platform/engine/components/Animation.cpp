/*
 * Plays one named clip at a time by advancing a time counter each update and having the
 * AnimationBackend pose the object at that time. Play selects the clip and resets the counter;
 * Update moves it on until the clip ends, is stopped or disappears from the list.
 */
#include "platform/engine/components/Animation.h"

#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/components/AnimationBackend.h"
#include "platform/engine/registry/TypeBuilder.h"

void Animation::OnEnable() {
    if (playAutomatically)
        Play();
}

void Animation::Update() {
    if (!playing_)
        return;
    const AnimationClip* current = GetClip(playingName_);
    // The clip was removed from the list while playing; the object keeps its last pose.
    if (!current) {
        playing_ = false;
        return;
    }
    seconds_ += Time::DeltaTime();
    const float length = current->length;
    float at = seconds_;
    // A length of 0 skips this, so time just keeps growing.
    if (length > 0 && seconds_ >= length) {
        if (!current->loop) {
            // Samples the exact end, so the final pose does not depend on where the last frame
            // fell.
            AnimationBackend::Current().Sample(Object(), current->name, length);
            playing_ = false;
            return;
        }
        // With a length of 2, 5 seconds of play samples at 1.
        at = std::fmod(seconds_, length);
    }
    AnimationBackend::Current().Sample(Object(), current->name, at);
}

const AnimationClip* Animation::GetClip(std::string_view name) const {
    for (const AnimationClip& c : clips) {
        if (c.name == name)
            return &c;
    }
    return nullptr;
}

bool Animation::Play() {
    // A name set here but absent from the list makes this fail; it does not fall back to the first
    // clip.
    if (!clip.empty())
        return Play(clip);
    return !clips.empty() && Play(clips.front().name);
}

bool Animation::Play(std::string_view name) {
    const AnimationClip* found = GetClip(name);
    // An unknown name leaves the clip that is playing undisturbed.
    if (!found)
        return false;
    playing_ = true;
    playingName_ = found->name;
    seconds_ = 0;
    // Shows the first pose immediately instead of at the next Update.
    AnimationBackend::Current().Sample(Object(), found->name, 0);
    return true;
}

void Animation::Stop() {
    playing_ = false;
}

void Animation::Describe(TypeBuilder<Animation>& b) {
    // Clips by name; their lengths come from the animation layer.
    b.Property<std::vector<std::string>>(
         "clips",
         [](const Animation& a) {
             std::vector<std::string> names;
             for (const AnimationClip& c : a.clips)
                 names.push_back(c.name);
             return names;
         },
         [](Animation& a, std::vector<std::string> names) {
             a.clips.clear();
             for (std::string& name : names) {
                 // The length is looked up before the name is moved away. Rebuilding the list sets
                 // loop to false for each clip.
                 const float length = AnimationBackend::Current().ClipLength(a.Object(), name);
                 a.clips.push_back({std::move(name), length, false});
             }
         })
        .ARCLASS_FIELD(Animation, clip)
        .ARCLASS_FIELD(Animation, playAutomatically)
        .ARCLASS_OPERATION(Animation, Stop);
}
