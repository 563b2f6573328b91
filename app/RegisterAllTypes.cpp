/*
 * Fills one registry with the component types of the program's modules by handing it to each
 * module's registration function in turn. A new type in an existing module belongs in that
 * module's function, while a new module needs a call of its own here, or its types stay unknown to
 * this registry.
 */
#include "app/RegisterAllTypes.h"

#include "app/ModelViewer.h"
#include "catalogue/CatalogueRegistration.h"
#include "challenge/ChallengeRegistration.h"
#include "challenge/DragAndDropRegistration.h"
#include "core/CoreRegistration.h"
#include "lessons/QuizLessonRegistration.h"
#include "lessons/SpaceLessonRegistration.h"
#include "menu/MenuRegistration.h"
#include "platform/ar/ArRegistration.h"
#include "platform/engine/components/ComponentRegistration.h"
#include "platform/engine/registry/Registry.h"
#include "platform/engine/ui/UiRegistration.h"
#include "platform/render/RenderRegistration.h"
#include "platform/timeline/TimelineRegistration.h"
#include "platform/video/VideoRegistration.h"
#include "toolkit/ContentUtilityRegistration.h"
#include "toolkit/ToolkitRegistration.h"
#include "viewing/ViewingRegistration.h"
#include "viewing/ar/ArViewingRegistration.h"

void RegisterAllTypes(Registry& registry) {
    RegisterUiTypes(registry);
    RegisterSceneComponentTypes(registry);
    RegisterCoreTypes(registry);
    RegisterToolkitTypes(registry);
    RegisterMenuTypes(registry);
    RegisterContentUtilityTypes(registry);
    RegisterCatalogueTypes(registry);
    RegisterRenderTypes(registry);
    RegisterVideoTypes(registry);
    RegisterTimelineTypes(registry);
    RegisterViewingTypes(registry);
    RegisterArTypes(registry);
    RegisterArViewingTypes(registry);
    RegisterChallengeTypes(registry);
    // Registered directly rather than through a module function; the string is the type's name in
    // the registry.
    registry.Describe<ModelViewer>("ModelViewer");
    RegisterQuizLessonTypes(registry);
    RegisterDragAndDropTypes(registry);
    RegisterSpaceLessonTypes(registry);
}
