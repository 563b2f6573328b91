#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/json/JsonNode.h"

template <class T> class TypeBuilder;

class Button;
class SceneObject;
class WebRequest;

// Invites a signed-in user who has not rated the open module to rate it when leaving:
// on the first exit after installation and then on every fourth.
class UpdateUserRatings : public Behaviour {
  public:
    static void Describe(TypeBuilder<UpdateUserRatings>& b);

    std::vector<Ref<Button>> starButton; // five, in order; each star's children are its filled look
    Ref<SceneObject> _ratingPanel;
    Ref<SceneObject> _ratingSuccessPanel;
    Ref<SceneObject> _spinner; // optional
    Ref<Button> acceptButton;

    bool _isRated = false;
    int _ratedApp = 0;
    int _ratePanelDisplayCounter = -1;
    std::shared_ptr<WebRequest> _uwr;
    JsonNode _josnObj;

    void Awake() override;
    void Start() override;

    void InitRating();
    void RateApplication(int rate);
    void AcceptRating();
    void RateLater();
    void BackToMenu(float backWaitTime);
    void InvokeBack();

  private:
    Task SendRating();
};
