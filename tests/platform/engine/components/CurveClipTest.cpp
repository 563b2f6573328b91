/*
 * Checks that data clips write curve values into the properties of objects at or below a root, and
 * how curves run between their keys. A clip holds target path, property and curve; Sample
 * evaluates the curves at a given time and writes the results to the objects, so no frames are
 * run. The key test leaves the scene out and evaluates curves directly.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/Engine.h"
#include "platform/engine/components/CurveClip.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"

namespace {

// A menu with a UI panel (rect, group, image) and a plain 3D child.
struct ClipFixture : ::testing::Test {
    Engine engine{std::make_unique<FixedStepClock>(0.05)};
    SceneObject* root = engine.ActiveScene().CreateObject("Menu");
    SceneObject* panel = engine.ActiveScene().CreateObject("Panel", root);
    // The inner call makes Stage first, so Model lies two levels below root and needs the path
    // Stage/Model.
    SceneObject* model =
        engine.ActiveScene().CreateObject("Model", engine.ActiveScene().CreateObject("Stage", root));

    ClipFixture() {
        panel->AddComponent<RectTransform>();
        panel->AddComponent<CanvasGroup>();
        panel->AddComponent<Image>();
    }
};

TEST_F(ClipFixture, EachPropertyIsWrittenAtStartHalfAndFullLength) {
    // Pairs what a curve writes with a way to read it back from the object.
    struct Case {
        const char* target;
        ClipProperty property;
        std::function<float()> read;
    };
    const std::vector<Case> cases = {
        {"Panel", ClipProperty::AnchoredPositionX,
         [&] { return panel->GetComponent<RectTransform>()->AnchoredPosition().x; }},
        {"Panel", ClipProperty::AnchoredPositionY,
         [&] { return panel->GetComponent<RectTransform>()->AnchoredPosition().y; }},
        {"Panel", ClipProperty::SizeDeltaX,
         [&] { return panel->GetComponent<RectTransform>()->SizeDelta().x; }},
        {"Panel", ClipProperty::SizeDeltaY,
         [&] { return panel->GetComponent<RectTransform>()->SizeDelta().y; }},
        {"Stage/Model", ClipProperty::LocalPositionX,
         [&] { return model->GetTransform().LocalPosition().x; }},
        {"Stage/Model", ClipProperty::LocalPositionY,
         [&] { return model->GetTransform().LocalPosition().y; }},
        {"Stage/Model", ClipProperty::LocalPositionZ,
         [&] { return model->GetTransform().LocalPosition().z; }},
        {"", ClipProperty::LocalScaleX, [&] { return root->GetTransform().LocalScale().x; }},
        {"", ClipProperty::LocalScaleY, [&] { return root->GetTransform().LocalScale().y; }},
        {"", ClipProperty::LocalScaleZ, [&] { return root->GetTransform().LocalScale().z; }},
        {"Panel", ClipProperty::CanvasGroupAlpha, [&] { return panel->GetComponent<CanvasGroup>()->alpha; }},
        {"Panel", ClipProperty::ImageColorAlpha, [&] { return panel->GetComponent<Image>()->color.a; }},
    };
    // Every curve rises to its own value, so a property written by another's curve shows.
    CurveClip clip;
    clip.length = 2;
    for (size_t i = 0; i < cases.size(); ++i) {
        // 10 for the first case up to 120 for the twelfth, so no two curves end alike.
        const float end = 10.0f * static_cast<float>(i + 1);
        clip.curves.push_back({cases[i].target, cases[i].property,
                               CurveClip::Through({{0, 1}, {2, end}}, CurveInterpolation::Linear)});
    }
    // At 0 s the curves share the value 1; the later two times tell them apart.
    for (float seconds : {0.0f, 1.0f, 2.0f}) {
        clip.Sample(*root, seconds);
        for (size_t i = 0; i < cases.size(); ++i) {
            const float end = 10.0f * static_cast<float>(i + 1);
            SCOPED_TRACE(std::to_string(i) + " at " + std::to_string(seconds));
            // The straight line from 1 to end over 2 s: for the third case at 1 s, 1 + 29 / 2 =
            // 15.5.
            EXPECT_NEAR(cases[i].read(), 1 + (end - 1) * seconds / 2, 1e-4f);
        }
    }
}

TEST_F(ClipFixture, AMissingTargetOrComponentIsLeftOut) {
    CurveClip clip;
    clip.length = 1;
    const AnimationCurve rise = CurveClip::Through({{0, 0}, {1, 1}}, CurveInterpolation::Linear);
    // The first three can't be written: no such object, then an object without a CanvasGroup or a
    // RectTransform. The good one comes last to show that the others don't stop the sampling.
    clip.curves = {{"Nowhere", ClipProperty::LocalScaleX, rise},
                   {"Stage/Model", ClipProperty::CanvasGroupAlpha, rise},
                   {"Stage/Model", ClipProperty::AnchoredPositionX, rise},
                   {"Panel", ClipProperty::CanvasGroupAlpha, rise}};
    clip.Sample(*root, 0.5f);
    EXPECT_FLOAT_EQ(panel->GetComponent<CanvasGroup>()->alpha, 0.5f);
    // An anchored position isn't turned into a local position when there is no RectTransform.
    EXPECT_EQ(model->GetTransform().LocalPosition(), (Vector3{0, 0, 0}));
}

TEST(CurveClipKeys, LinearRunsStraightAndSmoothEasesThroughEveryKey) {
    const AnimationCurve linear = CurveClip::Through({{0, 0}, {1, 1}, {3, 0}}, CurveInterpolation::Linear);
    const AnimationCurve smooth = CurveClip::Through({{0, 0}, {1, 1}, {3, 0}}, CurveInterpolation::Smooth);
    EXPECT_NEAR(linear.Evaluate(0.25f), 0.25f, 1e-5f);
    // Half way from the key at 1 to the key at 3.
    EXPECT_NEAR(linear.Evaluate(2.0f), 0.5f, 1e-5f);
    // Flat at the first key: it leaves slower than the straight line.
    EXPECT_LT(smooth.Evaluate(0.25f), 0.25f);
    // Both kinds pass through the keys themselves, whatever they do in between.
    for (float t : {0.0f, 1.0f, 3.0f})
        EXPECT_NEAR(smooth.Evaluate(t), linear.Evaluate(t), 1e-5f) << t;
    // Through the middle key without a kink: the slope there is its neighbours' (-0 here).
    EXPECT_NEAR(smooth.Evaluate(1.01f), smooth.Evaluate(0.99f), 1e-3f);
    // Two keys: an ease in and out, half way at half time.
    const AnimationCurve ease = CurveClip::Through({{0, -120}, {0.25f, 0}}, CurveInterpolation::Smooth);
    EXPECT_NEAR(ease.Evaluate(0.125f), -60, 1e-3f);
    // A quarter of the time: 3 * 0.25^2 - 2 * 0.25^3 = 0.15625 of the way, which gives -101.25.
    EXPECT_NEAR(ease.Evaluate(0.0625f), -120 + 120 * 0.15625f, 1e-3f);
}

} // namespace
