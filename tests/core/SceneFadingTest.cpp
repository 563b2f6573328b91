/*
 * Runs a fade on a cover object frame by frame, records each change of its material's alpha, then
 * checks the steps and that no task is left.
 */
#include <gtest/gtest.h>

#include "core/SceneFading.h"
#include "platform/engine/components/Material.h"
#include "platform/engine/components/MeshRenderer.h"
#include "tests/core/CoreFixture.h"

TEST(SceneFading, TwentyTwoValuesFromOneToMinusFiveHundredths) {
    CoreFixture f;
    SceneObject* cover = f.engine.ActiveScene().CreateObject("FadeFromBlack");
    auto* renderer = cover->AddComponent<MeshRenderer>();
    renderer->sharedMaterials = {std::make_shared<Material>()};
    // An alpha other than 1 shows that the fade sets its own start value.
    renderer->sharedMaterials[0]->SetColor("_Color", Color{0.1f, 0.2f, 0.3f, 0.4f});
    auto* fading = cover->AddComponent<SceneFading>();
    std::vector<float> values;
    for (int i = 0; i < 40; ++i) {
        f.engine.Frame();
        if (fading->mat && (values.empty() || fading->mat->color().a != values.back()))
            values.push_back(fading->mat->color().a);
    }
    // From 1 down to -0.05 by 0.05 is 21 steps, hence 22 values.
    ASSERT_EQ(values.size(), 22u);
    EXPECT_EQ(values.front(), 1.0f);
    EXPECT_NEAR(values[1], 0.95f, 1e-5f);
    EXPECT_NEAR(values.back(), -0.05f, 1e-4f);
    EXPECT_FLOAT_EQ(fading->mat->color().b, 0.3f);
    EXPECT_EQ(f.engine.Tasks().TaskCount(), 0u);
}
