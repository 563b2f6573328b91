/*
 * Holds the ambient colour and intensity in two file-local variables, so all callers share one
 * pair; the setters store values as given, unclamped.
 */
#include "platform/engine/components/RenderSettings.h"

namespace {
Color g_ambientLight{0.212f, 0.227f, 0.259f, 1.0f};
float g_ambientIntensity = 1.0f;
} // namespace

Color RenderSettings::AmbientLight() {
    return g_ambientLight;
}
void RenderSettings::SetAmbientLight(Color color) {
    g_ambientLight = color;
}
float RenderSettings::AmbientIntensity() {
    return g_ambientIntensity;
}
void RenderSettings::SetAmbientIntensity(float intensity) {
    g_ambientIntensity = intensity;
}
