#pragma once

#include <memory>

#include "catalogue/ARChallengeStatusRequest.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/json/JsonNode.h"

template <class T> class TypeBuilder;

class ModuleCollaboratorDescription;
class WebRequest;

// The main menu's challenge status request: before a challenge is launched, asks the server
// whether the signed-in user has attempts left and offers either the terms to accept or the
// server's "attempts used up" message on the description panel. One live instance a scene.
class ARChallengeManager : public Behaviour, public ARChallengeStatusRequest {
  public:
    static void Describe(TypeBuilder<ARChallengeManager>& b);

    // The live manager, or null when none (or its object was destroyed).
    static ARChallengeManager* Instance() { return _instance.Get(); }

    std::shared_ptr<WebRequest> download;
    JsonNode jsonObj;

    void Awake() override;

    void GetChallengeStatus(int challengeId) override;
    // Shows or hides the description panel's launch control.
    void ShowLaunch(bool status);

  private:
    inline static Ref<ARChallengeManager> _instance;

    Task ChallengeStatus(int challengeId);
};
