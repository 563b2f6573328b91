/*
 * Keeps a Bullet dynamics world as a mirror of a Scene, steps it, and turns its contacts into
 * trigger and collision hooks on behaviours. Step runs in a fixed order: Sync copies the scene in,
 * Drive sets velocities, Bullet advances, ReadBack writes placements out, and Contacts is compared
 * with the pairs of the previous step to find Enter, Stay and Exit. Ray casts go through Cast,
 * which syncs first if a change counter has moved. Collider entries own the shapes and a body's
 * compound only points to them, so a body whose part is rebuilt or removed must be rebuilt or
 * dropped too.
 */
#include "platform/physics/BulletPhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/engine/SceneObject.h"
#include "platform/engine/components/MeshFilter.h"
#include "platform/engine/components/SkinnedMeshRenderer.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/math/Ray.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Collision.h"
#include "platform/engine/physics/LayerMask.h"
#include "platform/engine/physics/MeshCollider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/RaycastHit.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"

namespace {

// Bullet needs an end point; an unlimited ray reaches this far (world units).
constexpr float kRayReach = 10000;
// Shapes thinner than this are widened to it, so Bullet keeps a volume.
constexpr float kMinExtent = 1e-3f;
// Bullet object user index: what the user pointer points at.
constexpr int kColliderObject = 1;
constexpr int kBodyObject = 2;

btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
float MaxComponent(Vector3 v) {
    return std::max({v.x, v.y, v.z});
}

// A mesh set on the collider itself wins, then the one of its MeshFilter, then that of the skinned
// renderer. The pointer is borrowed, and null when none of them has a mesh; BuildMeshShape then
// falls back to a box.
const Mesh* MeshOf(const MeshCollider& c) {
    if (c.sharedMesh)
        return c.sharedMesh.get();
    if (const MeshFilter* filter = c.GetComponent<MeshFilter>(); filter && filter->sharedMesh)
        return filter->sharedMesh.get();
    if (const SkinnedMeshRenderer* skinned = c.GetComponent<SkinnedMeshRenderer>();
        skinned && skinned->sharedMesh)
        return skinned->sharedMesh.get();
    return nullptr;
}

// What a collider's Bullet shape is made from: a change rebuilds the shape.
struct ShapeKey {
    int kind = 0; // 1 box, 2 sphere, 3 capsule, 4 mesh
    Vector3 center;
    Vector3 size;
    float radius = 0;
    float height = 0;
    int direction = 0;
    // Part of the key because shapes are built at their final size: a rescaled object needs a new
    // shape, a moved or turned one only a new frame.
    Vector3 scale;
    const Mesh* mesh = nullptr;
    // Compared along with the address, so a mesh that gains or loses vertices in place also gets a
    // new shape.
    size_t meshVertices = 0;
    bool convex = false; // a mesh on a body becomes its convex hull

    bool operator==(const ShapeKey&) const = default;
};

// Fills in only the fields that matter for the collider's kind, so the unused ones do not make two
// keys differ. A type that matches no cast keeps kind 0, which BuildShape treats like a mesh
// collider without a mesh.
ShapeKey KeyOf(const Collider& c, bool onBody) {
    ShapeKey k;
    k.scale = c.GetTransform().LossyScale();
    if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        k.kind = 1;
        k.center = box->center;
        k.size = box->size;
    } else if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
        k.kind = 2;
        k.center = sphere->center;
        k.radius = sphere->radius;
    } else if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
        k.kind = 3;
        k.center = capsule->center;
        k.radius = capsule->radius;
        k.height = capsule->height;
        k.direction = capsule->direction;
    } else if (auto* meshCollider = dynamic_cast<const MeshCollider*>(&c)) {
        k.kind = 4;
        k.mesh = MeshOf(*meshCollider);
        k.meshVertices = k.mesh ? k.mesh->positions.size() : 0;
        k.convex = onBody;
    }
    return k;
}

// The collider's frame in the world: its object's rotation, at its centre.
btTransform FrameOf(const Collider& c, const ShapeKey& key) {
    const Transform& t = c.GetTransform();
    // Mesh vertices are already relative to the object's position, so a mesh has no centre to add.
    // The frame carries no scale because the shape already has it.
    const Vector3 origin = key.kind == 4 ? t.Position() : t.TransformPoint(key.center);
    return btTransform(ToBt(t.Rotation()), ToBt(origin));
}

// Compares exactly, without a tolerance. Both rotations are read from the matrix a btTransform
// stores, so q and -q, which are the same rotation, come out equal.
bool SameFrame(const btTransform& a, const btTransform& b) {
    return a.getOrigin() == b.getOrigin() && a.getRotation() == b.getRotation();
}

} // namespace

struct BulletPhysicsWorld::Impl {
    enum class Kind { Trigger, Collision };
    enum class Phase { Enter, Stay, Exit };
    struct Contact {
        Vector3 point;
        Vector3 normal; // from b towards a
        float depth = 0;
    };
    struct Pair {
        // Refs and not plain pointers, because a pair is kept until the next step and a hook may
        // destroy a collider in between; the event code tests them before use.
        Ref<Collider> a;
        Ref<Collider> b;
        Kind kind;
        Contact contact;
        Vector3 relativeVelocity; // b's velocity relative to a's
    };
    struct Event {
        Phase phase;
        Pair pair;
    };

    struct ColliderEntry {
        Ref<Collider> collider;
        // Serves only as a key into bodies and is not followed.
        const Rigidbody* body = nullptr; // the body whose compound holds the shape
        ShapeKey key;
        // Declared before shape, which reads its vertices from here, so that it is destroyed after
        // the shape.
        std::unique_ptr<btTriangleMesh> triangles;
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btCollisionObject> object; // when not part of a body
        btTransform frame = btTransform::getIdentity();
        int order = 0; // place in the scene at the last look
        bool seen = false;
        // Set when the current Sync replaced the shape. The body loop then rebuilds the compound,
        // which still points to the old one.
        bool rebuilt = false;
    };
    struct BodyEntry {
        Ref<Rigidbody> body;
        std::unique_ptr<btCompoundShape> compound;
        std::unique_ptr<btRigidBody> rigid;
        std::vector<Collider*> parts; // compound child i is parts[i]
        bool kinematic = false;
        float mass = 0;
        btTransform written = btTransform::getIdentity(); // the placement last set on either side
        bool seen = false;
    };

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // Declared after the four parts it is built from, and so destroyed before them. It does not
    // own the objects added to it.
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

    // Bullet's user pointers lead to the entries of this map and the next. That works because an
    // unordered_map keeps an element at its address when it rehashes.
    std::unordered_map<const Collider*, ColliderEntry> colliders;
    std::unordered_map<const Rigidbody*, BodyEntry> bodies;
    std::unordered_map<const Rigidbody*, Vector3> velocities; // at the start of the step
    // The contacts of the last step, less those of colliders disabled since. The next step
    // compares against them to choose between Enter, Stay and Exit.
    std::vector<Pair> pairs;
    const Scene* scene = nullptr;
    // Values of the three change counters when the scene was last mirrored; SyncForQuery skips the
    // work while they still match.
    std::uint64_t transformChanges = ~0ull;
    std::uint64_t colliderChanges = ~0ull;
    std::uint64_t destroys = ~0ull;

    Impl() {
        world.setForceUpdateAllAabbs(false); // static shapes update when they move
    }

    // The world holds raw pointers to the objects, so they are taken out before the maps free
    // them. Bodies go first, since their compounds refer to shapes that the collider entries own.
    ~Impl() {
        for (auto& [key, entry] : bodies)
            DropBody(entry);
        for (auto& [key, entry] : colliders)
            DropShape(entry);
    }

    // --- mirroring the scene ---

    void BuildShape(ColliderEntry& e, const Collider& c) {
        e.triangles.reset();
        const ShapeKey& k = e.key;
        // Sizes use the absolute scale, since an object mirrored with a scale of -1 still needs
        // positive extents.
        const Vector3 scale = Abs(k.scale);
        switch (k.kind) {
        case 1: {
            // Bullet takes half extents: a size of (2, 1, 0) at scale 1 gives (1, 0.5, 0.001),
            // with the flat side widened to kMinExtent.
            const Vector3 half =
                Vector3::Max(Vector3::Scale(Abs(k.size), scale) * 0.5f, Vector3::One() * kMinExtent);
            e.shape = std::make_unique<btBoxShape>(ToBt(half));
            break;
        }
        case 2:
            // A sphere stays round under uneven scale by taking the largest axis: radius 0.5 at
            // scale (1, 3, 2) becomes 1.5.
            e.shape = std::make_unique<btSphereShape>(std::max(k.radius * MaxComponent(scale), kMinExtent));
            break;
        case 3: {
            const int axis = std::clamp(k.direction, 0, 2);
            const float along = axis == 0 ? scale.x : axis == 1 ? scale.y : scale.z;
            const float across = axis == 0   ? std::max(scale.y, scale.z)
                                 : axis == 1 ? std::max(scale.x, scale.z)
                                             : std::max(scale.x, scale.y);
            const float radius = std::max(k.radius * across, kMinExtent);
            // Bullet's capsule height covers only the straight part between the caps, while the
            // collider's height includes the caps. With radius 0.5, height 2, direction 1 and
            // scale (1, 2, 3), along is 2 and across is 3, so the radius is 1.5 and the straight
            // part 4 - 3 = 1. A height below two radii gives 0, which leaves a sphere.
            const float straight = std::max(k.height * along - 2 * radius, 0.0f);
            if (axis == 0)
                e.shape = std::make_unique<btCapsuleShapeX>(radius, straight);
            else if (axis == 1)
                e.shape = std::make_unique<btCapsuleShape>(radius, straight);
            else
                e.shape = std::make_unique<btCapsuleShapeZ>(radius, straight);
            break;
        }
        default:
            BuildMeshShape(e, c);
            break;
        }
    }

    void BuildMeshShape(ColliderEntry& e, const Collider& c) {
        const ShapeKey& k = e.key;
        const Mesh* mesh = k.mesh;
        const bool hasTriangles = mesh && mesh->indices.size() >= 3 && !mesh->positions.empty();
        if (!hasTriangles) {
            // As the engine measures it: the mesh's bounds, else a unit box.
            const Bounds local = mesh ? mesh->bounds : Bounds{{}, Vector3::One() * 0.5f};
            const Vector3 half =
                Vector3::Max(Vector3::Scale(local.extents, Abs(k.scale)), Vector3::One() * kMinExtent);
            // A mesh's frame sits at the object's position, but its bounds may be centred
            // elsewhere, so the box becomes an offset child of a compound. FreeShape later deletes
            // the released box.
            auto compound = std::make_unique<btCompoundShape>();
            e.triangles.reset();
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            compound->addChildShape(
                btTransform(btQuaternion::getIdentity(), ToBt(Vector3::Scale(local.center, k.scale))),
                box.release());
            e.shape = std::move(compound);
            return;
        }
        (void)c;
        // Bullet's triangle mesh shape is meant for objects that do not move dynamically, so a
        // mesh on a body is given its hull. Passing false to addPoint puts off the bounds until
        // the single recalcLocalAabb after the last point.
        if (k.convex) {
            auto hull = std::make_unique<btConvexHullShape>();
            for (const Vector3& p : mesh->positions)
                hull->addPoint(ToBt(Vector3::Scale(p, k.scale)), false);
            hull->recalcLocalAabb();
            e.shape = std::move(hull);
            return;
        }
        e.triangles = std::make_unique<btTriangleMesh>(true, false);
        const size_t n = mesh->positions.size();
        // Takes whole triples only: of 7 indices the first 6 make two triangles and the last is
        // ignored.
        for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
            const uint32_t a = mesh->indices[i], b = mesh->indices[i + 1], d = mesh->indices[i + 2];
            // A triangle that names a vertex the mesh does not have is skipped, which avoids
            // reading past the end of positions.
            if (a >= n || b >= n || d >= n)
                continue;
            e.triangles->addTriangle(ToBt(Vector3::Scale(mesh->positions[a], k.scale)),
                                     ToBt(Vector3::Scale(mesh->positions[b], k.scale)),
                                     ToBt(Vector3::Scale(mesh->positions[d], k.scale)));
        }
        // Reached when every triangle was skipped. A tiny box stands in, so the collider still has
        // a shape and no tree is built over nothing.
        if (e.triangles->getNumTriangles() == 0) {
            e.triangles.reset();
            e.shape = std::make_unique<btBoxShape>(ToBt(Vector3::One() * kMinExtent));
            return;
        }
        // The shape goes on reading the triangles through this pointer, so e.triangles has to live
        // as long as the shape does.
        e.shape = std::make_unique<btBvhTriangleMeshShape>(e.triangles.get(), true);
    }

    static void FreeShape(btCollisionShape* shape) {
        // Mesh fallbacks are compounds that own their one box.
        if (auto* compound = dynamic_cast<btCompoundShape*>(shape)) {
            // A Bullet compound does not delete its children. The compound itself is left to the
            // unique_ptr that DropShape resets next. A body's compound must not come here, because
            // its children belong to collider entries.
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                delete compound->getChildShape(i);
        }
    }

    void RemoveObject(ColliderEntry& e) {
        if (!e.object)
            return;
        world.removeCollisionObject(e.object.get());
        e.object.reset();
    }

    // Frees in order of use: the object refers to the shape, and the shape to the triangles. A
    // body's compound that holds the shape is not touched here; Sync rebuilds it because of the
    // rebuilt flag, and ColliderDisabled drops the body itself.
    void DropShape(ColliderEntry& e) {
        RemoveObject(e);
        if (e.shape)
            FreeShape(e.shape.get());
        e.shape.reset();
        e.triangles.reset();
    }

    void AddObject(ColliderEntry& e, const Collider& c) {
        e.object = std::make_unique<btCollisionObject>();
        e.object->setCollisionShape(e.shape.get());
        e.object->setUserPointer(&e);
        e.object->setUserIndex(kColliderObject);
        e.frame = FrameOf(c, e.key);
        e.object->setWorldTransform(e.frame);
        int group = btBroadphaseProxy::StaticFilter;
        // Static shapes are filtered against each other, so the level's geometry costs no pair
        // tests among itself. A trigger accepts every group, static ones included, and its
        // no-response flag lets Bullet record the contact without pushing anything apart.
        int mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (c.isTrigger) {
            group = btBroadphaseProxy::SensorTrigger;
            mask = btBroadphaseProxy::AllFilter;
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        }
        e.object->setCollisionFlags(flags);
        // Keeps the object from going to sleep. Bullet skips a pair in which neither object is
        // active, so sleeping partners would yield no contact.
        e.object->setActivationState(DISABLE_DEACTIVATION);
        world.addCollisionObject(e.object.get(), group, mask);
    }

    // Leaves the part shapes alone, as the collider entries own them. The entry can be filled
    // again afterwards, which is why BuildBody starts with this call.
    void DropBody(BodyEntry& b) {
        if (b.rigid)
            world.removeRigidBody(b.rigid.get());
        b.rigid.reset();
        b.compound.reset();
        b.parts.clear();
    }

    void BuildBody(BodyEntry& b, Rigidbody& body, std::vector<Collider*> parts) {
        DropBody(b);
        const Transform& t = body.GetTransform();
        const btTransform bodyFrame(ToBt(t.Rotation()), ToBt(t.Position()));
        const btTransform toBody = bodyFrame.inverse();
        b.compound = std::make_unique<btCompoundShape>();
        for (Collider* part : parts) {
            ColliderEntry& e = colliders[part];
            // Child transforms are relative to the body: with the body at x = 5 and a part at x =
            // 7, neither of them turned, the child sits at x = 2.
            b.compound->addChildShape(toBody * FrameOf(*part, e.key), e.shape.get());
        }
        b.parts = std::move(parts);
        b.kinematic = body.isKinematic;
        // Stores the mass as the Rigidbody gives it, not the corrected value below. Sync compares
        // the two, and a mass of 0 stored as 1 would rebuild the body on each Sync.
        b.mass = body.mass;
        const float mass = b.kinematic ? 0.0f : (body.mass > 0 ? body.mass : 1.0f);
        btVector3 inertia(0, 0, 0);
        if (mass > 0 && b.compound->getNumChildShapes() > 0)
            b.compound->calculateLocalInertia(mass, inertia);
        // A unit cube's inertia is mass / 6 per axis, so mass 3 gives 0.5. Left at zero, Bullet
        // would take the inverse as zero too and the body could not be turned.
        if (mass > 0 && inertia.length2() < 1e-12f)
            inertia = btVector3(1, 1, 1) * (mass / 6); // no shape: turn like a unit cube
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.compound.get(), inertia);
        info.m_startWorldTransform = bodyFrame;
        info.m_friction = 0.5f;
        b.rigid = std::make_unique<btRigidBody>(info);
        b.rigid->setUserPointer(&b);
        b.rigid->setUserIndex(kBodyObject);
        b.rigid->setActivationState(DISABLE_DEACTIVATION);
        // Must be set before the body is added, or Bullet would give it the world's gravity. Drive
        // sets gravity for each body instead, following useGravity.
        b.rigid->setFlags(b.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        if (b.kinematic) {
            b.rigid->setCollisionFlags(b.rigid->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            // Kinematic bodies meet static shapes too (Bullet files them with the static ones).
            world.addRigidBody(b.rigid.get(), btBroadphaseProxy::KinematicFilter,
                               btBroadphaseProxy::AllFilter);
        } else {
            world.addRigidBody(b.rigid.get());
            // A rebuilt body carries on with the velocities kept on its Rigidbody, so a changed
            // collider does not stop it in flight. Angular velocity is in degrees per second there
            // and in radians in Bullet: 180 becomes about 3.14.
            b.rigid->setLinearVelocity(ToBt(body.velocity));
            b.rigid->setAngularVelocity(ToBt(body.angularVelocity * Mathf::Deg2Rad));
        }
        b.written = bodyFrame;
    }

    // Brings Bullet in line with the scene by mark and sweep. Colliders come first, because the
    // body loop needs their shapes and the lists of parts gathered here; entries that neither loop
    // marks as seen are removed at the end.
    void Sync(Scene& current) {
        if (&current != scene) {
            scene = &current;
            // Contacts of the scene mirrored before are forgotten, so they get no Exit.
            pairs.clear();
        }
        for (auto& [key, e] : colliders)
            e.seen = false;
        for (auto& [key, b] : bodies)
            b.seen = false;

        std::unordered_map<const Rigidbody*, std::vector<Collider*>> parts;
        int order = 0;
        for (Collider* c : current.FindObjectsOfType<Collider>()) {
            if (!c->IsActiveAndEnabled() || !c->Object().IsAlive())
                continue;
            // A trigger gets an object of its own even when it sits on a body, so it adds neither
            // shape nor inertia to the compound.
            Rigidbody* body = c->isTrigger ? nullptr : c->attachedRigidbody();
            if (body && !body->Object().ActiveInHierarchy())
                body = nullptr;
            ColliderEntry& e = colliders[c];
            // Entries are keyed by address, which a new collider can reuse once an old one is
            // gone. The Ref shows whether the entry was made for this collider; one just inserted
            // takes the same path.
            if (e.collider.Get() != c) {
                DropShape(e);
                e = ColliderEntry{};
                e.collider.Reset(c);
            }
            e.seen = true;
            e.order = order++;
            e.rebuilt = false;
            const ShapeKey key = KeyOf(*c, body != nullptr);
            if (!e.shape || !(key == e.key)) {
                DropShape(e);
                e.key = key;
                BuildShape(e, *c);
                e.rebuilt = true;
            }
            e.body = body;
            if (body) {
                // The shape goes into the body's compound, so an object of its own would put the
                // collider in the world twice.
                RemoveObject(e);
                parts[body].push_back(c);
                continue;
            }
            // True for a new collider, for one that has left its body, and for one whose rebuilt
            // shape lost its object in DropShape.
            if (!e.object) {
                AddObject(e, *c);
                continue;
            }
            const btTransform frame = FrameOf(*c, e.key);
            if (!SameFrame(frame, e.frame)) {
                e.frame = frame;
                e.object->setWorldTransform(frame);
                // Moves the object's bounds in the broadphase at once, so a ray cast before the
                // next step finds it at its new place.
                world.updateSingleAabb(e.object.get());
            }
        }

        for (Rigidbody* body : current.FindObjectsOfType<Rigidbody>()) {
            if (!body->IsAlive())
                continue;
            BodyEntry& b = bodies[body];
            if (b.body.Get() != body) {
                DropBody(b);
                b = BodyEntry{};
                b.body.Reset(body);
            }
            b.seen = true;
            std::vector<Collider*>& mine = parts[body];
            // The same colliders may be listed while one of them has a new shape. Comparing the
            // lists alone would keep a compound that points to a freed shape.
            const bool partsChanged =
                mine != b.parts ||
                std::any_of(mine.begin(), mine.end(), [&](Collider* c) { return colliders[c].rebuilt; });
            if (!b.rigid || partsChanged || b.kinematic != body->isKinematic || b.mass != body->mass) {
                BuildBody(b, *body, mine);
                continue;
            }
            // Parts that moved on the body (an animation, a script) move in the compound.
            const Transform& t = body->GetTransform();
            const btTransform bodyFrame(ToBt(t.Rotation()), ToBt(t.Position()));
            const btTransform toBody = bodyFrame.inverse();
            bool moved = false;
            for (int i = 0; i < static_cast<int>(b.parts.size()); ++i) {
                const btTransform local = toBody * FrameOf(*b.parts[i], colliders[b.parts[i]].key);
                if (!SameFrame(local, b.compound->getChildTransform(i))) {
                    // Passing false leaves the compound's bounds as they are, so that several
                    // moved parts cost one recalculation after the loop.
                    b.compound->updateChildTransform(i, local, false);
                    moved = true;
                }
            }
            if (moved)
                b.compound->recalculateLocalAabb();
            // A body placed by a script jumps there.
            if (!SameFrame(bodyFrame, b.written)) {
                // Both transforms are set so that Bullet sees no motion between them; for a
                // kinematic body it derives a velocity from their difference.
                b.rigid->setWorldTransform(bodyFrame);
                b.rigid->setInterpolationWorldTransform(bodyFrame);
                b.written = bodyFrame;
            }
        }

        // Bodies are swept before colliders, so no compound is left holding a shape that the
        // second loop frees.
        for (auto it = bodies.begin(); it != bodies.end();) {
            if (it->second.seen) {
                ++it;
                continue;
            }
            DropBody(it->second);
            it = bodies.erase(it);
        }
        for (auto it = colliders.begin(); it != colliders.end();) {
            if (it->second.seen) {
                ++it;
                continue;
            }
            DropShape(it->second);
            it = colliders.erase(it);
        }
        transformChanges = Transform::Changes();
        colliderChanges = Collider::Changes();
        destroys = current.DestroyRequests();
    }

    // Lets many rays share one Sync while the scene does not change. Step does not use this
    // shortcut and mirrors the scene each time.
    void SyncForQuery(Scene& current) {
        if (&current != scene || Transform::Changes() != transformChanges ||
            Collider::Changes() != colliderChanges || current.DestroyRequests() != destroys)
            Sync(current);
    }

    // --- stepping ---

    void Drive(float dt) {
        const Vector3 gravity = Physics::Gravity();
        velocities.clear();
        for (auto& [key, b] : bodies) {
            Rigidbody& body = *b.body;
            Transform& t = body.GetTransform();
            std::optional<Vector3> to = body.TakeMovePosition();
            std::optional<Quaternion> turn = body.TakeMoveRotation();
            if (to)
                t.SetPosition(*to);
            if (turn)
                t.SetRotation(*turn);
            if (to || turn) {
                // The frame is read back from the transform, the same way Sync computes it, so the
                // exact comparison there does not take this move for a script's.
                const btTransform frame(ToBt(t.Rotation()), ToBt(t.Position()));
                b.rigid->setWorldTransform(frame);
                b.rigid->setInterpolationWorldTransform(frame);
                b.written = frame;
            }
            // Taken before the kinematic test, so a kinematic body's changes are taken as well but
            // not applied.
            const Vector3 dv = body.TakeVelocityChange(dt);
            const Vector3 dw = body.TakeAngularVelocityChange(dt);
            if (b.kinematic) {
                velocities[&body] = Vector3::Zero();
                continue;
            }
            Vector3 v = body.velocity + dv;
            Vector3 w = body.angularVelocity + dw;
            // Drag removes a share of the speed: drag 2 with dt 0.02 leaves 96 percent. The clamp
            // makes a very large drag stop the body instead of reversing it.
            v *= Mathf::Clamp01(1.0f - body.drag * dt);
            w *= Mathf::Clamp01(1.0f - body.angularDrag * dt);
            const int c = body.constraints;
            const btVector3 linear((c & RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                                   (c & RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                                   (c & RigidbodyConstraints::FreezePositionZ) ? 0 : 1);
            const btVector3 angular((c & RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                                    (c & RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                                    (c & RigidbodyConstraints::FreezeRotationZ) ? 0 : 1);
            // Bullet's factors act on forces and impulses, not on a velocity that is already
            // there, so the frozen axes are also cleared here.
            v = Vector3::Scale(v, FromBt(linear));
            w = Vector3::Scale(w, FromBt(angular));
            b.rigid->setLinearFactor(linear);
            b.rigid->setAngularFactor(angular);
            // Drag has been applied above; Bullet's own damping would slow the body a second time.
            b.rigid->setDamping(0, 0);
            b.rigid->setGravity(body.useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
            b.rigid->setLinearVelocity(ToBt(v));
            b.rigid->setAngularVelocity(ToBt(w * Mathf::Deg2Rad));
            // Kept for relativeVelocity, because after the step the solver has already changed the
            // speed of impact. This step's gravity is included: falling at -5 with gravity -10 and
            // dt 0.02 is recorded as -5.2. A frozen axis gets none.
            velocities[&body] =
                v + (body.useGravity ? Vector3::Scale(gravity, FromBt(linear)) * dt : Vector3::Zero());
        }
    }

    void ReadBack() {
        for (auto& [key, b] : bodies) {
            // For a kinematic body the transform is the source and Bullet the copy, so there is
            // nothing to read back.
            if (b.kinematic)
                continue;
            Rigidbody& body = *b.body;
            const btTransform& frame = b.rigid->getWorldTransform();
            Transform& t = body.GetTransform();
            t.SetPosition(FromBt(frame.getOrigin()));
            t.SetRotation(FromBt(frame.getRotation()));
            // Taken from the transform and not from Bullet's frame: rounding in the transform
            // would otherwise make the next Sync see a move by a script.
            b.written = btTransform(ToBt(t.Rotation()), ToBt(t.Position()));
            body.velocity = FromBt(b.rigid->getLinearVelocity());
            body.angularVelocity = FromBt(b.rigid->getAngularVelocity()) * Mathf::Rad2Deg;
        }
    }

    // The collider behind a Bullet object; `part` is the compound child for a body.
    static Collider* ColliderOf(const btCollisionObject* object, int part) {
        // The user index tells which type the user pointer has, so it must be tested before the
        // cast.
        if (object->getUserIndex() == kColliderObject)
            return static_cast<ColliderEntry*>(object->getUserPointer())->collider.Get();
        const auto* b = static_cast<const BodyEntry*>(object->getUserPointer());
        if (b->parts.empty())
            return nullptr;
        // Bullet gives -1 when no child is named, and such an index falls back to the first part.
        return b->parts[part >= 0 && part < static_cast<int>(b->parts.size()) ? part : 0];
    }

    int OrderOf(const Collider* c) const {
        auto it = colliders.find(c);
        return it == colliders.end() ? 0 : it->second.order;
    }

    // A collider without a body, or whose body has no velocity recorded by Drive, counts as
    // standing still.
    Vector3 VelocityOf(const Collider& c) const {
        const Rigidbody* body = c.attachedRigidbody();
        auto it = body ? velocities.find(body) : velocities.end();
        return it == velocities.end() ? Vector3::Zero() : it->second;
    }

    std::vector<Pair> Contacts() {
        std::vector<Pair> found;
        for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
            const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
            const btManifoldPoint* deepest = nullptr;
            for (int i = 0; i < manifold->getNumContacts(); ++i) {
                const btManifoldPoint& p = manifold->getContactPoint(i);
                // Bullet also keeps points that are close but not yet touching, with a distance of
                // zero or more. Only overlap counts, and the most negative distance is the
                // deepest.
                if (p.getDistance() < 0 && (!deepest || p.getDistance() < deepest->getDistance()))
                    deepest = &p;
            }
            if (!deepest)
                continue;
            Collider* c0 = ColliderOf(manifold->getBody0(), deepest->m_index0);
            Collider* c1 = ColliderOf(manifold->getBody1(), deepest->m_index1);
            if (!c0 || !c1 || &c0->Object() == &c1->Object())
                continue;
            Rigidbody* body0 = c0->attachedRigidbody();
            Rigidbody* body1 = c1->attachedRigidbody();
            // Tested before the trigger case, so a trigger does not report the other colliders of
            // its own body.
            if (body0 && body0 == body1)
                continue; // parts of one body
            Kind kind = Kind::Collision;
            // One trigger is enough for a pair, even when neither side has a body.
            if (c0->isTrigger || c1->isTrigger)
                kind = Kind::Trigger;
            else if (!body0 && !body1)
                continue; // two static shapes never collide
            // Bullet's normal points from body 1 towards body 0.
            Contact contact{FromBt(deepest->getPositionWorldOnB()), FromBt(deepest->m_normalWorldOnB),
                            -deepest->getDistance()};
            Collider* a = c0;
            Collider* b = c1;
            // Which side Bullet calls body 0 can vary. Putting the collider that comes first in
            // the scene as a gives a pair the same identity in each step, and the normal is
            // flipped with the swap so that it still points from b towards a.
            if (OrderOf(c1) < OrderOf(c0)) {
                std::swap(a, b);
                contact.normal = -contact.normal;
            }
            // Two colliders can meet in several manifolds. They become one pair with the deepest
            // contact: of depths 0.01 and 0.03 the second is kept.
            auto same = std::find_if(found.begin(), found.end(), [&](const Pair& p) {
                return p.a.Get() == a && p.b.Get() == b && p.kind == kind;
            });
            if (same != found.end()) {
                if (contact.depth > same->contact.depth)
                    same->contact = contact;
                continue;
            }
            found.push_back(
                {Ref<Collider>(a), Ref<Collider>(b), kind, contact, VelocityOf(*b) - VelocityOf(*a)});
        }
        // Hooks then run in scene order and do not depend on how Bullet arranges its manifolds.
        std::sort(found.begin(), found.end(), [&](const Pair& x, const Pair& y) {
            return std::pair(OrderOf(x.a.Get()), OrderOf(x.b.Get())) <
                   std::pair(OrderOf(y.a.Get()), OrderOf(y.b.Get()));
        });
        return found;
    }

    void Step(Scene& current, float dt) {
        Sync(current);
        Drive(dt);
        // With no substeps allowed, Bullet advances once by exactly dt instead of in fixed slices.
        world.stepSimulation(dt, 0);
        ReadBack();
        // Takes the counter after ReadBack as already mirrored, so the placements it wrote do not
        // by themselves make the next ray cast sync.
        transformChanges = Transform::Changes();

        std::vector<Pair> now = Contacts();
        // All events are gathered before any is delivered, because a hook can change pairs. Exits
        // come first, then Enter and Stay.
        std::vector<Event> events;
        for (const Pair& old : pairs) {
            const bool still = std::any_of(now.begin(), now.end(), [&](const Pair& p) {
                return p.a == old.a && p.b == old.b && p.kind == old.kind;
            });
            if (!still && old.a && old.b)
                events.push_back({Phase::Exit, old});
        }
        // Find searches the pairs of the previous step here, so this loop has to run before pairs
        // is replaced.
        for (const Pair& p : now)
            events.push_back({Find(p.a.Get(), p.b.Get(), p.kind) ? Phase::Stay : Phase::Enter, p});
        // Replaced before delivery, so that Deliver and ColliderDisabled work on the contacts of
        // this step.
        pairs = std::move(now);
        for (const Event& e : events)
            Deliver(e);
    }

    // Expects a and b in the order Contacts gives them, the one earlier in the scene first. The
    // result points into pairs and holds only until that list changes.
    const Pair* Find(const Collider* a, const Collider* b, Kind kind) const {
        for (const Pair& p : pairs) {
            if (p.a.Get() == a && p.b.Get() == b && p.kind == kind)
                return &p;
        }
        return nullptr;
    }

    void Deliver(const Event& e) {
        // A hook may end this contact (disabling or deactivating a collider); the
        // exit has then been reported, and nothing more of this event is.
        for (bool toA : {true, false}) {
            // Checked again for each side, since the first side's hook may have run
            // ColliderDisabled, which removes the pair. An Exit is no longer in pairs, so for it
            // only the Refs can be tested.
            const bool valid = e.phase == Phase::Exit
                                   ? e.pair.a && e.pair.b
                                   : Find(e.pair.a.Get(), e.pair.b.Get(), e.pair.kind) != nullptr;
            if (!valid)
                return;
            DeliverTo(e.phase, e.pair, toA);
        }
    }

    static void DeliverTo(Phase phase, const Pair& pair, bool toA) {
        Collider& self = toA ? *pair.a : *pair.b;
        Collider& other = toA ? *pair.b : *pair.a;
        SceneObject& object = self.Object();
        // A deactivated object gets no call itself, while the other side of the pair is still
        // told.
        if (!object.IsAlive() || !object.ActiveInHierarchy())
            return;

        Collision collision;
        if (pair.kind == Kind::Collision) {
            collision.collider = &other;
            collision.rigidbody = other.attachedRigidbody();
            collision.gameObject = &other.Object();
            collision.transform = &other.GetTransform();
            // Pairs are stored as a sees them, so velocity and normal are negated for b. With a at
            // rest and b moving at (0, -3, 0), a is told (0, -3, 0) and b (0, 3, 0).
            collision.relativeVelocity = toA ? pair.relativeVelocity : -pair.relativeVelocity;
            if (phase != Phase::Exit) {
                const Vector3 normal = toA ? pair.contact.normal : -pair.contact.normal;
                // The last value is a separation, so an overlap of 0.02 is passed on as -0.02. An
                // Exit carries no contact points.
                collision.contacts.push_back(
                    {pair.contact.point, normal, &self, &other, -pair.contact.depth});
            }
        }
        // Index loop: a hook may add components.
        for (size_t i = 0; i < object.Components().size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(object.Components()[i].get());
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

    void ColliderDisabled(Collider& collider) {
        // Out of the world now, so that a ray cast in the same frame misses it.
        if (auto it = colliders.find(&collider); it != colliders.end()) {
            // The compound points to the shape about to be freed, so the whole body is dropped.
            // The next Sync builds it again from the parts that remain.
            if (it->second.body) {
                if (auto b = bodies.find(it->second.body); b != bodies.end()) {
                    DropBody(b->second);
                    bodies.erase(b);
                }
            }
            DropShape(it->second);
            colliders.erase(it);
        }
        // Ended pairs are copied out first and reported only after pairs is up to date, since a
        // hook may come back here and change the list.
        std::vector<Pair> ended;
        std::erase_if(pairs, [&](const Pair& p) {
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
            // The first hook may destroy either collider, so both Refs are tested again before the
            // other side is told.
            DeliverTo(Phase::Exit, p, true);
            if (p.a && p.b)
                DeliverTo(Phase::Exit, p, false);
        }
    }

    // --- ray casts ---

    // Collects the hits of one ray that pass the layer mask; with `nearestOnly`
    // Bullet shortens the ray to each accepted hit.
    struct RayCollector : btCollisionWorld::RayResultCallback {
        Ray ray;
        float length = 0;
        int layerMask = 0;
        bool nearestOnly = false;
        std::vector<RaycastHit> hits;

        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            // For a body this index is the child of its compound. For a triangle mesh it is a
            // triangle, which does no harm because ColliderOf ignores the part for a collider's
            // own object.
            const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
            Collider* c = ColliderOf(r.m_collisionObject, part);
            // Returning the fraction unchanged lets the ray pass through a collider that the mask
            // leaves out.
            if (!c || !LayerMask::Contains(layerMask, c->Object().Layer()))
                return m_closestHitFraction;
            btVector3 normal = r.m_hitNormalLocal;
            if (!normalInWorldSpace)
                normal = r.m_collisionObject->getWorldTransform().getBasis() * normal;
            // The fraction runs from 0 at the origin to 1 at the end point: 0.25 of a ray 40 long
            // is a distance of 10.
            const float distance = r.m_hitFraction * length;
            RaycastHit hit{c, ray.GetPoint(distance), FromBt(normal.normalized()), distance};
            m_collisionObject = r.m_collisionObject;
            if (nearestOnly) {
                // Bullet then looks only for nearer hits, so each new one replaces the last.
                // Without this the fraction stays at 1 and hits along the whole ray are collected.
                m_closestHitFraction = r.m_hitFraction;
                hits.assign(1, hit);
            } else {
                hits.push_back(hit);
            }
            return m_closestHitFraction;
        }
    };

    std::vector<RaycastHit> Cast(Scene& current, const Ray& ray, float maxDistance, int layerMask,
                                 bool nearestOnly) {
        SyncForQuery(current);
        RayCollector collector;
        collector.ray = ray;
        collector.length = std::min(maxDistance, kRayReach);
        collector.layerMask = layerMask;
        collector.nearestOnly = nearestOnly;
        // Written as a negation so that NaN is turned away together with zero and negative
        // lengths. An infinite distance has already become kRayReach.
        if (!(collector.length > 0))
            return {};
        const btVector3 from = ToBt(ray.origin);
        const btVector3 to = ToBt(ray.GetPoint(collector.length));
        world.rayTest(from, to, collector);
        // Bullet reports hits in the order it visits objects, not by distance. Hits at equal
        // distance keep that order.
        std::stable_sort(collector.hits.begin(), collector.hits.end(),
                         [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
        // A member of a local object is not moved by a plain return, so std::move saves copying
        // the list.
        return std::move(collector.hits);
    }
};

BulletPhysicsWorld::BulletPhysicsWorld() : impl_(std::make_unique<Impl>()) {}

BulletPhysicsWorld::~BulletPhysicsWorld() {
    // Unregisters only itself: if another physics world has been set since, it stays in place.
    if (Engine::Exists() && Engine::Current().Physics() == this)
        Engine::Current().SetPhysics(nullptr);
}

void BulletPhysicsWorld::Step(Scene& scene, float dt) {
    impl_->Step(scene, dt);
}

void BulletPhysicsWorld::ColliderDisabled(Collider& collider) {
    impl_->ColliderDisabled(collider);
}

std::vector<RaycastHit> BulletPhysicsWorld::RaycastAll(Scene& scene, const Ray& ray, float maxDistance,
                                                       int layerMask) {
    return impl_->Cast(scene, ray, maxDistance, layerMask, false);
}

bool BulletPhysicsWorld::Raycast(Scene& scene, const Ray& ray, float maxDistance, int layerMask,
                                 RaycastHit& hit) {
    // When nothing is hit, the caller's hit keeps its earlier contents.
    std::vector<RaycastHit> hits = impl_->Cast(scene, ray, maxDistance, layerMask, true);
    if (hits.empty())
        return false;
    hit = hits.front();
    return true;
}

// Counts touching pairs of both kinds, triggers and collisions, and not contact points.
size_t BulletPhysicsWorld::ContactCount() const {
    return impl_->pairs.size();
}

// A body counts as one object however many colliders it has, while a trigger on it counts
// separately.
size_t BulletPhysicsWorld::ObjectCount() const {
    return static_cast<size_t>(impl_->world.getNumCollisionObjects());
}
