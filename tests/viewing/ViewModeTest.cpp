/*
 * Checks three helpers that prepare content for viewing: the choice between AR and 3D, the scaling
 * of an arriving model, and the camera and line width given to labels. Each test builds a small
 * scene on the fixture, then compares the state just before and just after the helper should act,
 * to show both that it acts and when it stops.
 */
#include <gtest/gtest.h>

#include "menu/MenuFormManager.h"
#include "platform/engine/components/Camera.h"
#include "platform/engine/components/LineRenderer.h"
#include "platform/engine/ui/Canvas.h"
#include "tests/viewing/ViewingFixture.h"
#include "viewing/AssignCamToWorldCanvas.h"
#include "viewing/ContentViewMode.h"
#include "viewing/NormalModel3DContentScaling.h"

TEST(ViewModeTest, ChoosingAModeStoresItAndClosesThePanelAfterASecond) {
    ViewingFixture f;
    Scene::WakeSuspension* hold = new Scene::WakeSuspension(f.SceneNow());
    SceneObject* logic = f.Make("Menu", nullptr, false);
    MenuFormManager* menu = logic->AddComponent<MenuFormManager>();
    menu->circularLoaderGO = f.Hidden("Loader");
    menu->ar3dModePanel = f.Make("ar3dModePanel");
    auto* mode = logic->AddComponent<ContentViewMode>();
    delete hold;
    f.Frames(1);
    // Both modes run on the same menu, so the second pass also shows that the panel and the loader
    // can be used again after closing.
    for (bool ar : {true, false}) {
        menu->ar3dModePanel->SetActive(true);
        mode->SetContentMode(ar);
        EXPECT_EQ(f.store.GetInt("contentmodestatus"), ar ? 1 : 0);
        EXPECT_TRUE(f.logs.Contains(ar ? "AR mode" : "3D mode"));
        EXPECT_TRUE(menu->circularLoaderGO->ActiveSelf());
        // 48 frames, or 0.96 s, leave the panel open; three more make 1.02 s and pass the
        // one-second mark.
        f.Seconds(0.96);
        EXPECT_TRUE(menu->ar3dModePanel->ActiveSelf());
        f.Seconds(0.06);
        EXPECT_FALSE(menu->ar3dModePanel->ActiveSelf());
        EXPECT_FALSE(menu->circularLoaderGO->ActiveSelf());
    }
}

TEST(ViewModeTest, TheFirstModelToArriveIsScaledTo2Point5OnceAndALaterOneIsNot) {
    ViewingFixture f;
    SceneObject* parent = f.Make("ContentParent", nullptr, false);
    auto* scaling = parent->AddComponent<NormalModel3DContentScaling>();
    f.Frames(3); // no model yet
    EXPECT_FALSE(scaling->isScaledUp);
    SceneObject* model = f.SceneNow().CreateObject("Model", parent);
    // An uneven scale shows that the result is set to 2.5 on each axis and not multiplied from
    // what was there.
    model->GetTransform().SetLocalScale({0.5f, 3, 1});
    f.Frames(1);
    EXPECT_EQ(model->GetTransform().LocalScale(), Vector3(2.5f, 2.5f, 2.5f));
    SceneObject* second = f.SceneNow().CreateObject("Second", parent);
    // Resetting the first model tells a single scaling from a repeated one: if the helper were
    // still at work, it would go back to 2.5.
    model->GetTransform().SetLocalScale({1, 1, 1});
    f.Frames(2);
    EXPECT_EQ(second->GetTransform().LocalScale(), Vector3(1, 1, 1));
    EXPECT_EQ(model->GetTransform().LocalScale(), Vector3(1, 1, 1));
}

TEST(ViewModeTest, WorldCanvasesGetTheMainCameraAndLinesTheirWidth) {
    ViewingFixture f;
    Scene::WakeSuspension* hold = new Scene::WakeSuspension(f.SceneNow());
    SceneObject* camera = f.SceneNow().CreateObject("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<Camera>();
    SceneObject* content = f.SceneNow().CreateObject("Labels");
    SceneObject* label = f.SceneNow().CreateObject("Label", content);
    label->GetTransform().SetLocalScale({0.01f, 0.01f, 0.01f});
    Canvas* shown = label->AddComponent<Canvas>();
    SceneObject* hiddenLabel = f.SceneNow().CreateObject("Hidden", content);
    Canvas* hidden = hiddenLabel->AddComponent<Canvas>();
    // Hidden before waking, so the line width and the camera can be seen to treat inactive objects
    // differently.
    hiddenLabel->SetActive(false);
    LineRenderer* line = hiddenLabel->AddComponent<LineRenderer>();
    auto* assign = content->AddComponent<AssignCamToWorldCanvas>();
    delete hold;
    // The scale, taken from the label's 0.01, and the line width are in place as soon as waking is
    // released. The camera is checked after a frame has run.
    EXPECT_FLOAT_EQ(assign->scaleValue, 0.01f);
    EXPECT_FLOAT_EQ(line->widthMultiplier, 0.3f); // inactive ones included
    f.Frames(1);
    EXPECT_EQ(shown->worldCamera.Get(), camera);
    EXPECT_EQ(hidden->worldCamera.Get(), nullptr); // only active canvases
}
