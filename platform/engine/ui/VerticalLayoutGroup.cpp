/*
 * Adds nothing of its own: the description is the base class's, included whole.
 */
#include "platform/engine/ui/VerticalLayoutGroup.h"

#include "platform/engine/registry/TypeBuilder.h"

void VerticalLayoutGroup::Describe(TypeBuilder<VerticalLayoutGroup>& b) {
    b.Include<HorizontalOrVerticalLayoutGroup>();
}
