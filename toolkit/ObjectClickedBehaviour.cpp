/*
 * Runs a part's action list when the pointer is pressed on it. OnPointerDown only forwards to
 * ColliderClickedBehaviour, which Describe also exposes as a bindable operation, so both routes do
 * the same work. That method walks `objInfo` in a fixed order: directors, active states,
 * colliders, animators, glow, texts, then sound. Off-lists run before on-lists, so an entry found
 * in both ends up on. Describe maps the members of `objInfo` to dotted keys, while SetAudioClip
 * swaps the clip that the next run will use.
 */
#include "toolkit/ObjectClickedBehaviour.h"

#include <algorithm>
#include <cctype>

#include "platform/engine/SceneObject.h"
#include "platform/engine/components/Animator.h"
#include "platform/engine/components/AudioBackend.h"
#include "platform/engine/components/AudioSource.h"
#include "platform/engine/components/Material.h"
#include "platform/engine/components/Renderer.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/ui/Text.h"
#include "platform/timeline/PlayableDirector.h"
#include "toolkit/RecordFields.h"

namespace {
constexpr const char* kGlowKeyword = "_EMISSION";
} // namespace

void ObjectClickedBehaviour::OnPointerDown(PointerEventData&) {
    ColliderClickedBehaviour();
}

void ObjectClickedBehaviour::ColliderClickedBehaviour() {
    const ObjectInfo& o = objInfo;
    // Stopping comes first: a director in both lists is stopped here and started again by the next
    // loop. Rewinding to 0 and evaluating after the stop applies the timeline's first frame
    // instead of leaving the pose it was stopped at.
    for (const Ref<PlayableDirector>& director : o.stopableDirector) {
        if (PlayableDirector* d = director.Get()) {
            d->Stop();
            d->time(0);
            d->Evaluate();
        }
    }
    for (const Ref<PlayableDirector>& director : o.playableDirector) {
        if (PlayableDirector* d = director.Get()) {
            d->Play();
            // The rewind also covers a director that is already partway through, so a repeated
            // click restarts it from 0.
            d->time(0);
            d->Evaluate();
        }
    }
    for (const Ref<SceneObject>& object : o.toInactiveGO) {
        if (object && object->ActiveSelf())
            object->SetActive(false);
    }
    for (const Ref<SceneObject>& object : o.toActiveGO) {
        if (object && !object->ActiveSelf())
            object->SetActive(true);
    }
    for (const Ref<Collider>& collider : o.disableColliders) {
        if (collider && collider->Enabled())
            collider->SetEnabled(false);
    }
    for (const Ref<Collider>& collider : o.enableColliders) {
        if (collider && !collider->Enabled())
            collider->SetEnabled(true);
    }
    for (const Ref<Animator>& animator : o.animators) {
        if (animator && !animator->Enabled())
            animator->SetEnabled(true);
    }
    // Shared materials: every part that uses one glows with it.
    for (const Ref<Renderer>& renderer : o.renderers) {
        if (!renderer)
            continue;
        // Each slot flips the keyword from its current state, so a material met twice in one click
        // ends as it began.
        for (const std::shared_ptr<Material>& material : renderer->sharedMaterials) {
            if (!material)
                continue;
            if (material->IsKeywordEnabled(kGlowKeyword))
                material->DisableKeyword(kGlowKeyword);
            else
                material->EnableKeyword(kGlowKeyword);
        }
    }
    if (Text* title = o.title.Get()) {
        // Works on a copy, so `titleContent` keeps its authored case. The unsigned char parameter
        // matters because std::toupper is undefined for negative values other than EOF.
        std::string upper = o.titleContent;
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        title->SetText(upper);
    }
    if (Text* info = o.info.Get())
        info->SetText(o.infoContent);
    if (AudioSource* source = o.audioSource.Get()) {
        // The clip is handed over on each run, which is how an earlier SetAudioClip call takes
        // effect.
        source->clip = o.clip;
        source->PlayDelayed(o.audioPlayDelay);
    }
}

void ObjectClickedBehaviour::SetAudioClip(std::shared_ptr<AudioClip> clip) {
    objInfo.clip = std::move(clip);
}

void ObjectClickedBehaviour::Describe(TypeBuilder<ObjectClickedBehaviour>& b) {
    using T = ObjectClickedBehaviour;
    RecordField(b, "objInfo.toInactiveGO", &T::objInfo, &ObjectInfo::toInactiveGO);
    RecordField(b, "objInfo.toActiveGO", &T::objInfo, &ObjectInfo::toActiveGO);
    RecordField(b, "objInfo.disableColliders", &T::objInfo, &ObjectInfo::disableColliders);
    RecordField(b, "objInfo.enableColliders", &T::objInfo, &ObjectInfo::enableColliders);
    RecordField(b, "objInfo.animators", &T::objInfo, &ObjectInfo::animators);
    RecordField(b, "objInfo.playableDirector", &T::objInfo, &ObjectInfo::playableDirector);
    RecordField(b, "objInfo.stopableDirector", &T::objInfo, &ObjectInfo::stopableDirector);
    RecordField(b, "objInfo.renderers", &T::objInfo, &ObjectInfo::renderers);
    RecordField(b, "objInfo.title", &T::objInfo, &ObjectInfo::title);
    RecordField(b, "objInfo.info", &T::objInfo, &ObjectInfo::info);
    RecordField(b, "objInfo.titleContent", &T::objInfo, &ObjectInfo::titleContent);
    RecordField(b, "objInfo.infoContent", &T::objInfo, &ObjectInfo::infoContent);
    RecordField(b, "objInfo.audioSource", &T::objInfo, &ObjectInfo::audioSource);
    RecordField(b, "objInfo.audioPlayDelay", &T::objInfo, &ObjectInfo::audioPlayDelay);
    RecordField(b, "objInfo.delayedInActionCommon", &T::objInfo, &ObjectInfo::delayedInActionCommon);
    // A clip is stored by name: a null clip is written as an empty name and read back as null, and
    // any other name is loaded through the current AudioBackend.
    b.Property<std::string>(
        "objInfo.clip", [](const T& t) { return t.objInfo.clip ? t.objInfo.clip->name : std::string(); },
        [](T& t, std::string name) {
            t.objInfo.clip = name.empty() ? nullptr : AudioBackend::Current().LoadClip(name);
        });
    b.ARCLASS_OPERATION(ObjectClickedBehaviour, ColliderClickedBehaviour);
}
