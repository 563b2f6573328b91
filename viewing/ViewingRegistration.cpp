#include "viewing/ViewingRegistration.h"

#include "platform/engine/registry/Registry.h"
#include "viewing/Assessment.h"
#include "viewing/ContentManager.h"
#include "viewing/HelpVideoProgress.h"
#include "viewing/NotesController.h"
#include "viewing/VideoController.h"

void RegisterViewingTypes(Registry& registry) {
    registry.Describe<ContentManager>("ContentManager");
    registry.Describe<Assessment>("Assessment");
    registry.Describe<NotesController>("NotesController");
    registry.Describe<VideoController>("VideoController");
    registry.Describe<HelpVideoProgress>("HelpVideoProgress");
}
