/*
 * Reaches components through the registry by type, field and operation name, then checks the real
 * members to see that the change arrived. For a field the path is to find the type, find the field
 * in it and apply a value to a component. apply returns text, which the test expects to be empty
 * when the value was taken.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/components/AudioSource.h"
#include "platform/engine/components/Camera.h"
#include "platform/engine/components/ComponentRegistration.h"
#include "platform/engine/components/MeshRenderer.h"
#include "platform/engine/components/ParticleSystem.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/registry/Registry.h"

namespace {

TEST(ComponentRegistration, FieldsAndOperationsByName) {
    Registry& registry = Registry::Global();
    // Must come first: the lookups below use the types it adds.
    RegisterSceneComponentTypes(registry);
    Engine engine(std::make_unique<FixedStepClock>(0.02));
    SceneObject* o = engine.ActiveScene().CreateObject("part");
    const NoReferences none;

    auto* first = o->AddComponent<MeshRenderer>();
    auto* second = engine.ActiveScene().CreateObject("other")->AddComponent<MeshRenderer>();
    // Describes the type and not one object, so a single lookup serves both renderers.
    const FieldInfo* materials = registry.Find("MeshRenderer")->FindField("materials");
    const FieldValue glow = FieldValue::List({FieldValue::String("Glow")});
    EXPECT_EQ(materials->apply(first, glow, none), "");
    EXPECT_EQ(materials->apply(second, glow, none), "");
    ASSERT_NE(first->sharedMaterial(), nullptr);
    EXPECT_EQ(first->sharedMaterial(), second->sharedMaterial()); // one material for both
    EXPECT_EQ(first->sharedMaterial()->name, "Glow");

    auto* camera = o->AddComponent<Camera>();
    // Looks the type up from the component itself, with no name given.
    const TypeInfo* cameraType = registry.FindFor(*camera);
    ASSERT_NE(cameraType, nullptr);
    EXPECT_EQ(cameraType->name, "Camera");
    // The enum value is given by its name.
    EXPECT_EQ(cameraType->FindField("clearFlags")->apply(camera, FieldValue::String("SolidColor"), none), "");
    EXPECT_EQ(camera->clearFlags, CameraClearFlags::SolidColor);

    auto* box = o->AddComponent<BoxCollider>();
    EXPECT_EQ(registry.Find("BoxCollider")->FindField("isTrigger")->apply(box, FieldValue::Bool(true), none),
              "");
    EXPECT_TRUE(box->isTrigger);

    auto* ps = o->AddComponent<ParticleSystem>();
    const TypeInfo* psType = registry.Find("ParticleSystem");
    // A flat field name that reaches into the nested emission settings.
    EXPECT_EQ(psType->FindField("emissionEnabled")->apply(ps, FieldValue::Bool(false), none), "");
    EXPECT_FALSE(ps->emission.enabled);
    psType->FindOperation("Stop")->invoke(*ps, OperationArg{});
    EXPECT_FALSE(ps->isPlaying());

    auto* source = o->AddComponent<AudioSource>();
    EXPECT_EQ(registry.Find("AudioSource")->FindField("clip")->apply(source, FieldValue::String("tap"), none),
              "");
    ASSERT_NE(source->clip, nullptr);
    // The string became a clip of that name, without a clip being made here first.
    EXPECT_EQ(source->clip->name, "tap");

    // For these the test checks just that the type is registered; the name is printed so that a
    // failure tells which one is absent.
    for (const char* name : {"SphereCollider", "CapsuleCollider", "MeshCollider", "Rigidbody",
                             "CameraPhysicsRaycaster", "Light", "MeshFilter", "SkinnedMeshRenderer",
                             "SpriteRenderer", "LineRenderer", "TrailRenderer", "Animator", "Animation"}) {
        EXPECT_NE(registry.Find(name), nullptr) << name;
    }
    Material::ClearRegistered();
}

} // namespace
