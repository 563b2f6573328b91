/*
 * Ties each behaviour class of the space lessons to the text name it is registered under, with one
 * Describe call per class.
 */
#include "lessons/SpaceLessonRegistration.h"

#include "lessons/ChandrayaanLanderController.h"
#include "lessons/ChandrayaanPathChangeManager.h"
#include "lessons/CountDownManager.h"
#include "lessons/DetachRocketParts.h"
#include "lessons/OrbitalRotation.h"
#include "lessons/RocketLaunchManager.h"
#include "platform/engine/registry/Registry.h"

// The names are literals, so renaming a class in C++ does not change the name it is registered
// under.
void RegisterSpaceLessonTypes(Registry& registry) {
    registry.Describe<CountDownManager>("CountDownManager");
    registry.Describe<RocketLaunchManager>("RocketLaunchManager");
    registry.Describe<DetachRocketParts>("DetachRocketParts");
    registry.Describe<OrbitalRotation>("OrbitalRotation");
    registry.Describe<ChandrayaanPathChangeManager>("ChandrayaanPathChangeManager");
    registry.Describe<ChandrayaanLanderController>("ChandrayaanLanderController");
}
