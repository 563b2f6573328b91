#pragma once

#include <memory>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/http/WebForm.h"
#include "platform/json/JsonNode.h"

template <class T> class TypeBuilder;

class SceneObject;
class WebRequest;

// The challenge scene's score submission: sends the finished run's counts and duration once
// and shows the server's evaluation on the result panel. One live instance a scene.
class ARChallengeAPIManager : public Behaviour {
  public:
    static void Describe(TypeBuilder<ARChallengeAPIManager>& b);

    // The live manager, or null when none (or its object was destroyed).
    static ARChallengeAPIManager* Instance() { return _instance.Get(); }

    // Optional: shown while the result is being sent, so the emptied screen says why.
    Ref<SceneObject> _sendingPanel;
    // Optional: offered when the result could not be sent, to send the same result again.
    Ref<SceneObject> _sendAgainButton;

    bool apiCallStatus = false; // set at the first submission and never cleared: one run, one result
    std::shared_ptr<WebRequest> download;
    JsonNode jsnObj;
    std::string header_msg;
    std::string final_score;
    std::string time_taken;
    std::string percentile_score;
    std::string footer_msg;
    int remaining_attempts = 0;

    void Awake() override;

    void SubmitChallengeScore();
    // Sends the run's result again after a failed transfer; does nothing otherwise.
    void SendScoreAgain();

    // Every backslash and double-quote character removed.
    static std::string URLCorrection(std::string text);

  private:
    inline static Ref<ARChallengeAPIManager> _instance;

    WebForm submitted; // the run's result as first sent, for a second try
    bool sending = false;
    bool lastSendFailed = false;
    bool retryHiddenByFailure = false;

    WebForm BuildForm() const;
    Task SubmitChallengeScoreTask(WebForm form);
    // Takes the evaluation from an answer's "data"; false when it has none.
    bool ReadResult(const JsonNode& answer);
    void ShowResult();
    void ShowFailure(const std::string& header, const std::string& footer);
};
