#pragma once

#include <map>
#include <string>

#include "platform/engine/Behaviour.h"

template <class T> class TypeBuilder;

class SceneObject;

// Whether each question of the run was solved, keyed by the question object's name (names are
// distinct); shares its object with the shuffle manager.
class ARChallengeScoreManager : public Behaviour {
  public:
    static void Describe(TypeBuilder<ARChallengeScoreManager>& b);

    std::map<std::string, bool> _selectedOptions;
    int wrongAttemps = 0;

    int GetWrongAttempts() const { return wrongAttemps; }
    int GetFinalScore() { return CalculateFinalScore(); }

    void Start() override;

    // A later report overwrites an earlier one; a name not in the table is added.
    void CheckForCorrectOption(SceneObject* question);
    void CheckForIncorrectOption(SceneObject* question);
    // The number of solved questions; leaves the rest of the run's questions in wrongAttemps.
    int CalculateFinalScore();
};
