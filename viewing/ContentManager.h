#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "viewing/CommonData.h"

class Assessment;
class Button;
class NotesController;
class SceneObject;
class VideoController;

// The open module in the game-play scene: its identity as the launch step stored it,
// the three material fetches, the buttons that open the material panels, and the
// sign-in guard in front of them. One live instance a scene.
class ContentManager : public Behaviour {
  public:
    Ref<SceneObject> m_loginMessagePopup;
    Ref<Button> m_assessmentBtn;
    Ref<Button> m_videoBtn;
    Ref<Button> m_notesBtn;

    Ref<Assessment> assessment;
    Ref<VideoController> videoController;
    Ref<NotesController> notesController;

    static void Describe(TypeBuilder<ContentManager>& b);

    // The live manager, or null when none (or its object was destroyed).
    static ContentManager* Instance() { return instance.Get(); }
    static void Instance(ContentManager* manager) { instance.Reset(manager); }

    const std::string& ContentId() const { return _contentId; }
    void ContentId(std::string value) { _contentId = std::move(value); }
    const std::string& ContentModuleName() const { return _contentModuleName; }
    void ContentModuleName(std::string value) { _contentModuleName = std::move(value); }
    const std::string& ApiToken() const { return _apiToken; }
    void ApiToken(std::string value) { _apiToken = std::move(value); }
    int AssessmentStatus() const { return _assessmentStatus; }
    void AssessmentStatus(int value) { _assessmentStatus = value; }

    void Awake() override;

    void AssessmentCallback(AssessmentMaterialDetail detail);
    void VideoCallback(VideoDetail detail);
    void NotesCallback(NotesDetail detail);
    void OpenContentPanel(SceneObject* panel);

  private:
    inline static Ref<ContentManager> instance;

    std::string _contentId;
    std::string _contentModuleName;
    std::string _apiToken;
    int _assessmentStatus = 0;
};
