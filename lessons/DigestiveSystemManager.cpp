/*
 * Registers the digestive lesson manager's two scene references, the opening timeline and the
 * common controller, and runs nothing itself.
 */
#include "lessons/DigestiveSystemManager.h"

#include "core/CommonController.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/timeline/PlayableDirector.h"

void DigestiveSystemManager::Describe(TypeBuilder<DigestiveSystemManager>& b) {
    b.ARCLASS_FIELD(DigestiveSystemManager, startTimelineManager)
        .ARCLASS_FIELD(DigestiveSystemManager, commonController);
}
