/*
 * Enters the AR scene's behaviours in the registry, apart from the other viewing types, so that a
 * caller can register either set without the other.
 */
#include "viewing/ar/ArViewingRegistration.h"

#include "platform/engine/registry/Registry.h"
#include "viewing/ar/CameraFocusController.h"
#include "viewing/ar/CameraUnavailableMessage.h"
#include "viewing/ar/ImageTargetMarkerScanner.h"
#include "viewing/ar/MarkerHelpScreenManager.h"
#include "viewing/ar/ObjectPlacement.h"
#include "viewing/ar/PlacementIndicator.h"
#include "viewing/ar/PlanePlacementSwitch.h"
#include "viewing/ar/QTRDefaultTrackableEventHandler.h"

// The compiler does not compare a type with the literal beside it: a misspelt name still builds
// and is registered as written, so check both when adding a line.
void RegisterArViewingTypes(Registry& registry) {
    registry.Describe<QTRDefaultTrackableEventHandler>("QTRDefaultTrackableEventHandler");
    registry.Describe<ImageTargetMarkerScanner>("ImageTargetMarkerScanner");
    registry.Describe<MarkerHelpScreenManager>("MarkerHelpScreenManager");
    registry.Describe<CameraFocusController>("CameraFocusController");
    registry.Describe<CameraUnavailableMessage>("CameraUnavailableMessage");
    registry.Describe<ObjectPlacement>("ObjectPlacement");
    registry.Describe<PlacementIndicator>("PlacementIndicator");
    registry.Describe<PlanePlacementSwitch>("PlanePlacementSwitch");
}
