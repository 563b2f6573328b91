/*
 * Fades an object's material out in a task that changes its alpha once a frame, so the duration
 * depends on the frame rate.
 */
#include "core/SceneFading.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/components/Material.h"
#include "platform/engine/components/Renderer.h"
#include "platform/engine/registry/TypeBuilder.h"

void SceneFading::Start() {
    Renderer* renderer = GetComponent<Renderer>();
    mat = renderer ? renderer->material() : nullptr;
    // FadeOut uses mat unchecked, so it starts only when there is one.
    if (mat)
        StartTask(FadeOut());
}

Task SceneFading::FadeOut() {
    Color color = mat->color(); // red, green and blue stay as they are
    color.a = 1;
    mat->SetColor(color);
    co_await NextFrame();
    while (true) {
        // The speed must be positive for the loop to end; 0.05 takes about 22 frames.
        color.a -= fadingSpeed;
        if (color.a < -0.1f)
            break;
        mat->SetColor(color);
        co_await NextFrame();
    }
}

void SceneFading::Describe(TypeBuilder<SceneFading>& b) {
    b.ARCLASS_FIELD(SceneFading, fadingSpeed);
}
