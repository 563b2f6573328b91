/*
 * Blends a material colour back and forth between two colours each frame, by a position computed
 * from scene time and not from the time of enabling. Loop mode goes on forever; OneTime mode stops
 * writing once its timer has passed the duration, and the last colour written stays.
 */
#include "toolkit/MeshHighlightUtility.h"

#include "platform/engine/Time.h"
#include "platform/engine/components/Material.h"
#include "platform/engine/components/Renderer.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/registry/TypeBuilder.h"

void MeshHighlightUtility::Update() {
    if (colorChangeMode == ColorChangeMode::Loop) {
        WriteColor();
    } else if (timer <= oneTimeModeDuration) {
        // Counts even when no renderer is set, because WriteColor makes that check itself.
        timer += Time::DeltaTime();
        WriteColor();
    }
}

void MeshHighlightUtility::WriteColor() {
    Renderer* renderer = _meshRenderer.Get();
    if (!renderer)
        return;
    // Scene time, so every highlight of a scene pulses in step.
    float t = Mathf::PingPong(static_cast<float>(Time::Now()) * speed, 1);
    // At speed 2 a full cycle takes one second: t is 0.5 at 0.25 s, 1 at 0.5 s and 0 again at 1 s.
    renderer->material()->SetColor(colorParamName, Color::Lerp(startColor, endColor, t));
}

void MeshHighlightUtility::Describe(TypeBuilder<MeshHighlightUtility>& b) {
    b.ARCLASS_FIELD(MeshHighlightUtility, colorChangeMode, {"Loop", "OneTime"})
        .ARCLASS_FIELD(MeshHighlightUtility, _meshRenderer)
        .ARCLASS_FIELD(MeshHighlightUtility, startColor)
        .ARCLASS_FIELD(MeshHighlightUtility, endColor)
        .ARCLASS_FIELD(MeshHighlightUtility, colorParamName)
        .ARCLASS_FIELD(MeshHighlightUtility, speed)
        .ARCLASS_FIELD(MeshHighlightUtility, oneTimeModeDuration);
}
