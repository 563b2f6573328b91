#include "core/Common.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/components/AudioSource.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "toolkit/ImageFader.h"

void Common::Awake() {
    // An inactive fader could not fade in later.
    if (ImageFader* fader = sceneFading.Get(); fader && !fader->Object().ActiveSelf())
        fader->Object().SetActive(true);
    audioSource = GetComponent<AudioSource>();
    selectedGoName.clear();
}

void Common::PlayVoiceOver(std::shared_ptr<AudioClip> clip, float delayedBy) {
    AudioSource* source = audioSource.Get();
    if (!source)
        return;
    source->clip = std::move(clip);
    source->PlayDelayed(delayedBy);
}

void Common::Describe(TypeBuilder<Common>& b) {
    // SelectedGoName is also the getter: the cast picks the setter.
    b.ARCLASS_FIELD(Common, sceneFading)
        .Operation("SelectedGoName", static_cast<void (Common::*)(std::string)>(&Common::SelectedGoName));
}
