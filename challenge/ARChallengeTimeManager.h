#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

template <class T> class TypeBuilder;

class ARChallengeShuffleManager;

// The run's two clocks: the overall countdown shown in the timer panel, which submits the run
// when it reaches 0, and the time on the current question, after which Next is offered.
class ARChallengeTimeManager : public Behaviour {
  public:
    static void Describe(TypeBuilder<ARChallengeTimeManager>& b);

    int _totalTimeForQuiz = 220; // seconds for the whole challenge
    int _skipQuestionTime = 15;  // seconds on a question before Next is offered

    float _quizTimeFrame = 0;      // elapsed overall seconds
    int _timeInSecond = 0;         // whole seconds of _quizTimeFrame
    float _skipQuestionFrames = 0; // elapsed seconds on the current question
    int _secondsToSkip = 0;        // whole seconds of _skipQuestionFrames

    int TimeInSecond() const { return _timeInSecond; }
    float SkipQuestionFrames() const { return _skipQuestionFrames; }
    void SkipQuestionFrames(float value) { _skipQuestionFrames = value; }

    void Start() override;
    void Update() override;

  private:
    Ref<ARChallengeShuffleManager> run;
};
