#pragma once

#include <random>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

template <class T> class TypeBuilder;

class ARChallengeScoreManager;
class ARChallengeTimeManager;
class SceneObject;
class Text;

// The run of a challenge: the order of its questions, one shown at a time, the intro, timer,
// Next and result panels. Shares its object with the score and time managers.
class ARChallengeShuffleManager : public Behaviour {
  public:
    static void Describe(TypeBuilder<ARChallengeShuffleManager>& b);

    // The first live instance.
    static ARChallengeShuffleManager* GetInstance() { return _instance.Get(); }

    std::vector<Ref<SceneObject>> _challengeList; // authored order; each starts hidden
    bool _shuffleQuiz = false;
    Ref<SceneObject> _introGO;
    Ref<SceneObject> _nextButton;
    Ref<SceneObject> _timerPanel;
    Ref<Text> _timerText;
    Ref<SceneObject> _finalScorePanel;
    Ref<Text> _scoreText;
    Ref<Text> _timeTakenText;
    Ref<Text> _precentileScoreText;
    Ref<Text> _headerMessage;
    Ref<Text> _footerMessage;
    Ref<SceneObject> _retryButton;

    std::vector<Ref<SceneObject>> _challengesShuffleList; // presentation order
    int _challengesLength = 0;
    int count = 0;                 // questions shown so far; the current one is at count - 1
    bool _quizStartNofify = false; // the overall clock runs
    bool _quizSkipNotify = false;  // the per-question clock runs
    Ref<ARChallengeTimeManager> _arChallengeTimeManager;
    Ref<ARChallengeScoreManager> _challengeScoreManager;

    const std::vector<Ref<SceneObject>>& ChallengesShuffleList() const { return _challengesShuffleList; }
    int ChallengesLength() const { return _challengesLength; }
    bool QuizStartNofify() const { return _quizStartNofify; }
    bool QuizSkipNotify() const { return _quizSkipNotify; }
    ARChallengeTimeManager* ArChallengeTimeManager() const { return _arChallengeTimeManager.Get(); }
    ARChallengeScoreManager* ChallengeScoreManager() const { return _challengeScoreManager.Get(); }
    SceneObject* NextButton() const { return _nextButton.Get(); }
    SceneObject* TimerPanel() const { return _timerPanel.Get(); }
    Text* TimerText() const { return _timerText.Get(); }

    void Awake() override;
    void Start() override;

    void StartChallenge();
    void NextChallenge();
    // Ends the run's display: timer panel, current question and Next hidden, clocks stopped.
    void DisableContent();
    void DisplayScore(const std::string& header, const std::string& score, const std::string& time,
                      const std::string& percentile, const std::string& footer, int attemptsLeft);

  private:
    // The source of the shuffle's draws, shared by every run of the process.
    static std::mt19937& Random();

    inline static Ref<ARChallengeShuffleManager> _instance;

    SceneObject* Question(int index) const;
};
