/*
 * Registers a row layout that adds no settings to its base.
 */
#include "platform/engine/ui/HorizontalLayoutGroup.h"

#include "platform/engine/registry/TypeBuilder.h"

void HorizontalLayoutGroup::Describe(TypeBuilder<HorizontalLayoutGroup>& b) {
    b.Include<HorizontalOrVerticalLayoutGroup>();
}
