// Frame CPU time of a model of 200 labelled parts: each part has a collider,
// a click action list and its own label controller with one panel, and the
// model watches the camera's distance to its marker every physics step.
#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"
#include "platform/engine/components/Camera.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/SphereCollider.h"
#include "platform/physics/BulletPhysicsWorld.h"
#include "toolkit/LabelRaycastHitUtility.h"
#include "toolkit/ObjectClickedBehaviour.h"
#include "toolkit/PinchZoomRotate.h"
#include "toolkit/TouchRotateAround.h"
#include "toolkit/UIAnimationController.h"
#include "toolkit/UtilityContent.h"

namespace {

void LabelledModelFrame(benchmark::State& state) {
    Engine engine(std::make_unique<FixedStepClock>(1.0 / 60));
    BulletPhysicsWorld physics;
    engine.SetPhysics(&physics);
    Scene& scene = engine.ActiveScene();
    SceneObject* camera = scene.CreateObject("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<Camera>();
    camera->GetTransform().SetPosition({0, 0, -10});
    scene.CreateObject("utility")->AddComponent<UtilityContent>();
    SceneObject* model = scene.CreateObject("model");
    SceneObject* onBtn = scene.CreateObject("onBtn");
    SceneObject* offBtn = scene.CreateObject("offBtn");
    // Matches `open = false` below: while the labels are closed, onBtn is active and offBtn is
    // not.
    offBtn->SetActive(false);
    auto* all = model->AddComponent<UIAnimationController>();
    all->onBtn.Reset(onBtn);
    all->offBtn.Reset(offBtn);
    auto* proximity = model->AddComponent<LabelRaycastHitUtility>();
    proximity->_uIAnimationController.Reset(all);
    model->AddComponent<PinchZoomRotate>()->m_scaledTransform.Reset(model);
    scene.CreateObject("turn", model)->AddComponent<TouchRotateAround>();
    scene.CreateObject("CollisionDetectionLayer", model)->AddComponent<BoxCollider>()->size = {12, 12, 12};
    for (int i = 0; i < 200; ++i) {
        SceneObject* group = scene.CreateObject("group", model);
        SceneObject* part = scene.CreateObject("part", group);
        // Twenty parts to a row, 0.5 apart, in ten rows. Part 37 is in column 17 of row 1, so x =
        // 17 * 0.5 - 5 = 3.5 and y = 0.5 - 2.5 = -2.
        part->GetTransform().SetLocalPosition(
            {static_cast<float>(i % 20) * 0.5f - 5, static_cast<float>(i / 20) * 0.5f - 2.5f, 0});
        part->AddComponent<SphereCollider>()->radius = 0.2f;
        part->AddComponent<ObjectClickedBehaviour>();
        // Every part is also a hotspot of the one proximity component, so that list grows to 200
        // entries.
        proximity->hotspots.emplace_back(part);
        SceneObject* label = scene.CreateObject("label", group);
        // The controller sits on the group, not on the part, because the timed loop looks for it
        // on the model's direct children. All controllers share the same two buttons.
        auto* labels = group->AddComponent<UIAnimationController>();
        labels->ui_transforms = {Ref<SceneObject>(label)};
        labels->onBtn.Reset(onBtn);
        labels->offBtn.Reset(offBtn);
    }
    // The first frame over the newly built scene is left out of the timing.
    engine.Frame();
    bool open = false;
    int frame = 0;
    for (auto _ : state) {
        // Every second, all labels open or close: the animations run most of the time.
        if (++frame % 60 == 0) {
            open = !open;
            // No click happens here, so the buttons are switched by hand to agree with the
            // direction of the animation. The 60th timed frame opens the labels and the 120th
            // closes them.
            offBtn->SetActive(open);
            onBtn->SetActive(!open);
            open ? all->LerpUpScheduled() : all->LerpDownScheduled();
            // Covers direct children only. The model's own controller is not among them, which is
            // why `all` is called separately above. Children without a controller, such as "turn",
            // give null and are skipped.
            for (int i = 0; i < model->GetTransform().ChildCount(); ++i) {
                if (auto* labels =
                        model->GetTransform().GetChild(i).Object().GetComponent<UIAnimationController>())
                    open ? labels->LerpUpScheduled() : labels->LerpDownScheduled();
            }
        }
        engine.Frame();
    }
}
BENCHMARK(LabelledModelFrame)->Unit(benchmark::kMillisecond);

} // namespace
