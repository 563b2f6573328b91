/*
 * Enters the module viewing behaviours in the engine's registry, each as a C++ type paired with a
 * text name. The AR scene's behaviours are not among them; they have a registration function of
 * their own.
 */
#include "viewing/ViewingRegistration.h"

#include "platform/engine/registry/Registry.h"
#include "viewing/Assessment.h"
#include "viewing/AssignCamToWorldCanvas.h"
#include "viewing/ContentManager.h"
#include "viewing/ContentViewMode.h"
#include "viewing/HelpVideoProgress.h"
#include "viewing/NormalModel3DContentScaling.h"
#include "viewing/NotesController.h"
#include "viewing/TextAppearManager.h"
#include "viewing/TimelineManagerUtility.h"
#include "viewing/TimelinePlayByNextManager.h"
#include "viewing/TimelinePlayManager.h"
#include "viewing/VideoController.h"

// The names are plain literals, so renaming a class does not change its registered name. A new
// behaviour needs both its include above and a line here.
void RegisterViewingTypes(Registry& registry) {
    registry.Describe<ContentManager>("ContentManager");
    registry.Describe<Assessment>("Assessment");
    registry.Describe<NotesController>("NotesController");
    registry.Describe<VideoController>("VideoController");
    registry.Describe<HelpVideoProgress>("HelpVideoProgress");
    registry.Describe<ContentViewMode>("ContentViewMode");
    registry.Describe<NormalModel3DContentScaling>("NormalModel3DContentScaling");
    registry.Describe<AssignCamToWorldCanvas>("AssignCamToWorldCanvas");
    registry.Describe<TimelinePlayByNextManager>("TimelinePlayByNextManager");
    registry.Describe<TimelinePlayManager>("TimelinePlayManager");
    // The registered name joins namespace and class with a dot, not with "::", so it differs from
    // the bare class name.
    registry.Describe<Mondavel::TimelineManagerUtility>("Mondavel.TimelineManagerUtility");
    registry.Describe<TextAppearManager>("TextAppearManager");
}
