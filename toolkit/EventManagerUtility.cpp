/*
 * Exposes the two fade triggers as operations that can be called by name.
 */
#include "toolkit/EventManagerUtility.h"

#include "platform/engine/registry/TypeBuilder.h"

void EventManagerUtility::Describe(TypeBuilder<EventManagerUtility>& b) {
    b.ARCLASS_OPERATION(EventManagerUtility, FadeInEvent)
        .ARCLASS_OPERATION(EventManagerUtility, FadeOutEvent);
}
