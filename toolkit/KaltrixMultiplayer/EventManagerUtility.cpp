/*
 * Registers the operations that raise this namespace's static fade events, so every instance
 * reaches the same listeners.
 */
#include "toolkit/KaltrixMultiplayer/EventManagerUtility.h"

#include "platform/engine/registry/TypeBuilder.h"

namespace KaltrixMultiplayer {

void EventManagerUtility::Describe(TypeBuilder<EventManagerUtility>& b) {
    b.ARCLASS_OPERATION(EventManagerUtility, FadeInEvent)
        .ARCLASS_OPERATION(EventManagerUtility, FadeOutEvent);
}

} // namespace KaltrixMultiplayer
