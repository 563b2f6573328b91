#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

template <class T> class TypeBuilder;

class Common;
class SceneObject;

// Scene navigation shared by every scene: loads by name, by view mode, by gaze after a
// delay, reloads, and the back key. A scene with one keeps the display awake.
class CommonController : public Behaviour {
  public:
    static void Describe(TypeBuilder<CommonController>& b);

    Ref<Common> common;                 // found on the same object on the first frame
    Ref<SceneObject> m_sceneSwitchMode; // optional; shown only in AR mode
    float sceneLoadingTime = 3;         // seconds the gaze must rest on a menu item
    std::string sceneNameAsParam;

    void Awake() override;
    void Start() override;
    void Update() override;

    void LoadMenuItems(bool gazeAt);
    void LoadScene();
    void ReplayMenuItems(bool gazeAt);
    void ReplayScene();
    void LoadSceneByNameParam(std::string sceneName);
    void LoadGamePlayScene();
    void LoadMainMenu();
    void LoadCurrentActiveScene();
    void SwitchSceneByName(std::string sceneName);

  private:
    // Starts the scene fader's fade-in when the scene has one.
    void Fade();
    Task LoadGamePlaySceneAfterWait(std::string sceneName);
};
