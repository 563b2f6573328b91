#pragma once

#include "platform/engine/math/Color.h"

// Scene-wide lighting that the renderer reads: the ambient light added to every
// surface. Fog is not drawn. The values stay until changed, across scene loads.
class RenderSettings {
  public:
    static Color AmbientLight();
    static void SetAmbientLight(Color color);
    static float AmbientIntensity();
    static void SetAmbientIntensity(float intensity);
    static bool Fog() { return false; }
};
