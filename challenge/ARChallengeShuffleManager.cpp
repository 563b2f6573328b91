/*
 * Runs a challenge from its intro to the result panel, one question at a time. Awake fixes the
 * presentation order, Start picks up the score and time managers on the same object, and
 * StartChallenge makes the first NextChallenge call. Further calls move count forward until it
 * equals the number of questions, when the call submits the score instead. The two clock flags set
 * here are read by the time manager's Update, and DisableContent clears both.
 */
#include "challenge/ARChallengeShuffleManager.h"

#include <algorithm>
#include <utility>

#include "challenge/ARChallengeAPIManager.h"
#include "challenge/ARChallengeScoreManager.h"
#include "challenge/ARChallengeTimeManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/Text.h"

namespace {
// Leaves an unset reference alone and skips SetActive when the object is already in the wanted
// state.
void Show(const Ref<SceneObject>& object, bool active) {
    if (SceneObject* o = object.Get(); o && o->ActiveSelf() != active)
        o->SetActive(active);
}
} // namespace

std::mt19937& ARChallengeShuffleManager::Random() {
    // Seeded once, on the first call, so later draws continue one sequence instead of starting it
    // again.
    static std::mt19937 random{std::random_device{}()};
    return random;
}

void ARChallengeShuffleManager::Awake() {
    // A later instance keeps working for itself; only the class-level reference stays with the first.
    if (!GetInstance())
        _instance.Reset(this);
    // Shuffling reorders the list without changing its length, so this count holds for both
    // branches below.
    _challengesLength = static_cast<int>(_challengeList.size());
    if (!_shuffleQuiz) {
        _challengesShuffleList = _challengeList;
        return;
    }
    std::uniform_real_distribution<double> draw(0.0, 1.0);
    std::vector<std::pair<double, Ref<SceneObject>>> drawn;
    for (const Ref<SceneObject>& question : _challengeList)
        drawn.emplace_back(draw(Random()), question);
    // Sorting by the drawn numbers gives the shuffle: A, B and C with draws 0.7, 0.2 and 0.5 come
    // out as B, C, A. Equal draws keep their authored order.
    std::stable_sort(drawn.begin(), drawn.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    _challengesShuffleList.clear();
    for (auto& [number, question] : drawn)
        _challengesShuffleList.push_back(std::move(question));
}

void ARChallengeShuffleManager::Start() {
    _arChallengeTimeManager = GetComponent<ARChallengeTimeManager>();
    _challengeScoreManager = GetComponent<ARChallengeScoreManager>();
}

// Gives null for an index outside the list as well as for an unset entry, so callers may pass
// count - 1 even when count is 0.
SceneObject* ARChallengeShuffleManager::Question(int index) const {
    if (index < 0 || index >= static_cast<int>(_challengesShuffleList.size()))
        return nullptr;
    return _challengesShuffleList[static_cast<std::size_t>(index)].Get();
}

void ARChallengeShuffleManager::StartChallenge() {
    Show(_introGO, false);
    NextChallenge();
}

// With three questions, the first three calls show indices 0, 1 and 2 and leave count at 1, 2 and
// 3; the fourth finds count equal to the length and submits. An empty list submits on the first
// call.
void ARChallengeShuffleManager::NextChallenge() {
    if (!_quizStartNofify) {
        Show(_timerPanel, true);
        _quizStartNofify = true;
    }
    Show(_nextButton, false);
    if (ARChallengeTimeManager* time = _arChallengeTimeManager.Get())
        time->SkipQuestionFrames(0);
    _quizSkipNotify = true;
    // count stays put on this path, so count - 1 still names the last question when DisableContent
    // hides it.
    if (count == _challengesLength) {
        if (ARChallengeAPIManager* api = ARChallengeAPIManager::Instance())
            api->SubmitChallengeScore();
        else
            Log::Error("No challenge submission in this scene");
        return;
    }
    if (SceneObject* question = Question(count))
        question->SetActive(true);
    if (count > 0) {
        if (SceneObject* previous = Question(count - 1))
            previous->SetActive(false);
    }
    ++count;
}

void ARChallengeShuffleManager::DisableContent() {
    Show(_timerPanel, false);
    if (SceneObject* current = Question(count - 1))
        current->SetActive(false);
    _quizStartNofify = false;
    _quizSkipNotify = false;
    Show(_nextButton, false);
}

void ARChallengeShuffleManager::DisplayScore(const std::string& header, const std::string& score,
                                             const std::string& time, const std::string& percentile,
                                             const std::string& footer, int attemptsLeft) {
    SetText(_headerMessage, header);
    SetText(_scoreText, score);
    SetText(_timeTakenText, time);
    SetText(_precentileScoreText, percentile);
    SetText(_footerMessage, footer);
    Show(_finalScorePanel, true);
    // A positive number leaves the retry button in whatever state it had.
    if (attemptsLeft <= 0)
        Show(_retryButton, false);
}

void ARChallengeShuffleManager::Describe(TypeBuilder<ARChallengeShuffleManager>& b) {
    b.ARCLASS_FIELD(ARChallengeShuffleManager, _challengeList)
        .ARCLASS_FIELD(ARChallengeShuffleManager, _shuffleQuiz)
        .ARCLASS_FIELD(ARChallengeShuffleManager, _introGO)
        .ARCLASS_FIELD(ARChallengeShuffleManager, _nextButton)
        .ARCLASS_FIELD(ARChallengeShuffleManager, _timerPanel)
        .ARCLASS_FIELD(ARChallengeShuffleManager, _timerText)
        .ARCLASS_FIELD(ARChallengeShuffleManager, _finalScorePanel)
        .ARCLASS_FIELD(ARChallengeShuffleManager, _scoreText)
        .ARCLASS_FIELD(ARChallengeShuffleManager, _timeTakenText)
        .ARCLASS_FIELD(ARChallengeShuffleManager, _precentileScoreText)
        .ARCLASS_FIELD(ARChallengeShuffleManager, _headerMessage)
        .ARCLASS_FIELD(ARChallengeShuffleManager, _footerMessage)
        .ARCLASS_FIELD(ARChallengeShuffleManager, _retryButton)
        .ARCLASS_OPERATION(ARChallengeShuffleManager, StartChallenge)
        .ARCLASS_OPERATION(ARChallengeShuffleManager, NextChallenge);
}
