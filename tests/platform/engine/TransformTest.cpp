/*
 * Checks how a transform's local and world placement follow from each other through parents, on
 * objects made in the active scene of a fresh engine. The tests set one side of the relation,
 * local or world, and read the other back through a helper that allows 1e-4 for float rounding.
 */
#include <gtest/gtest.h>

#include "tests/platform/engine/Probe.h"

namespace {
void ExpectSamePosition(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}
} // namespace

TEST(Transforms, WorldPlacementThroughParents) {
    EngineFixture f;
    Scene& s = f.engine.ActiveScene();
    SceneObject* parent = s.CreateObject("p");
    SceneObject* child = s.CreateObject("c", parent);
    parent->GetTransform().SetPosition({1, 0, 0});
    parent->GetTransform().SetLocalEulerAngles({0, 90, 0});
    parent->GetTransform().SetLocalScale({2, 2, 2});
    child->GetTransform().SetLocalPosition({0, 0, 1});
    // Forward of a parent turned 90 degrees about y is +x; scaled by 2.
    ExpectSamePosition(child->GetTransform().Position(), {3, 0, 0});
    ExpectSamePosition(child->GetTransform().Forward(), {1, 0, 0});
    // The point is the child's own world position, so it lands on the child's origin.
    ExpectSamePosition(child->GetTransform().InverseTransformPoint({3, 0, 0}), {0, 0, 0});
    // Going back to local runs in reverse: minus the parent's position leaves {0, 0, 2}, turned
    // back by 90 degrees {-2, 0, 0}, divided by the scale {-1, 0, 0}.
    child->GetTransform().SetPosition({1, 0, 2});
    ExpectSamePosition(child->GetTransform().LocalPosition(), {-1, 0, 0});
}

TEST(Transforms, ReparentKeepingOrResettingWorldPlacement) {
    EngineFixture f;
    Scene& s = f.engine.ActiveScene();
    SceneObject* target = s.CreateObject("target");
    target->GetTransform().SetPosition({0, 5, 0});
    target->GetTransform().SetLocalScale({2, 2, 2});
    SceneObject* a = s.CreateObject("a");
    a->GetTransform().SetPosition({1, 1, 1});
    // To keep the world size, the local scale has to become 0.5 and cancel target's 2.
    a->GetTransform().SetParent(&target->GetTransform(), true);
    ExpectSamePosition(a->GetTransform().Position(), {1, 1, 1});
    ExpectSamePosition(a->GetTransform().LossyScale(), {1, 1, 1});

    SceneObject* b = s.CreateObject("b");
    b->GetTransform().SetPosition({1, 1, 1});
    b->GetTransform().SetParent(&target->GetTransform(), false);
    ExpectSamePosition(b->GetTransform().LocalPosition(), {1, 1, 1});
    // The local {1, 1, 1} now counts from target: doubled by its scale, then moved up 5.
    ExpectSamePosition(b->GetTransform().Position(), {2, 7, 2});
    EXPECT_EQ(target->GetTransform().ChildCount(), 2);
    b->GetTransform().SetAsFirstSibling();
    EXPECT_EQ(&target->GetTransform().GetChild(0), &b->GetTransform());
}

TEST(Transforms, RotateAroundAndLookAt) {
    EngineFixture f;
    SceneObject* o = f.engine.ActiveScene().CreateObject("o");
    Transform& t = o->GetTransform();
    t.SetPosition({1, 0, 0});
    t.RotateAround({0, 0, 0}, Vector3::Up(), 90);
    // A quarter turn about +y takes +x to -z.
    ExpectSamePosition(t.Position(), {0, 0, -1});
    t.LookAt({0, 0, 5});
    ExpectSamePosition(t.Forward(), {0, 0, 1});
}
