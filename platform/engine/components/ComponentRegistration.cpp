#include "platform/engine/components/ComponentRegistration.h"

#include "platform/engine/components/Animation.h"
#include "platform/engine/components/AnimationBackend.h"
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

namespace {
template <class T> void ColliderFields(TypeBuilder<T>& b) {
    b.Field("isTrigger", &Collider::isTrigger);
}

// Materials by name, in slot order.
template <class T> void RendererFields(TypeBuilder<T>& b) {
    b.template Property<std::vector<std::string>>(
        "materials",
        [](const T& r) {
            std::vector<std::string> names;
            for (const auto& m : r.sharedMaterials)
                names.push_back(m ? m->name : std::string());
            return names;
        },
        [](T& r, std::vector<std::string> names) {
            r.sharedMaterials.clear();
            for (const std::string& name : names)
                r.sharedMaterials.push_back(Material::Named(name));
        });
}

template <class T> void MeshProperty(TypeBuilder<T>& b, const char* name, std::shared_ptr<Mesh> T::*member) {
    b.template Property<std::string>(
        name, [member](const T& t) { return t.*member ? (t.*member)->name : std::string(); },
        [member](T& t, std::string mesh) { t.*member = mesh.empty() ? nullptr : Mesh::Named(mesh); });
}

void RegisterPhysics(Registry& registry) {
    auto box = registry.Add<BoxCollider>("BoxCollider");
    ColliderFields(box);
    box.Field("center", &BoxCollider::center).Field("size", &BoxCollider::size);

    auto sphere = registry.Add<SphereCollider>("SphereCollider");
    ColliderFields(sphere);
    sphere.Field("center", &SphereCollider::center).Field("radius", &SphereCollider::radius);

    auto capsule = registry.Add<CapsuleCollider>("CapsuleCollider");
    ColliderFields(capsule);
    capsule.Field("center", &CapsuleCollider::center)
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);

    auto mesh = registry.Add<MeshCollider>("MeshCollider");
    ColliderFields(mesh);
    MeshProperty(mesh, "sharedMesh", &MeshCollider::sharedMesh);

    registry.Add<Rigidbody>("Rigidbody")
        .Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("velocity", &Rigidbody::velocity)
        .Field("angularVelocity", &Rigidbody::angularVelocity)
        .Field("constraints", &Rigidbody::constraints);

    registry.Add<CameraPhysicsRaycaster>("CameraPhysicsRaycaster");
}

void RegisterRendering(Registry& registry) {
    registry.Add<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("clearFlags", &Camera::clearFlags, {"Skybox", "SolidColor", "Depth", "Nothing"})
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask)
        .Property<Vector4>(
            "rect",
            [](const Camera& c) {
                return Vector4{c.rect.x, c.rect.y, c.rect.width, c.rect.height};
            },
            [](Camera& c, Vector4 v) {
                c.rect = {v.x, v.y, v.z, v.w};
            });

    registry.Add<Light>("Light")
        .Field("type", &Light::type, {"Directional", "Point"})
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range);

    auto filter = registry.Add<MeshFilter>("MeshFilter");
    MeshProperty(filter, "mesh", &MeshFilter::sharedMesh);

    auto meshRenderer = registry.Add<MeshRenderer>("MeshRenderer");
    RendererFields(meshRenderer);

    auto skinned = registry.Add<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    RendererFields(skinned);
    MeshProperty(skinned, "sharedMesh", &SkinnedMeshRenderer::sharedMesh);

    auto sprite = registry.Add<SpriteRenderer>("SpriteRenderer");
    RendererFields(sprite);
    sprite
        .Property<std::string>(
            "sprite", [](const SpriteRenderer& s) { return s.sprite ? s.sprite->name : std::string(); },
            [](SpriteRenderer& s, std::string name) {
                s.sprite = name.empty() ? nullptr : Sprite::Named(name);
            })
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY);

    auto line = registry.Add<LineRenderer>("LineRenderer");
    RendererFields(line);
    line.Field("positions", &LineRenderer::positions)
        .Field("widthMultiplier", &LineRenderer::widthMultiplier)
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("startColor", &LineRenderer::startColor)
        .Field("endColor", &LineRenderer::endColor)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("loop", &LineRenderer::loop);

    auto trail = registry.Add<TrailRenderer>("TrailRenderer");
    RendererFields(trail);
    trail.Field("time", &TrailRenderer::time)
        .Field("startWidth", &TrailRenderer::startWidth)
        .Field("endWidth", &TrailRenderer::endWidth)
        .Field("widthMultiplier", &TrailRenderer::widthMultiplier)
        .Field("startColor", &TrailRenderer::startColor)
        .Field("endColor", &TrailRenderer::endColor)
        .Field("emitting", &TrailRenderer::emitting)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .Operation("Clear", &TrailRenderer::Clear);

    registry.Add<ParticleSystem>("ParticleSystem")
        .Field("duration", &ParticleSystem::duration)
        .Field("loop", &ParticleSystem::loop)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("shapeAngle", &ParticleSystem::shapeAngle)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Property<bool>(
            "emissionEnabled", [](const ParticleSystem& p) { return p.emission.enabled; },
            [](ParticleSystem& p, bool on) { p.emission.enabled = on; })
        .Property<float>(
            "rateOverTime", [](const ParticleSystem& p) { return p.emission.rateOverTime; },
            [](ParticleSystem& p, float rate) { p.emission.rateOverTime = rate; })
        .Operation("Play", &ParticleSystem::Play)
        .Operation("Stop", &ParticleSystem::Stop)
        .Operation("Pause", &ParticleSystem::Pause)
        .Operation("Clear", &ParticleSystem::Clear);
}

void RegisterAudioAndAnimation(Registry& registry) {
    registry.Add<AudioSource>("AudioSource")
        .Property<std::string>(
            "clip", [](const AudioSource& s) { return s.clip ? s.clip->name : std::string(); },
            [](AudioSource& s, std::string name) {
                s.clip = name.empty() ? nullptr : AudioBackend::Current().LoadClip(name);
            })
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("mute", &AudioSource::mute)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Operation("Play", &AudioSource::Play)
        .Operation("PlayDelayed", &AudioSource::PlayDelayed)
        .Operation("Pause", &AudioSource::Pause)
        .Operation("UnPause", &AudioSource::UnPause)
        .Operation("Stop", &AudioSource::Stop);

    registry.Add<Animator>("Animator")
        .Property<std::string>(
            "controller",
            [](const Animator& a) {
                return a.runtimeAnimatorController() ? a.runtimeAnimatorController()->name : std::string();
            },
            [](Animator& a, std::string name) {
                a.SetController(name.empty() ? nullptr : AnimationBackend::Current().LoadController(name));
            })
        .Field("speed", &Animator::speed)
        // By the controller itself: one that a scene file declared has no name to load it by.
        .CopyWith([](const Animator& from, Animator& to) {
            to.SetController(from.runtimeAnimatorController());
            to.speed = from.speed;
        });

    registry.Add<Animation>("Animation")
        .Property<std::vector<std::string>>(
            "clips",
            [](const Animation& a) {
                std::vector<std::string> names;
                for (const AnimationClip& c : a.clips)
                    names.push_back(c.name);
                return names;
            },
            [](Animation& a, std::vector<std::string> names) {
                a.clips.clear();
                for (std::string& name : names) {
                    const float length = AnimationBackend::Current().ClipLength(a.Object(), name);
                    a.clips.push_back({std::move(name), length, false});
                }
            })
        .Field("clip", &Animation::clip)
        .Field("playAutomatically", &Animation::playAutomatically)
        .Operation("Stop", &Animation::Stop);
}
} // namespace

void RegisterSceneComponentTypes(Registry& registry) {
    RegisterPhysics(registry);
    RegisterRendering(registry);
    RegisterAudioAndAnimation(registry);
}
