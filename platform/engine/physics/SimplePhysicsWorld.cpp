/*
 * Moves bodies, finds overlapping colliders, pushes solid ones apart and reports contacts to the
 * behaviours on both sides. Step integrates first, then builds the current pairs and compares them
 * with `pairs_` from the step before to tell enter, stay and exit. Hooks run last, once `pairs_`
 * is up to date, because they may disable a collider and so re-enter through ColliderDisabled,
 * which edits that list. Contact normals point from b towards a throughout.
 */
#include "platform/engine/physics/SimplePhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Collision.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"

namespace {
bool IsMoving(const Rigidbody* body) {
    return body && !body->isKinematic;
}

// Zero stands for an immovable side: no body, or a kinematic one. A moving body without a positive
// mass counts as mass 1, so it can still be pushed out.
float InverseMass(const Rigidbody* body) {
    if (!IsMoving(body))
        return 0;
    return body->mass > 0 ? 1.0f / body->mass : 1.0f;
}

// Relies on the y and z flags being the two bits after `xBit`, which lets one function serve both
// the position and the rotation flags.
Vector3 Freeze(Vector3 v, int constraints, int xBit) {
    if (constraints & xBit)
        v.x = 0;
    if (constraints & (xBit << 1))
        v.y = 0;
    if (constraints & (xBit << 2))
        v.z = 0;
    return v;
}

Vector3 VelocityOf(const Collider& c) {
    const Rigidbody* body = c.attachedRigidbody();
    return body ? body->velocity : Vector3::Zero();
}
} // namespace

SimplePhysicsWorld::~SimplePhysicsWorld() {
    // Unregisters only itself; a world installed in its place stays.
    if (Engine::Exists() && Engine::Current().Physics() == this)
        Engine::Current().SetPhysics(nullptr);
}

void SimplePhysicsWorld::Integrate(Scene& scene, float dt) {
    const Vector3 gravity = Physics::Gravity();
    for (Rigidbody* body : scene.FindObjectsOfType<Rigidbody>()) {
        if (!body->IsAlive())
            continue;
        Transform& t = body->GetTransform();
        // The exchange empties the request as it is read, so a move is applied once. This comes
        // before the kinematic test because both kinds of body obey it.
        if (body->movePosition_)
            t.SetPosition(*std::exchange(body->movePosition_, std::nullopt));
        if (body->moveRotation_)
            t.SetRotation(*std::exchange(body->moveRotation_, std::nullopt));
        if (!body->isKinematic) {
            Vector3 v = body->velocity;
            Vector3 w = body->angularVelocity;
            for (int mode = 0; mode < 4; ++mode) {
                v += Rigidbody::VelocityChange(body->force_[mode], static_cast<ForceMode>(mode), body->mass,
                                               dt);
                w += Rigidbody::VelocityChange(body->torque_[mode], static_cast<ForceMode>(mode), body->mass,
                                               dt);
            }
            if (body->useGravity)
                v += gravity * dt;
            // Drag 2 at dt 0.02 keeps 0.96 of the velocity. Without the clamp, drag * dt above 1
            // would reverse the motion.
            v *= Mathf::Clamp01(1.0f - body->drag * dt);
            w *= Mathf::Clamp01(1.0f - body->angularDrag * dt);
            // Freezing comes after forces, gravity and drag, so that none of them can leave speed
            // on a frozen axis.
            v = Freeze(v, body->constraints, RigidbodyConstraints::FreezePositionX);
            w = Freeze(w, body->constraints, RigidbodyConstraints::FreezeRotationX);
            body->velocity = v;
            body->angularVelocity = w;
            t.SetPosition(t.Position() + v * dt);
            const float speed = w.Magnitude();
            // A zero `w` has no axis to divide out. The new turn is multiplied on the left because
            // `w` is about world axes: 90 degrees per second at dt 0.02 turns by 1.8 degrees.
            if (speed > 0)
                t.SetRotation(Quaternion::AngleAxis(speed * dt, w / speed) * t.Rotation());
        }
        // Kinematic bodies are cleared too; otherwise their forces would pile up and all act once
        // they stop being kinematic.
        std::fill(std::begin(body->force_), std::end(body->force_), Vector3::Zero());
        std::fill(std::begin(body->torque_), std::end(body->torque_), Vector3::Zero());
    }
}

// Tries the most exact test first: two spheres, then a sphere against the other shape's nearest
// point, then the world boxes. Shapes that merely touch give no contact.
std::optional<SimplePhysicsWorld::Contact> SimplePhysicsWorld::Overlap(const Collider& a, const Collider& b) {
    const std::optional<Sphere> sa = a.WorldSphere();
    const std::optional<Sphere> sb = b.WorldSphere();
    if (sa && sb) {
        const Vector3 offset = sa->center - sb->center;
        const float distance = offset.Magnitude();
        if (distance >= sa->radius + sb->radius)
            return std::nullopt;
        // Coinciding centres give no direction, so up is chosen. Two spheres of radius 1 with
        // centres 1.5 apart have depth 0.5.
        const Vector3 normal = distance > 1e-6f ? offset / distance : Vector3::Up();
        return Contact{sb->center + normal * sb->radius, normal, sa->radius + sb->radius - distance};
    }
    // A sphere against another shape: its centre against the shape's nearest point.
    if (sa || sb) {
        const Sphere& s = sa ? *sa : *sb;
        const Collider& other = sa ? b : a;
        const Vector3 nearest = other.ClosestPoint(s.center);
        const Vector3 offset = s.center - nearest;
        const float distance = offset.Magnitude();
        if (distance >= s.radius)
            return std::nullopt;
        if (distance > 1e-6f) {
            const Vector3 outOfOther = offset / distance;
            // `outOfOther` points towards the sphere, so it is turned round when the sphere is b.
            return Contact{nearest, sa ? outOfOther : -outOfOther, s.radius - distance};
        }
        // The centre is inside: fall through to the boxes for a way out.
    }
    const Bounds ba = a.Bounds();
    const Bounds bb = b.Bounds();
    const Vector3 lo = Vector3::Max(ba.min(), bb.min());
    const Vector3 hi = Vector3::Min(ba.max(), bb.max());
    const Vector3 depth = hi - lo;
    if (depth.x <= 0 || depth.y <= 0 || depth.z <= 0)
        return std::nullopt;
    Contact c;
    c.point = (lo + hi) * 0.5f;
    // The axis with the least overlap is the shortest way out: depths (0.2, 1, 1) separate along x
    // by 0.2. The centres decide which way a goes, and ties prefer x, then y.
    if (depth.x <= depth.y && depth.x <= depth.z) {
        c.normal = {ba.center.x >= bb.center.x ? 1.0f : -1.0f, 0, 0};
        c.depth = depth.x;
    } else if (depth.y <= depth.z) {
        c.normal = {0, ba.center.y >= bb.center.y ? 1.0f : -1.0f, 0};
        c.depth = depth.y;
    } else {
        c.normal = {0, 0, ba.center.z >= bb.center.z ? 1.0f : -1.0f};
        c.depth = depth.z;
    }
    return c;
}

void SimplePhysicsWorld::Resolve(Rigidbody* bodyA, Rigidbody* bodyB, const Contact& contact) {
    const float inverseA = InverseMass(bodyA);
    const float inverseB = InverseMass(bodyB);
    const float total = inverseA + inverseB;
    // With both sides immovable there is nothing to share, and the divisions below would be by
    // zero. Step still records the contact.
    if (total == 0)
        return;
    // The lighter body moves further: masses 1 and 3 at depth 0.4 give a total of 4/3, so a moves
    // 0.3 and b 0.1.
    const Vector3 push = contact.normal * (contact.depth / total);
    if (inverseA > 0)
        bodyA->GetTransform().SetPosition(bodyA->GetTransform().Position() + push * inverseA);
    if (inverseB > 0)
        bodyB->GetTransform().SetPosition(bodyB->GetTransform().Position() - push * inverseB);
    // Inelastic: remove the closing speed along the normal, shared by mass.
    const Vector3 va = bodyA ? bodyA->velocity : Vector3::Zero();
    const Vector3 vb = bodyB ? bodyB->velocity : Vector3::Zero();
    // The normal points towards a, so a negative value means approaching. Sides already separating
    // keep their velocities.
    const float closing = Vector3::Dot(va - vb, contact.normal);
    if (closing >= 0)
        return;
    // A body of mass 1 falling at 4 onto a static floor gets an impulse of 4 upwards and ends with
    // no vertical speed.
    const Vector3 impulse = contact.normal * (-closing / total);
    if (inverseA > 0)
        bodyA->velocity += impulse * inverseA;
    if (inverseB > 0)
        bodyB->velocity -= impulse * inverseB;
}

void SimplePhysicsWorld::Step(Scene& scene, float dt) {
    Integrate(scene, dt);

    std::vector<Collider*> colliders;
    for (Collider* c : scene.FindObjectsOfType<Collider>()) {
        if (c->IsActiveAndEnabled() && c->Object().IsAlive())
            colliders.push_back(c);
    }
    std::vector<Pair> current;
    for (size_t i = 0; i < colliders.size(); ++i) {
        // Starting at i + 1 visits each pair once, with a before b in scene order. Later matching
        // compares a with a and b with b, so it depends on that order.
        for (size_t j = i + 1; j < colliders.size(); ++j) {
            Collider& a = *colliders[i];
            Collider& b = *colliders[j];
            if (&a.Object() == &b.Object())
                continue;
            Rigidbody* bodyA = a.attachedRigidbody();
            Rigidbody* bodyB = b.attachedRigidbody();
            if (bodyA && bodyA == bodyB)
                continue; // parts of one body
            Kind kind = Kind::Collision;
            // Triggers are sorted out before the static test, so two shapes without bodies can
            // still report a trigger contact.
            if (a.isTrigger || b.isTrigger) {
                kind = Kind::Trigger;
            } else if (!bodyA && !bodyB) {
                continue; // two static shapes never collide
            }
            std::optional<Contact> contact = Overlap(a, b);
            if (!contact)
                continue;
            // Must be read before Resolve, which removes the closing speed that the collision
            // hooks are to see. Resolve also moves the bodies at once, so later pairs are tested
            // at the new positions.
            const Vector3 relative = VelocityOf(b) - VelocityOf(a);
            if (kind == Kind::Collision)
                Resolve(bodyA, bodyB, *contact);
            current.push_back({Ref<Collider>(&a), Ref<Collider>(&b), kind, *contact, relative});
        }
    }

    std::vector<Event> events;
    // The kind is part of a pair's identity: changing `isTrigger` during a contact ends one kind
    // and enters the other. Exits are queued ahead of enters and stays, and a pair with a collider
    // that is gone is dropped.
    for (const Pair& old : pairs_) {
        const bool still = std::any_of(current.begin(), current.end(), [&](const Pair& p) {
            return p.a == old.a && p.b == old.b && p.kind == old.kind;
        });
        if (!still && old.a && old.b)
            events.push_back({Phase::Exit, old});
    }
    // Find must still search the previous step's pairs here; if `pairs_` were replaced first, each
    // contact would look like a stay.
    for (const Pair& now : current) {
        events.push_back({Find(now.a.Get(), now.b.Get(), now.kind) ? Phase::Stay : Phase::Enter, now});
    }
    pairs_ = std::move(current);
    for (const Event& e : events)
        Deliver(e);
}

const SimplePhysicsWorld::Pair* SimplePhysicsWorld::Find(const Collider* a, const Collider* b,
                                                         Kind kind) const {
    for (const Pair& p : pairs_) {
        if (p.a.Get() == a && p.b.Get() == b && p.kind == kind)
            return &p;
    }
    return nullptr;
}

void SimplePhysicsWorld::Deliver(const Event& e) {
    // A hook may end this contact (disabling or deactivating a collider); the
    // exit has then been reported, and nothing more of this event is.
    for (bool toA : {true, false}) {
        // Exit pairs have already left `pairs_`, so only their references can be checked. The test
        // is repeated for the second side because the first side's hooks may have changed things.
        const bool valid = e.phase == Phase::Exit
                               ? e.pair.a && e.pair.b
                               : Find(e.pair.a.Get(), e.pair.b.Get(), e.pair.kind) != nullptr;
        if (!valid)
            return;
        DeliverTo(e.phase, e.pair, toA);
    }
}

void SimplePhysicsWorld::DeliverTo(Phase phase, const Pair& pair, bool toA) {
    Collider& self = toA ? *pair.a : *pair.b;
    Collider& other = toA ? *pair.b : *pair.a;
    SceneObject& object = self.Object();
    if (!object.IsAlive() || !object.ActiveInHierarchy())
        return;

    Collision collision;
    if (pair.kind == Kind::Collision) {
        collision.collider = &other;
        collision.rigidbody = other.attachedRigidbody();
        collision.gameObject = &other.Object();
        collision.transform = &other.GetTransform();
        // The stored velocity is b's minus a's, which is already the other side's relative to a;
        // for b both it and the normal are reversed.
        collision.relativeVelocity = toA ? pair.relativeVelocity : -pair.relativeVelocity;
        if (phase != Phase::Exit) {
            const Vector3 normal = toA ? pair.contact.normal : -pair.contact.normal;
            collision.contacts.push_back({pair.contact.point, normal, &self, &other, -pair.contact.depth});
        }
    }
    // Index loop: a hook may add components.
    for (size_t i = 0; i < object.Components().size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(object.Components()[i].get());
        // Tested when each behaviour's turn comes, so one disabled by an earlier hook is not
        // called.
        if (!b || !b->IsActiveAndEnabled())
            continue;
        if (pair.kind == Kind::Trigger) {
            if (phase == Phase::Enter)
                b->OnTriggerEnter(other);
            if (phase == Phase::Stay)
                b->OnTriggerStay(other);
            if (phase == Phase::Exit)
                b->OnTriggerExit(other);
        } else {
            if (phase == Phase::Enter)
                b->OnCollisionEnter(collision);
            if (phase == Phase::Stay)
                b->OnCollisionStay(collision);
            if (phase == Phase::Exit)
                b->OnCollisionExit(collision);
        }
    }
}

void SimplePhysicsWorld::ColliderDisabled(Collider& collider) {
    std::vector<Pair> ended;
    // The pairs leave the list before any hook runs, so a hook that disables the other collider
    // cannot report the same exit twice, and a Deliver in progress finds the contact gone. `ended`
    // is a separate copy, so such nested calls do not disturb the loop below.
    std::erase_if(pairs_, [&](const Pair& p) {
        const bool involved = p.a.Get() == &collider || p.b.Get() == &collider;
        if (involved)
            ended.push_back(p);
        return involved;
    });
    // A scene going away as a whole reports nothing: every side goes with it.
    if (collider.Object().GetScene().TearingDown())
        return;
    for (const Pair& p : ended) {
        if (!p.a || !p.b)
            continue;
        DeliverTo(Phase::Exit, p, true);
        // The first side's hooks may have destroyed either collider, so both references are tested
        // again.
        if (p.a && p.b)
            DeliverTo(Phase::Exit, p, false);
    }
}
