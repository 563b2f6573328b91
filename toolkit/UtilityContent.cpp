/*
 * Holds the audio switches and small services that a content scene's behaviours share. Awake
 * claims the singleton and collects the camera, the effect player and the voice-over sources;
 * UseModuleAudio can later swap in other music and voice-over sources. The two flags remember what
 * the user switched on, and they outlive such a swap because they belong to the utility and not to
 * the sources. Playback requests without a clip or a source are dropped silently.
 */
#include "toolkit/UtilityContent.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/components/AudioSource.h"
#include "platform/engine/components/Camera.h"
#include "platform/engine/components/Material.h"
#include "platform/engine/components/Renderer.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/EventSystem.h"

void UtilityContent::Awake() {
    // A second utility removes its object, but the rest of its creation step still runs.
    ClaimSingleton(_instance, this);
    OpaqueTranparentMaterialOnPlayMode();
    audioSource = GetComponent<AudioSource>();
    // The camera reference is static, so the utility that woke last decides what GetCamera()
    // returns.
    _cam = Camera::Main();
    if (SceneObject* holder = m_voiceOverACObj.Get()) {
        m_voiceOverAcs.clear();
        for (AudioSource* source : holder->GetComponentsInChildren<AudioSource>(true))
            m_voiceOverAcs.emplace_back(source);
    }
}

void UtilityContent::UseModuleAudio(AudioSource* music, SceneObject* voiceOverHolder) {
    // A null argument leaves the matching current source or holder in place.
    if (music) {
        // The old track is stopped before its reference is replaced, since the switch could not
        // reach it afterwards. Passing the current source again does not interrupt it.
        if (AudioSource* old = m_musicAC.Get(); old && old != music)
            old->Stop();
        m_musicAC.Reset(music);
        if (!m_musicFlag) {
            // Called before the module's sources are enabled: keep the music from starting.
            music->playOnAwake = false;
            music->Pause();
        }
    }
    if (voiceOverHolder) {
        m_voiceOverACObj.Reset(voiceOverHolder);
        m_voiceOverAcs.clear();
        for (AudioSource* source : voiceOverHolder->GetComponentsInChildren<AudioSource>(true)) {
            m_voiceOverAcs.emplace_back(source);
            // Applied both ways: a source that arrives disabled is enabled when voice-over is on.
            source->SetEnabled(m_voiceOverFlag);
        }
    }
}

void UtilityContent::SetAudioSource(AudioSource* source) {
    audioSource.Reset(source);
}

void UtilityContent::PlaySound(std::shared_ptr<AudioClip> clip) {
    AudioSource* source = audioSource.Get();
    if (!clip || !source)
        return;
    source->PlayOneShot(std::move(clip));
}

void UtilityContent::PlaySound(std::shared_ptr<AudioClip> clip, bool loop) {
    AudioSource* source = audioSource.Get();
    if (!clip || !source)
        return;
    source->PlayOneShot(std::move(clip));
    source->loop = loop;
}

// Takes a Ref and resolves it after the wait, because the object may be destroyed during the
// delay.
Task UtilityContent::ObjectAppear(Ref<SceneObject> go, float delay) {
    co_await WaitSeconds(delay);
    if (SceneObject* object = go.Get())
        object->SetActive(true);
}

// Stricter than MusicOffOn, which needs a source but does not look at its clip.
bool UtilityContent::CheckForMusic() const {
    AudioSource* music = m_musicAC.Get();
    return music && music->clip;
}

bool UtilityContent::CheckForVoiceOver() const {
    for (const Ref<AudioSource>& source : m_voiceOverAcs) {
        if (source)
            return true;
    }
    return false;
}

// Returns the state after the call. With music on, the source is paused and false comes back; the
// next call plays it and returns true. Without a source the flag stays as it was.
bool UtilityContent::MusicOffOn() {
    AudioSource* music = m_musicAC.Get();
    if (!music)
        return m_musicFlag;
    if (m_musicFlag) {
        music->Pause();
    } else {
        music->Play();
    }
    m_musicFlag = !m_musicFlag;
    return m_musicFlag;
}

// Voice-over is switched by enabling or disabling its sources, not by pausing them. With no live
// source left the flag does not change.
bool UtilityContent::VoiceOverOffOn() {
    if (!CheckForVoiceOver())
        return m_voiceOverFlag;
    m_voiceOverFlag = !m_voiceOverFlag;
    for (const Ref<AudioSource>& source : m_voiceOverAcs) {
        if (AudioSource* s = source.Get())
            s->SetEnabled(m_voiceOverFlag);
    }
    return m_voiceOverFlag;
}

bool UtilityContent::IsPointerOverUIObject() {
    EventSystem* events = EventSystem::Current();
    if (!events)
        return false;
    // Touch 0 takes precedence over the mouse position, which is read only when no finger is down.
    Vector2 pointer = Input::TouchCount() > 0 ? Input::GetTouch(0).position : Input::MousePosition();
    // A finger that landed on a control and slides off it (a slider, a scroll list) is
    // still working that control, not the model.
    return events->IsPressOverUi() || !events->RaycastAll(pointer).empty();
}

void UtilityContent::RestartCurrentScene() {
    SceneManager::LoadSceneAsync(SceneManager::ActiveSceneName());
}

void UtilityContent::LoadScene(const std::string& sceneName) {
    SceneManager::LoadSceneAsync(sceneName);
}

void UtilityContent::OpaqueTranparentMaterialOnPlayMode() {
    for (Renderer* renderer : Object().GetComponentsInChildren<Renderer>(true)) {
        // Only a transparent surface is touched; material() gives this renderer its own copy.
        std::shared_ptr<Material> shared = renderer->sharedMaterial();
        if (!shared || shared->GetFloat("_Surface") != 1.0f)
            continue;
        // Transparent materials commonly leave depth writing off; turning it on lets nearer
        // surfaces hide the ones drawn behind them later.
        renderer->material()->SetInt("_ZWrite", 1);
    }
}

// The effect player and the voice-over list are not registered, as Awake finds them itself.
void UtilityContent::Describe(TypeBuilder<UtilityContent>& b) {
    // Audio clips are module data loaded by the audio layer, not scene-file fields.
    b.ARCLASS_FIELD(UtilityContent, m_musicAC)
        .ARCLASS_FIELD(UtilityContent, m_voiceOverACObj)
        .ARCLASS_OPERATION(UtilityContent, RestartCurrentScene);
}
