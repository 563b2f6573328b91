#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/math/Color.h"

template <class T> class TypeBuilder;

enum class LightType { Directional, Point, Spot };

// A light the renderer shades with: directional lights shine along the object's
// forward axis; point lights from its position out to `range` world units,
// fading with the square of the distance; spot lights like point lights within
// a cone around the forward axis. `intensity` 1 lights a white surface facing a
// directional light fully.
class Light : public Behaviour {
  public:
    static void Describe(TypeBuilder<Light>& b);

    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1;
    float range = 10;
    float spotAngle = 30;      // degrees across the cone, where the light ends
    float innerSpotAngle = 20; // degrees across the part at full strength
};
