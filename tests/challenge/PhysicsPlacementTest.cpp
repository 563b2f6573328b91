/*
 * Runs the placement behaviours against real physics: dragging a piece into a zone, sorting tokens
 * into a bin, pulling a visitor onto an anchor and moving an object to a target. Bodies reach
 * trigger zones by pointer or by a set velocity, and a log line tells the test when contact was
 * handled. From there the tests count frames of 0.02 s against kPlacementBlendFrames, the length
 * of one blend. The fixtures build on each other, from zones and bodies to a complete bin or nest.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "challenge/DragEventManager.h"
#include "challenge/DragToCategory.h"
#include "challenge/GenericCollisionDetection.h"
#include "challenge/ObjectMoveToTarget.h"
#include "challenge/PlacementMotion.h"
#include "challenge/TouchDragRigidbody.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"
#include "platform/timeline/PlayableDirector.h"
#include "tests/challenge/DragAndDropFixture.h"
#include "toolkit/SceneHelpers.h"
#include "toolkit/UtilityContent.h"

namespace {

// Compares each axis by itself, so the total distance may be slightly larger than the tolerance.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct PlacementFixture : DragAndDropFixture {
    // `at` is set after parenting and as a world position, so a parent does not shift the zone.
    // `size` is the full edge of the cube: 1.5 reaches 0.75 to each side.
    SceneObject* Zone(const std::string& name, Vector3 at, float size = 1.5f, SceneObject* parent = nullptr) {
        SceneObject* o = scene.CreateObject(name, parent);
        o->GetTransform().SetPosition(at);
        auto* box = o->AddComponent<BoxCollider>();
        box->size = {size, size, size};
        // A trigger reports the overlap without pushing back, so a body can enter the zone or fly
        // through it.
        box->isTrigger = true;
        return o;
    }
    // A floating body (no gravity) with a sphere collider and a first child named `key`.
    SceneObject* Body(const std::string& name, Vector3 at, const std::string& key = "Shape") {
        SceneObject* o = scene.CreateObject(name);
        o->GetTransform().SetPosition(at);
        o->AddComponent<SphereCollider>()->radius = 0.3f;
        // Without gravity a thrown body keeps its height and flies straight into the zone.
        o->AddComponent<Rigidbody>()->useGravity = false;
        // The child sits 0.25 above the body, so a test can tell the child's position from the
        // body's own.
        scene.CreateObject(key, o)->GetTransform().SetLocalPosition({0, 0.25f, 0});
        return o;
    }
    void Throw(SceneObject* body, Vector3 velocity) { body->GetComponent<Rigidbody>()->velocity = velocity; }
};

} // namespace

TEST_F(PlacementFixture, AnObjectDraggedAtDepthIntoAZoneShowsAndHidesItsObjectsOnRelease) {
    // With an edge of 0.5 the zone lies within the piece's box once the piece is dropped there, so
    // the second press below still picks up the piece.
    SceneObject* zone = Zone("Socket", {3, 0, 0}, 0.5f); // inside the piece: the press hits the piece
    SceneObject* fitted = scene.CreateObject("Fitted", zone);
    fitted->SetActive(false);
    SceneObject* piece = scene.CreateObject("Piece");
    piece->AddComponent<BoxCollider>();
    piece->AddComponent<Rigidbody>()->isKinematic = true; // still colliders never touch
    auto* drag = piece->AddComponent<DragEventManager>();
    SceneObject* shown = scene.CreateObject("Shown");
    shown->SetActive(false);
    SceneObject* hidden = scene.CreateObject("Hidden");
    drag->_enableGO = {Ref<SceneObject>(shown)};
    drag->_disableGO = {Ref<SceneObject>(hidden)};
    Frames(1);

    // Grabbed off-centre: the offset is kept, and so is the depth.
    const Vector2 grab = OnScreen(*piece) + Vector2{10, 10};
    Press(grab);
    // The end point carries the same 10-pixel offset as the grab, so the piece's centre meets the
    // zone and not the point under the pointer.
    Glide(grab, OnScreen(*zone) + Vector2{10, 10}, 6);
    // Two further frames give physics time to report the overlap before the state is read.
    Frames(2);
    ExpectNear(piece->GetTransform().Position(), {3, 0, 0}, 1e-3f);
    EXPECT_TRUE(drag->_isDroppable);
    // The zone's name is logged on entering, not again for each frame spent inside.
    EXPECT_EQ(Logged("Socket"), 1);
    Release();
    EXPECT_TRUE(shown->ActiveSelf());
    EXPECT_FALSE(hidden->ActiveSelf());
    // Besides the listed objects, the zone's own inactive child is shown.
    EXPECT_TRUE(fitted->ActiveSelf());

    // Out of the zone and released elsewhere: nothing more happens and it stays put.
    shown->SetActive(false);
    Press(OnScreen(*piece));
    // This time the piece is held at its centre, so it should end at the pointer's height of 500.
    Glide(OnScreen(*piece), {400, 500}, 6);
    Frames(2);
    EXPECT_FALSE(drag->_isDroppable);
    Release();
    Frames(5);
    EXPECT_FALSE(shown->ActiveSelf());
    EXPECT_NEAR(OnScreen(*piece).y, 500, 0.5f);
}

// A bin reaching from x = 2 to 4 with one slot, named like the first child of the tokens used
// below. Those tokens differ only in the number of their name: Matchcategory_1 is accepted here
// and Matchcategory_2 is refused.
struct BinFixture : PlacementFixture {
    UtilityContent* utility = nullptr;
    SceneObject* bin = Zone("LightInBin", {3, -1, 0}, 2);
    DragToCategory* sorter = bin->AddComponent<DragToCategory>();
    SceneObject* slot = scene.CreateObject("Cornea", bin);

    BinFixture() {
        SceneObject* u = scene.CreateObject("Utility");
        u->AddComponent<AudioSource>()->playOnAwake = false;
        utility = u->AddComponent<UtilityContent>();
        // The order counts: the first clip is heard on a refusal, the second on a success.
        utility->Clips({Clip("no"), Clip("yes")});
        slot->GetTransform().SetLocalPosition({0, 0.5f, 0});
        sorter->clips = {Clip("tryAgain")};
    }
};

TEST_F(BinFixture, AFingerDragsAnObjectOfTheBinsCategoryInAndItIsMovedOntoItsSlot) {
    SceneObject* token = Body("Matchcategory_1", {-2, -1, 0}, "Cornea");
    auto* grab = token->AddComponent<TouchDragRigidbody>();
    SceneObject* next = scene.CreateObject("NextToken");
    next->SetActive(false);
    grab->nextGOToEnable.Reset(next);
    SceneObject* film = scene.CreateObject("Film", token);
    film->AddComponent<PlayableDirector>()->SetTimeline({2, {}, {}});
    Frames(1);

    Press(OnScreen(*token));
    EXPECT_TRUE(grab->Held());
    // The pointer stays down from here until after the blend, so the placement has to win over a
    // finger that still holds the token.
    Glide(OnScreen(*token), OnScreen(*bin), 10);
    // Waits for the message instead of a fixed number of frames, because the moment of contact
    // depends on physics; 200 frames is the limit.
    ASSERT_TRUE(ui.engine.RunUntil([&] { return Logged("pass") == 1; }, 200));
    EXPECT_EQ(Logged("Matchcategory_1"), 1);
    Frames(1);
    EXPECT_EQ(token->GetComponent<Rigidbody>(), nullptr); // physics let go of it
    EXPECT_EQ(sounds.Count("Once yes"), 1);
    // Together with the frame above this makes 99 of the 100 blend frames, so the token must still
    // be short of its slot.
    Frames(kPlacementBlendFrames - 2);
    EXPECT_NE(token->GetTransform().Position(), slot->GetTransform().Position());
    Frames(2);
    // Exact equality is intended. Blending alone would leave a remainder, so the last step has to
    // set the slot's position itself.
    EXPECT_EQ(token->GetTransform().Position(), slot->GetTransform().Position());
    EXPECT_TRUE(film->GetComponent<PlayableDirector>()->IsPlaying());
    Release();
    // The next one appears after appearDelay seconds.
    Frames(195);
    // 195 frames are 3.9 s after the token was seen in its slot, and the next 10 take it to 4.1 s,
    // so the token must appear between the two.
    EXPECT_FALSE(next->ActiveSelf());
    Frames(10);
    EXPECT_TRUE(next->ActiveSelf());
    EXPECT_EQ(sounds.Count("Once no"), 0);
}

TEST_F(BinFixture, AnObjectOfAnotherCategoryIsTurnedAwayAndLeftToPhysics) {
    SceneObject* token = Body("Matchcategory_2", {0, -1, 0}, "Cornea");
    Frames(1);
    // Thrown, not dragged: the bin judges whatever enters it, with or without a finger.
    Throw(token, {3, 0, 0});
    ASSERT_TRUE(ui.engine.RunUntil([&] { return Logged("not matched, return") == 1; }, 100));
    EXPECT_EQ(sounds.Count("Once no"), 1);
    EXPECT_EQ(sounds.Count("Once tryAgain"), 1);
    Frames(30);
    EXPECT_NE(token->GetComponent<Rigidbody>(), nullptr);
    // The 0.3 sphere meets the bin's face at x = 2 when its centre is near 1.7. Thirty frames at 3
    // units a second add 1.8, which is just past 3.5 if nothing slowed it.
    EXPECT_GT(token->GetTransform().Position().x, 3.5f); // it flew on through
    EXPECT_EQ(Logged("pass"), 0);
    EXPECT_EQ(sounds.Count("Once yes"), 0);
}

TEST_F(BinFixture, WithOneSharedClipARightObjectIsPlacedWithoutTheSuccessSound) {
    // Leaves no second clip for the success sound. The placement must still finish, without
    // falling back on the refusal clip.
    utility->Clips({Clip("no")});
    SceneObject* token = Body("Matchcategory_1", {0, -1, 0}, "Cornea");
    Frames(1);
    Throw(token, {3, 0, 0});
    ASSERT_TRUE(ui.engine.RunUntil([&] { return Logged("pass") == 1; }, 100));
    Frames(kPlacementBlendFrames + 1);
    EXPECT_EQ(token->GetTransform().Position(), slot->GetTransform().Position());
    EXPECT_TRUE(sounds.calls.empty()) << ::testing::PrintToString(sounds.calls);
}

// A nest and a moon side by side under one stage, each with its own orbit, so a test can see that
// a contact stops the sibling's orbit as well. The first clip is the delayed intro and the second
// belongs to a completed pull.
struct AnchorFixture : PlacementFixture {
    SceneObject* stage = scene.CreateObject("Stage");
    SceneObject* zone = Zone("Nest", {0, 0, 0}, 1.5f, stage);
    SceneObject* anchor = scene.CreateObject("Anchor", zone);
    GenericCollisionDetection* nest = zone->AddComponent<GenericCollisionDetection>();
    RotationAround* ownOrbit = zone->AddComponent<RotationAround>();
    RotationAround* siblingOrbit = scene.CreateObject("Moon", stage)->AddComponent<RotationAround>();
    PlayableDirector* story = zone->AddComponent<PlayableDirector>();

    AnchorFixture() {
        anchor->GetTransform().SetLocalPosition({0, 1, 0});
        zone->AddComponent<AudioSource>()->playOnAwake = false;
        nest->clips = {Clip("intro"), Clip("settled")};
        story->SetTimeline({2, {}, {}});
    }
};

TEST_F(AnchorFixture, AnEnteringObjectIsPulledOntoTheAnchorOnceAndTheOrbitsStop) {
    // Has to be set before the contact, since it decides whether the visitor is pulled or merely
    // named.
    nest->isMoveToPosition = true;
    SceneObject* bird = Body("Bird", {-3, 0, 0});
    Frames(1);
    Throw(bird, {4, 0, 0});
    ASSERT_TRUE(ui.engine.RunUntil([&] { return Logged("Bird") == 1; }, 100));
    EXPECT_FALSE(ownOrbit->Enabled());
    EXPECT_FALSE(siblingOrbit->Enabled());
    // Already off at the contact, while the Rigidbody is checked only after the blend.
    EXPECT_FALSE(bird->GetComponent<SphereCollider>()->Enabled());
    SceneObject* shape = bird->Find("Shape");
    Frames(kPlacementBlendFrames + 1);
    // The child is what must match the anchor, not the bird's origin, which lies apart from it.
    EXPECT_EQ(shape->GetTransform().Position(), anchor->GetTransform().Position());
    EXPECT_EQ(bird->GetComponent<Rigidbody>(), nullptr);
    EXPECT_EQ(sounds.Count("Play settled"), 1);
    EXPECT_TRUE(story->IsPlaying());
    // The pull clears its own switch, and that is why the next visitor is left alone.
    EXPECT_FALSE(nest->isMoveToPosition);

    // A later visitor is only named.
    SceneObject* late = Body("Late", {-3, 0, 0});
    Frames(1);
    Throw(late, {4, 0, 0});
    ASSERT_TRUE(ui.engine.RunUntil([&] { return Logged("Late") == 1; }, 100));
    // Waits as long as a pull would take, so a late start of one would show in the checks below.
    Frames(kPlacementBlendFrames + 1);
    EXPECT_TRUE(late->GetComponent<SphereCollider>()->Enabled());
    EXPECT_NE(late->Find("Shape")->GetTransform().Position(), anchor->GetTransform().Position());
}

TEST_F(AnchorFixture, WithoutMoveToPositionAContactOnlyNamesTheVisitorAndStopsTheOrbits) {
    SceneObject* bird = Body("Bird", {-3, 0, 0});
    Frames(1);
    // Guards the count at the end: the intro must come from the delay and not from the first
    // frame.
    EXPECT_EQ(sounds.Count("Play intro"), 0);
    Throw(bird, {4, 0, 0});
    ASSERT_TRUE(ui.engine.RunUntil([&] { return Logged("Bird") == 1; }, 100));
    EXPECT_FALSE(ownOrbit->Enabled());
    EXPECT_FALSE(siblingOrbit->Enabled());
    EXPECT_TRUE(bird->GetComponent<SphereCollider>()->Enabled());
    EXPECT_NE(bird->GetComponent<Rigidbody>(), nullptr);
    Frames(kPlacementBlendFrames + 1);
    EXPECT_EQ(sounds.Count("Play settled"), 0);
    EXPECT_FALSE(story->IsPlaying());
    // The intro clip was due 4 s after the first frame.
    Frames(100);
    // Contact takes about 25 frames, and the waits of 101 and 100 bring the total to some 226, or
    // 4.5 s, which is past the 4 s. At the previous checks only about 2.5 s had gone by.
    EXPECT_EQ(sounds.Count("Play intro"), 1);
}

TEST_F(PlacementFixture, MoveToTargetMovesThenTurnsOnceAndEndsCloseToTheTarget) {
    SceneObject* holder = scene.CreateObject("Holder");
    RotationAround* parentOrbit = holder->AddComponent<RotationAround>();
    SceneObject* target = scene.CreateObject("Target");
    target->GetTransform().SetPosition({5, 0, 0});
    target->GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
    SceneObject* mover = scene.CreateObject("Mover", holder);
    mover->AddComponent<Rigidbody>()->useGravity = false;
    RotationAround* ownOrbit = mover->AddComponent<RotationAround>();
    // The target is assigned before the first frame runs, so the component has it when it starts.
    mover->AddComponent<ObjectMoveToTarget>()->target.Reset(target);

    Frames(kPlacementBlendFrames);
    EXPECT_FALSE(parentOrbit->Enabled());
    EXPECT_FALSE(ownOrbit->Enabled());
    EXPECT_EQ(mover->GetComponent<Rigidbody>(), nullptr);
    // 100 blends of 1 × 0.02 s each leave 0.98^100 of the way; then it turns, no snap.
    const float left = std::pow(0.98f, static_cast<float>(kPlacementBlendFrames));
    // Each blend covers 2% of the remaining distance: 5 becomes 4.9, then 4.802. After 100 blends
    // about 0.133 is left, so the mover stands near x = 4.34.
    ExpectNear(mover->GetTransform().Position(), {5 * (1 - left), 0, 0}, 1e-3f);
    Frames(kPlacementBlendFrames);
    // The turn has its own 100 blends after the move, so about 0.133 of the 90 degrees remains,
    // close to 12.
    EXPECT_NEAR(Quaternion::Angle(mover->GetTransform().Rotation(), target->GetTransform().Rotation()),
                90 * left, 0.05f);
    const Quaternion settled = mover->GetTransform().Rotation();
    Frames(50);
    // Exact equality shows that no blend is still running, as even a small one would change the
    // rotation.
    EXPECT_EQ(mover->GetTransform().Rotation(), settled); // done: once only
    ExpectNear(mover->GetTransform().Position(), {5 * (1 - left), 0, 0}, 1e-3f);
}
