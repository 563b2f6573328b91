/*
 * Builds one scene tree holding three objects named OK at different depths and checks which object
 * each path pattern finds first, so an expected pointer shows both that a pattern matched and
 * which match won.
 */
#include <gtest/gtest.h>

#include "app/ObjectPathPattern.h"
#include "platform/engine/Engine.h"

namespace {

TEST(ObjectPathPattern, NamesStarsAndDoubleStarsFindTheFirstMatchInSceneOrder) {
    Engine engine(std::make_unique<FixedStepClock>(0.02));
    Scene& scene = engine.ActiveScene();
    SceneObject* canvas = scene.CreateObject("Canvas");
    SceneObject* panel = scene.CreateObject("Panel", canvas);
    SceneObject* ok1 = scene.CreateObject("OK", panel);
    SceneObject* form = scene.CreateObject("Form", canvas);
    SceneObject* ok2 = scene.CreateObject("OK", scene.CreateObject("Row", form));
    // The table still expects ok2, so the search must look at inactive objects too.
    ok2->SetActive(false);
    SceneObject* other = scene.CreateObject("Other");
    SceneObject* ok3 = scene.CreateObject("OK", other);

    struct Case {
        std::string pattern;
        SceneObject* first;
    };
    std::vector<Case> cases = {
        {"Canvas/Panel/OK", ok1},
        {"/Canvas/Panel/OK/", ok1},
        {"Canvas/*/OK", ok1},
        {"Canvas/*/*/OK", ok2},
        {"Canvas/Form/Row/OK", ok2},
        {"**/OK", ok1},
        {"**/Row/OK", ok2},
        {"Other/**/OK", ok3},
        {"**", canvas},
        {"*", canvas},
        {"Canvas/**", canvas},
        {"**/Form/**/OK", ok2},
        {"Canvas/OK", nullptr},
        {"*/OK", ok3},
        {"Nope/**", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ObjectPathPattern(c.pattern).FindFirst(scene), c.first) << c.pattern;
    }
    auto notUnderPanel = [&](const SceneObject& o) { return o.Parent() != panel; };
    EXPECT_EQ(ObjectPathPattern("**/OK").FindFirst(scene, notUnderPanel), ok2);
    // No frame runs before the next search, so a destroyed object must drop out at once.
    Destroy(ok1);
    EXPECT_EQ(ObjectPathPattern("**/OK").FindFirst(scene), ok2);
}

} // namespace
