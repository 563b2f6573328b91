/*
 * Checks which contact hooks the engine calls, on whom and in what order, when colliders meet,
 * stay together and part in a Bullet world. Recorder components append one line per call to a
 * journal shared by the whole fixture; a test changes the scene, usually runs a frame, then takes
 * the journal and compares it with the exact list expected. Entering contacts show up after a
 * frame, whereas disabling a collider or deactivating its object reports the exit during the call
 * itself. The last test covers forces, constraints and MovePosition instead of contacts.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Collision.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"
#include "platform/physics/BulletPhysicsWorld.h"

namespace {

using Journal = std::vector<std::string>;

// Records contact calls as "label:Hook:other".
class ContactRecorder : public Behaviour {
  public:
    // Points at the fixture's journal and is not owned. Note uses it unchecked, so it must be set
    // before the first contact; Record does that.
    Journal* journal = nullptr;
    // Names the recorder itself, which tells two recorders on one object apart. The other side of
    // a contact is named by its object.
    std::string label;
    // Optional. It runs after the call has been noted, so whatever it sets off appears later in
    // the journal.
    std::function<void(Collider&)> onTriggerEnter;

    void OnTriggerEnter(Collider& other) override {
        Note("TriggerEnter", other.Object().Name());
        if (onTriggerEnter)
            onTriggerEnter(other);
    }
    void OnTriggerStay(Collider& other) override { Note("TriggerStay", other.Object().Name()); }
    void OnTriggerExit(Collider& other) override { Note("TriggerExit", other.Object().Name()); }
    void OnCollisionEnter(const Collision& c) override {
        Note("CollisionEnter", c.gameObject->Name());
        // Kept as a copy so that a test can look at the contact after the hook has returned.
        lastCollision = c;
    }
    void OnCollisionStay(const Collision& c) override { Note("CollisionStay", c.gameObject->Name()); }
    void OnCollisionExit(const Collision& c) override { Note("CollisionExit", c.gameObject->Name()); }

    Collision lastCollision;

  private:
    void Note(const char* hook, const std::string& other) {
        journal->push_back(label + ":" + hook + ":" + other);
    }
};

// The journal is declared first and so destroyed last, after the engine whose components hold a
// pointer to it.
struct ContactFixture : ::testing::Test {
    Journal journal;
    Engine engine{std::make_unique<FixedStepClock>(0.02)}; // one physics step a frame
    BulletPhysicsWorld world;

    ContactFixture() { engine.SetPhysics(&world); }

    // May be used more than once on an object: each call adds another recorder, and the labels
    // tell them apart.
    ContactRecorder* Record(SceneObject* o, std::string label) {
        auto* r = o->AddComponent<ContactRecorder>();
        r->journal = &journal;
        r->label = std::move(label);
        return r;
    }
    // Returns the entries and leaves the journal empty, so each comparison covers only what
    // happened since the previous Take.
    Journal Take() { return std::exchange(journal, {}); }
};

// Starts with the two shapes apart: the zone's unit box ends at x = 0.5 and the ball at x = 5
// begins at 4.5. Neither has a Rigidbody, since one trigger is enough for trigger hooks.
struct TriggerFixture : ContactFixture {
    SceneObject* zone = engine.ActiveScene().CreateObject("zone");
    SceneObject* ball = engine.ActiveScene().CreateObject("ball");

    TriggerFixture() {
        zone->AddComponent<BoxCollider>()->isTrigger = true;
        Record(zone, "zone");
        ball->GetTransform().SetPosition({5, 0, 0});
        ball->AddComponent<SphereCollider>();
        Record(ball, "ball1");
        Record(ball, "ball2");
    }
};

TEST_F(TriggerFixture, EnterStayExitInComponentOrder) {
    engine.Frame();
    EXPECT_TRUE(Take().empty());
    ball->GetTransform().SetPosition({0.9f, 0, 0}); // sphere reaches to 0.4, the box to 0.5
    engine.Frame();
    // The zone's recorder is called first, then the ball's two in the order they were added.
    EXPECT_EQ(Take(),
              (Journal{"zone:TriggerEnter:ball", "ball1:TriggerEnter:zone", "ball2:TriggerEnter:zone"}));
    engine.Frame();
    EXPECT_EQ(Take(), (Journal{"zone:TriggerStay:ball", "ball1:TriggerStay:zone", "ball2:TriggerStay:zone"}));
    // The sphere now reaches only to x = 0.51, just clear of the box's face at 0.5, so even a gap
    // of 0.01 counts as parted.
    ball->GetTransform().SetPosition({1.01f, 0, 0});
    engine.Frame();
    EXPECT_EQ(Take(), (Journal{"zone:TriggerExit:ball", "ball1:TriggerExit:zone", "ball2:TriggerExit:zone"}));
    engine.Frame();
    EXPECT_TRUE(Take().empty());
}

TEST_F(TriggerFixture, DisabledBehavioursHearNothing) {
    // Switches off the first of the ball's recorders only. Its collider stays on, so the contact
    // still forms and ball2 hears of it.
    ball->GetComponents<ContactRecorder>()[0]->SetEnabled(false);
    ball->GetTransform().SetPosition({0, 0, 0});
    engine.Frame();
    EXPECT_EQ(Take(), (Journal{"zone:TriggerEnter:ball", "ball2:TriggerEnter:zone"}));
}

TEST_F(TriggerFixture, DestroyedColliderEndsTheContactForTheOtherSide) {
    ball->GetTransform().SetPosition({0, 0, 0});
    engine.Frame();
    // Drops the enter calls, which are not what this test compares.
    Take();
    Destroy(ball); // gone for physics at once, freed at the end of the frame
    engine.Frame();
    EXPECT_EQ(Take(), (Journal{"zone:TriggerExit:ball"}));
    engine.Frame();
    // A further frame adds nothing: the exit is reported once.
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(world.ContactCount(), 0u);
}

TEST_F(TriggerFixture, DisabledOrDeactivatedColliderExitsAtOnce) {
    ball->GetTransform().SetPosition({0, 0, 0});
    engine.Frame();
    Take();
    // Only the collider is switched off; the ball's recorders remain active and therefore hear the
    // exit too. No frame runs before the check.
    ball->GetComponent<SphereCollider>()->SetEnabled(false);
    EXPECT_EQ(Take(), (Journal{"zone:TriggerExit:ball", "ball1:TriggerExit:zone", "ball2:TriggerExit:zone"}));
    ball->GetComponent<SphereCollider>()->SetEnabled(true);
    engine.Frame();
    // Switching the collider on again does not revive the old contact: the next frame starts a new
    // one with an enter.
    EXPECT_EQ(Take().front(), "zone:TriggerEnter:ball");
    ball->SetActive(false); // the inactive side hears nothing
    EXPECT_EQ(Take(), (Journal{"zone:TriggerExit:ball"}));
}

TEST_F(TriggerFixture, AHookThatDisablesTheOtherColliderEndsTheEnterThere) {
    // The zone is told first, so the ball's collider goes off before the ball has heard of the
    // contact. The exit is sent from within that call, and afterwards the ball's pending enter is
    // dropped: its recorders see an exit without an enter.
    zone->GetComponent<ContactRecorder>()->onTriggerEnter = [](Collider& other) { other.SetEnabled(false); };
    ball->GetTransform().SetPosition({0, 0, 0});
    engine.Frame();
    EXPECT_EQ(Take(), (Journal{"zone:TriggerEnter:ball", "zone:TriggerExit:ball", "ball1:TriggerExit:zone",
                               "ball2:TriggerExit:zone"}));
}

TEST_F(ContactFixture, FallingBodyLandsOnAStaticFloor) {
    Scene& scene = engine.ActiveScene();
    SceneObject* floor = scene.CreateObject("floor");
    floor->GetTransform().SetLocalScale({10, 1, 10}); // top at y = 0.5
    floor->AddComponent<BoxCollider>();
    Record(floor, "floor");
    SceneObject* ball = scene.CreateObject("ball");
    ball->GetTransform().SetPosition({0, 2, 0});
    ball->AddComponent<SphereCollider>();
    auto* body = ball->AddComponent<Rigidbody>();
    Record(ball, "ball");

    // Free fall: v = g t after the first step.
    engine.Frame();
    // One step of 0.02 s under gravity gives about -0.196 units/s.
    EXPECT_NEAR(body->velocity.y, -9.81f * 0.02f, 1e-5f);
    // The ball touches when its centre is near y = 1, a fall of 1 unit or roughly 23 frames.
    ASSERT_TRUE(engine.RunUntil([&] { return !journal.empty(); }, 100));
    EXPECT_EQ(Take(), (Journal{"floor:CollisionEnter:ball", "ball:CollisionEnter:floor"}));
    const Collision& hit = ball->GetComponent<ContactRecorder>()->lastCollision;
    // The collision describes the other side, and the floor has no Rigidbody.
    EXPECT_EQ(hit.rigidbody, nullptr);
    // A sphere on a flat face touches at a single point.
    ASSERT_EQ(hit.contacts.size(), 1u);
    EXPECT_NEAR(hit.contacts[0].normal.y, 1.0f, 1e-5f); // from the floor towards the ball
    EXPECT_GT(hit.relativeVelocity.y, 0.0f);            // the floor comes up at the ball

    for (int i = 0; i < 50; ++i)
        engine.Frame();
    EXPECT_NEAR(ball->GetTransform().Position().y, 1.0f, 0.05f); // resting on the top face
    // The contact is still reported as staying after a second at rest, and the ball is the second
    // of the pair to be told.
    EXPECT_EQ(Take().back(), "ball:CollisionStay:floor");

    // Made kinematic so that gravity no longer moves it; lifting it to y = 3 then parts the two
    // for good.
    body->isKinematic = true;
    ball->GetTransform().SetPosition({0, 3, 0});
    engine.Frame();
    EXPECT_EQ(Take(), (Journal{"floor:CollisionExit:ball", "ball:CollisionExit:floor"}));
}

TEST_F(ContactFixture, CollisionsNeedABody) {
    Scene& scene = engine.ActiveScene();
    SceneObject* a = scene.CreateObject("a");
    a->AddComponent<BoxCollider>();
    Record(a, "a");
    // Overlaps a at the origin, but neither has a body, so a must hear nothing of it. It also
    // touches b, which goes unseen because neither of them has a recorder.
    scene.CreateObject("static")->AddComponent<SphereCollider>();
    SceneObject* b = scene.CreateObject("b");
    b->AddComponent<BoxCollider>();
    auto* body = b->AddComponent<Rigidbody>();
    body->useGravity = false;
    // Even a kinematic body is enough for a collision with a collider that has none.
    body->isKinematic = true;
    engine.Frame();
    EXPECT_EQ(Take(), (Journal{"a:CollisionEnter:b"}));
    // Removes the body and leaves the collider where it was. The shapes still overlap, yet the
    // contact ends because no body is left in the pair.
    Destroy(body);
    engine.Frame();
    EXPECT_EQ(Take(), (Journal{"a:CollisionExit:b"}));
}

TEST_F(ContactFixture, ForcesAndConstraints) {
    SceneObject* o = engine.ActiveScene().CreateObject("o");
    auto* body = o->AddComponent<Rigidbody>();
    body->useGravity = false;
    body->mass = 2;
    body->constraints = RigidbodyConstraints::FreezePositionY;
    // An impulse of 4 on mass 2 gives 2 units/s along x, or 0.04 in one step. The equal push along
    // y is swallowed by the frozen axis.
    body->AddForce({4, 4, 0}, ForceMode::Impulse);
    engine.Frame();
    EXPECT_NEAR(body->velocity.x, 2.0f, 1e-5f);
    EXPECT_EQ(body->velocity.y, 0.0f);
    EXPECT_NEAR(o->GetTransform().Position().x, 0.04f, 1e-5f);
    body->MovePosition({0, 7, 0});
    EXPECT_EQ(o->GetTransform().Position().y, 0.0f); // at the next step
    engine.Frame();
    // MovePosition reaches its target along y although that axis is frozen: the constraint holds
    // back velocity, not an explicit move.
    EXPECT_NEAR(o->GetTransform().Position().y, 7.0f, 1e-5f);
}

} // namespace
