/*
 * Ties each behaviour class of the quiz and fraction lessons to the text name it is registered
 * under, with one Describe call per class.
 */
#include "lessons/QuizLessonRegistration.h"

#include "lessons/CloudController.h"
#include "lessons/Clouds.h"
#include "lessons/DigestiveSystemManager.h"
#include "lessons/DigestiveSystemQA.h"
#include "lessons/DigestiveSystemQAManager.h"
#include "lessons/FindOrgansAndGlands.h"
#include "lessons/FoodTravels.h"
#include "lessons/IncrementCounter.h"
#include "lessons/Kaltrix/CalculateFraction.h"
#include "lessons/Kaltrix/Fraction.h"
#include "platform/engine/registry/Registry.h"

// The names are literals, independent of the C++ identifiers: the two Kaltrix classes are
// registered with a dot where C++ writes a double colon, and renaming a class leaves its
// registered name as it was. Another behaviour needs its own call here to be registered with this
// group.
void RegisterQuizLessonTypes(Registry& registry) {
    registry.Describe<DigestiveSystemQAManager>("DigestiveSystemQAManager");
    registry.Describe<FindOrgansAndGlands>("FindOrgansAndGlands");
    registry.Describe<DigestiveSystemQA>("DigestiveSystemQA");
    registry.Describe<FoodTravels>("FoodTravels");
    registry.Describe<DigestiveSystemManager>("DigestiveSystemManager");
    registry.Describe<Kaltrix::CalculateFraction>("Kaltrix.CalculateFraction");
    registry.Describe<Kaltrix::Fraction>("Kaltrix.Fraction");
    registry.Describe<IncrementCounter>("IncrementCounter");
    registry.Describe<CloudController>("CloudController");
    registry.Describe<Clouds>("Clouds");
}
