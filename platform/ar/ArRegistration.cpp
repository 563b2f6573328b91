#include "platform/ar/ArRegistration.h"

#include "platform/ar/ImageTargetBehaviour.h"
#include "platform/engine/registry/Registry.h"

void RegisterArTypes(Registry& registry) {
    registry.Describe<ImageTargetBehaviour>("ImageTargetBehaviour");
}
