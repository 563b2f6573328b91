/*
 * Both AR component types, image targets and plane finders, are described to the caller's registry
 * by name.
 */
#include "platform/ar/ArRegistration.h"

#include "platform/ar/ImageTargetBehaviour.h"
#include "platform/ar/PlaneFinder.h"
#include "platform/engine/registry/Registry.h"

void RegisterArTypes(Registry& registry) {
    registry.Describe<ImageTargetBehaviour>("ImageTargetBehaviour");
    registry.Describe<PlaneFinder>("PlaneFinder");
}
