/*
 * Passes a module's audio references to the shared UtilityContent instance once, in Awake. That
 * instance must exist by then, as there is no later attempt.
 */
#include "toolkit/ModuleAudio.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/components/AudioBackend.h"
#include "platform/engine/components/AudioSource.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "toolkit/UtilityContent.h"

void ModuleAudio::Awake() {
    UtilityContent* utility = UtilityContent::Instance();
    if (!utility)
        return;
    // Called even when both references are unset, unlike the two calls below, which leave the
    // utility's player and clips alone if the module has none.
    utility->UseModuleAudio(music.Get(), voiceOver.Get());
    if (AudioSource* effects = soundEffects.Get())
        utility->SetAudioSource(effects);
    if (!clips.empty())
        utility->Clips(clips);
}

void ModuleAudio::Describe(TypeBuilder<ModuleAudio>& b) {
    b.ARCLASS_FIELD(ModuleAudio, music)
        .ARCLASS_FIELD(ModuleAudio, voiceOver)
        .ARCLASS_FIELD(ModuleAudio, soundEffects)
        .Property<std::vector<std::string>>(
            "clips",
            [](const ModuleAudio& m) {
                // A null clip is kept as an empty name, and the setter turns it back into null, so
                // the clips after it keep their index.
                std::vector<std::string> names;
                for (const std::shared_ptr<AudioClip>& clip : m.clips)
                    names.push_back(clip ? clip->name : std::string());
                return names;
            },
            [](ModuleAudio& m, std::vector<std::string> names) {
                m.clips.clear();
                for (const std::string& name : names)
                    m.clips.push_back(name.empty() ? nullptr : AudioBackend::Current().LoadClip(name));
            });
}
