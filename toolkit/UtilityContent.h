#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

template <class T> class TypeBuilder;

class AudioSource;
class Camera;
class SceneObject;
struct AudioClip;

// What the behaviours of one content scene share: the main camera, a sound-effect player
// with the module's clips, the music and voice-over switches, a delayed appearance, scene
// reloads and the pointer-over-UI test. One per content scene.
class UtilityContent : public Behaviour {
  public:
    static void Describe(TypeBuilder<UtilityContent>& b);

    Ref<AudioSource> m_musicAC;        // optional background music
    Ref<SceneObject> m_voiceOverACObj; // optional; its subtree holds the voice-over sources
    std::vector<std::shared_ptr<AudioClip>> clips;

    // State.
    Ref<AudioSource> audioSource;                 // the one on the same object
    std::vector<Ref<AudioSource>> m_voiceOverAcs; // inactive ones included
    bool m_musicFlag = true;
    bool m_voiceOverFlag = true;

    void Awake() override;

    // Null while the scene has no live utility.
    static UtilityContent* Instance() { return _instance.Get(); }
    static Camera* GetCamera() { return _cam.Get(); }
    AudioSource* GetAudioSource() const { return audioSource.Get(); }
    void SetAudioSource(AudioSource* source);
    const std::vector<std::shared_ptr<AudioClip>>& Clips() const { return clips; }
    void Clips(std::vector<std::shared_ptr<AudioClip>> value) { clips = std::move(value); }

    void PlaySound(std::shared_ptr<AudioClip> clip);
    void PlaySound(std::shared_ptr<AudioClip> clip, bool loop);
    Task ObjectAppear(Ref<SceneObject> go, float delay);
    bool CheckForMusic() const;
    bool CheckForVoiceOver() const;
    bool MusicOffOn();
    // A spawned module's own music and voice-over (either may be null) take the place of the
    // scene's; the switches' current state applies to them at once.
    void UseModuleAudio(AudioSource* music, SceneObject* voiceOverHolder);
    bool VoiceOverOffOn();
    static bool IsPointerOverUIObject();
    void RestartCurrentScene();
    static void LoadScene(const std::string& sceneName);
    void OpaqueTranparentMaterialOnPlayMode();

  private:
    inline static Ref<UtilityContent> _instance;
    inline static Ref<Camera> _cam;
};
