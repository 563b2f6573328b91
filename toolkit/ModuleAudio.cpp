#include "toolkit/ModuleAudio.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/components/AudioSource.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "toolkit/UtilityContent.h"

void ModuleAudio::Awake() {
    if (UtilityContent* utility = UtilityContent::Instance())
        utility->UseModuleAudio(music.Get(), voiceOver.Get());
}

void ModuleAudio::Describe(TypeBuilder<ModuleAudio>& b) {
    b.ARCLASS_FIELD(ModuleAudio, music).ARCLASS_FIELD(ModuleAudio, voiceOver);
}
