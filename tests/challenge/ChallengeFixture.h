/*
 * Builds a small challenge scene in memory, so that tests can drive a whole run without a scene
 * file. The constructor sets the server addresses and the stored login first, then creates the
 * objects and wires them into the managers while waking is held back, and lets them wake when it
 * returns. Tests run a frame before they start the run, then act through the managers and read the
 * panels, texts and recorded requests.
 */
#pragma once

#include <string>
#include <vector>

#include "challenge/ARChallengeAPIManager.h"
#include "challenge/ARChallengeScoreManager.h"
#include "challenge/ARChallengeShuffleManager.h"
#include "challenge/ARChallengeTimeManager.h"
#include "challenge/ChallengeRegistration.h"
#include "core/ActiveSettings.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/Registry.h"
#include "platform/engine/ui/Text.h"
#include "tests/support/EngineHarness.h"

// A challenge scene built in code: the run's three managers and the submission on one object,
// `n` hidden questions, and the intro, timer, Next and result panels.
struct ChallengeFixture : EngineHarness {
    // Ends in a slash because the path is appended to it directly.
    static constexpr const char* kChallengeBase = "https://challenge.test/";
    // Where a finished run is submitted.
    static inline const std::string kSubmitUrl = std::string(kChallengeBase) + "api/submit-challenge/";

    // The fixture does not own the objects behind these pointers; they belong to the scene and are
    // valid only as long as it keeps them.
    ARChallengeShuffleManager* run = nullptr;
    ARChallengeScoreManager* score = nullptr;
    ARChallengeTimeManager* time = nullptr;
    ARChallengeAPIManager* api = nullptr;
    std::vector<SceneObject*> questions;
    SceneObject* intro = nullptr;
    SceneObject* next = nullptr;
    SceneObject* timerPanel = nullptr;
    Text* timerText = nullptr;
    SceneObject* result = nullptr;
    SceneObject* retry = nullptr;
    SceneObject* sending = nullptr;
    SceneObject* sendAgain = nullptr;

    // Questions are named Question1 to Question`n`, while their places in the vector start at 0:
    // question 3 is questions[2]. Shuffling is off by default, so the order is predictable unless
    // a test asks otherwise.
    explicit ChallengeFixture(int n, bool shuffle = false) {
        AppSettings settings = AppSettings::Defaults();
        // Deliberately a different host from the challenge address, so a run submitted to the
        // wrong one does not match kSubmitUrl.
        settings.serverUrl = "https://arclass.test/";
        settings.challengeUrl = kChallengeBase;
        ActiveSettings::Set(settings);
        RegisterChallengeTypes(Registry::Global());
        store.SetString("content_id", "42");
        store.SetString("api_token", "tok");

        Scene& scene = engine.ActiveScene();
        // Lasts to the end of the constructor. The managers are added before their references are
        // filled in, so waking them at once would let them see an empty question list and unset
        // panels.
        Scene::WakeSuspension hold(scene);
        SceneObject* root = scene.CreateObject("Challenge", nullptr);
        for (int i = 1; i <= n; ++i) {
            SceneObject* q = scene.CreateObject("Question" + std::to_string(i), root);
            // Hidden from the start, so a question that is visible was shown by the run.
            q->SetActive(false);
            questions.push_back(q);
        }
        intro = scene.CreateObject("Intro", root);
        next = scene.CreateObject("Next", root);
        next->SetActive(false);
        timerPanel = scene.CreateObject("TimerPanel", root);
        timerPanel->SetActive(false);
        timerText = scene.CreateObject("TimerText", timerPanel)->AddComponent<Text>();
        result = scene.CreateObject("Result", root);
        result->SetActive(false);
        // The result texts and both buttons below the result panel are its children, so they can
        // be seen only while that panel is open, whatever their own state.
        retry = scene.CreateObject("Retry", result);
        sending = scene.CreateObject("Sending", root);
        sending->SetActive(false);
        sendAgain = scene.CreateObject("SendAgain", result);
        sendAgain->SetActive(false);

        run = root->AddComponent<ARChallengeShuffleManager>();
        for (SceneObject* q : questions)
            run->_challengeList.push_back(q);
        run->_shuffleQuiz = shuffle;
        run->_introGO = intro;
        run->_nextButton = next;
        run->_timerPanel = timerPanel;
        run->_timerText = timerText;
        run->_finalScorePanel = result;
        run->_retryButton = retry;
        // Names and fields are paired by position, and the loop runs to a fixed 5. A new text
        // needs an entry in both lists and a higher bound.
        const char* texts[] = {"Score", "Time", "Percentile", "Header", "Footer"};
        Ref<Text>* fields[] = {&run->_scoreText, &run->_timeTakenText, &run->_precentileScoreText,
                               &run->_headerMessage, &run->_footerMessage};
        for (int i = 0; i < 5; ++i)
            *fields[i] = scene.CreateObject(texts[i], result)->AddComponent<Text>();
        score = root->AddComponent<ARChallengeScoreManager>();
        time = root->AddComponent<ARChallengeTimeManager>();
        api = root->AddComponent<ARChallengeAPIManager>();
        api->_sendingPanel = sending;
        api->_sendAgainButton = sendAgain;
    }

    // The questions shown at the moment.
    std::vector<std::string> Shown() const {
        // Names come in the order of creation, not of presentation, so use this to ask what is
        // visible now and collect the results step by step to learn the order of a run.
        std::vector<std::string> names;
        for (SceneObject* q : questions) {
            if (q->ActiveSelf())
                names.push_back(q->Name());
        }
        return names;
    }
    std::string ResultText(const Ref<Text>& text) const { return text->GetText(); }
};
