#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/math/Color.h"

template <class T> class TypeBuilder;

enum class LightType { Directional, Point };

// A light the renderer shades with: directional lights shine along the object's
// forward axis, point lights from its position out to `range` world units.
class Light : public Behaviour {
  public:
    static void Describe(TypeBuilder<Light>& b);

    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1;
    float range = 10;
};
