/*
 * Describes BoxCollider's base class and its two fields to the type registry.
 */
#include "platform/engine/physics/BoxCollider.h"

#include "platform/engine/registry/TypeBuilder.h"

void BoxCollider::Describe(TypeBuilder<BoxCollider>& b) {
    b.Include<Collider>().ARCLASS_FIELD(BoxCollider, center).ARCLASS_FIELD(BoxCollider, size);
}
