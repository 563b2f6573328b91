/*
 * Hands the registry one component type after another, each under a string spelled like its class.
 * Nothing is kept here and no call uses another's result, so the outcome lies wholly in the
 * registry passed in. Which fields a type such as Light or LineRenderer offers is not decided here
 * but in that type's own static Describe, which fills a TypeBuilder.
 */
#include "platform/engine/components/ComponentRegistration.h"

#include "platform/engine/components/Animation.h"
#include "platform/engine/components/Animator.h"
#include "platform/engine/components/AudioBackend.h"
#include "platform/engine/components/AudioSource.h"
#include "platform/engine/components/Camera.h"
#include "platform/engine/components/Light.h"
#include "platform/engine/components/LineRenderer.h"
#include "platform/engine/components/MeshFilter.h"
#include "platform/engine/components/MeshRenderer.h"
#include "platform/engine/components/ParticleSystem.h"
#include "platform/engine/components/SkinnedMeshRenderer.h"
#include "platform/engine/components/SpriteRenderer.h"
#include "platform/engine/components/TrailRenderer.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CameraPhysicsRaycaster.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/MeshCollider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"
#include "platform/engine/registry/Registry.h"

void RegisterSceneComponentTypes(Registry& registry) {
    // The string is separate from the C++ type: renaming a class leaves its registered name as it
    // was, until the literal is changed too.
    registry.Describe<BoxCollider>("BoxCollider");
    registry.Describe<SphereCollider>("SphereCollider");
    registry.Describe<CapsuleCollider>("CapsuleCollider");
    registry.Describe<MeshCollider>("MeshCollider");
    registry.Describe<Rigidbody>("Rigidbody");
    registry.Describe<CameraPhysicsRaycaster>("CameraPhysicsRaycaster");
    registry.Describe<Camera>("Camera");
    registry.Describe<Light>("Light");
    registry.Describe<MeshFilter>("MeshFilter");
    // Renderer, the base of MeshRenderer and LineRenderer, has no line of its own: those two take
    // in its description through Include<Renderer>.
    registry.Describe<MeshRenderer>("MeshRenderer");
    registry.Describe<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    registry.Describe<SpriteRenderer>("SpriteRenderer");
    registry.Describe<LineRenderer>("LineRenderer");
    registry.Describe<TrailRenderer>("TrailRenderer");
    registry.Describe<ParticleSystem>("ParticleSystem");
    registry.Describe<AudioSource>("AudioSource");
    registry.Describe<Animator>("Animator");
    registry.Describe<Animation>("Animation");
}
