#include <gtest/gtest.h>

#include "app/RegisterAllTypes.h"
#include "platform/engine/registry/Registry.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/scenes/SceneFile.h"
#include "tests/support/EngineHarness.h"
#include "toolkit/GameMenuController.h"

namespace {

// The game-play scene as its file describes it, on a fixed 0.05 s step, with no
// network and an empty store.
class GamePlayMenuSlideTest : public ::testing::Test, protected EngineHarness {
  protected:
    GamePlayMenuSlideTest() : EngineHarness(0.05) {}
    void SetUp() override {
        RegisterAllTypes(Registry::Global());
        std::string error;
        ASSERT_TRUE(LoadSceneFile(ARCLASS_SCENE_DIR "/GamePlayNormalMode.json", engine.ActiveScene(), error))
            << error;
    }
    SceneObject* Find(const char* path) { return engine.ActiveScene().Find(path); }
};

TEST_F(GamePlayMenuSlideTest, TheMenuButtonSlidesTheItemsInAndOutOfTheScreen) {
    Button* menuButton = Find("Canvas/GameMenu/MenuButton")->GetComponent<Button>();
    auto* items = Find("Canvas/GameMenu/Items")->GetComponent<RectTransform>();
    auto* group = items->GetComponent<CanvasGroup>();
    ASSERT_NE(group, nullptr);
    auto closed = [&] {
        EXPECT_NEAR(items->AnchoredPosition().x, -72, 1e-3);
        EXPECT_LE(items->ScreenRect().xMax(), 0); // wholly left of the screen
        EXPECT_NEAR(group->alpha, 0, 1e-4);
    };

    // Closed from the first frame on: it does not slide shut as the scene opens.
    for (int frame = 0; frame < 6; ++frame) {
        SCOPED_TRACE(frame);
        Frames(1);
        closed();
    }

    menuButton->onClick.Invoke();
    EXPECT_TRUE(Find("Canvas/GameMenu")->GetComponent<GameMenuController>()->m_menuFlag);
    Frames(2);
    const float halfWay = items->AnchoredPosition().x;
    EXPECT_GT(halfWay, -72);
    EXPECT_LT(halfWay, 0);
    EXPECT_GT(group->alpha, 0);
    Frames(4); // 0.3 s after the press, open and holding
    EXPECT_NEAR(items->AnchoredPosition().x, 0, 1e-3);
    EXPECT_GT(items->ScreenRect().xMin(), 0);
    EXPECT_NEAR(group->alpha, 1, 1e-4);
    Frames(10);
    EXPECT_NEAR(items->AnchoredPosition().x, 0, 1e-3);

    menuButton->onClick.Invoke();
    Frames(2);
    EXPECT_LT(items->AnchoredPosition().x, 0);
    EXPECT_GT(items->AnchoredPosition().x, -72);
    Frames(4);
    closed();
}

} // namespace
