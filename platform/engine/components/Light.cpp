/*
 * Describes the light's fields to the type builder, with the names for `type` in the same order as
 * LightType's values.
 */
#include "platform/engine/components/Light.h"

#include "platform/engine/registry/TypeBuilder.h"

void Light::Describe(TypeBuilder<Light>& b) {
    b.ARCLASS_FIELD(Light, type, {"Directional", "Point", "Spot"})
        .ARCLASS_FIELD(Light, color)
        .ARCLASS_FIELD(Light, intensity)
        .ARCLASS_FIELD(Light, range)
        .ARCLASS_FIELD(Light, spotAngle)
        .ARCLASS_FIELD(Light, innerSpotAngle);
}
