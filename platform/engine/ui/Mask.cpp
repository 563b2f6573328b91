/*
 * Registers showMaskGraphic, the mask's one field, with the type builder.
 */
#include "platform/engine/ui/Mask.h"

#include "platform/engine/registry/TypeBuilder.h"

void Mask::Describe(TypeBuilder<Mask>& b) {
    b.ARCLASS_FIELD(Mask, showMaskGraphic);
}
