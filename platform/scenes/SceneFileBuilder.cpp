/*
 * Turns checked specs into live scene objects in two passes. Create builds the tree and records
 * each object with its components; Fill then writes fields, bindings and controllers into one
 * recorded object. Fill has to wait until Create has run for the whole file, because a field or
 * binding may name an object that comes later, and the resolver knows only what Create has added.
 */
#include "platform/scenes/SceneFileBuilder.h"

#include "platform/engine/Behaviour.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/components/Animator.h"
#include "platform/engine/registry/EventBinding.h"
#include "platform/engine/registry/Registry.h"
#include "platform/engine/ui/Canvas.h"

namespace scene_file {

SceneObject* Create(const ObjectSpec& spec, Scene& scene, SceneObject* parent, BuiltResolver& resolver,
                    std::vector<Made>& made) {
    SceneObject* object = scene.CreateObject(spec.name, parent);
    object->SetTag(spec.tag);
    object->SetLayer(spec.layer);
    object->SetActive(spec.active);
    Transform& t = object->GetTransform();
    t.SetLocalPosition(spec.position);
    t.SetLocalEulerAngles(spec.rotation);
    t.SetLocalScale(spec.scale);
    // When two objects share a path, the first one added keeps it. SpecResolver indexes in the
    // same parent-first order, so both stages resolve a duplicate path to the same object.
    resolver.Add(spec.path, object);
    Made entry{&spec, object, {}};
    for (const ComponentSpec& c : spec.components) {
        Component* component = c.type->addTo(*object);
        // Only a Behaviour has an enabled state here; for other components the spec's flag has no
        // effect.
        if (auto* behaviour = dynamic_cast<Behaviour*>(component))
            behaviour->SetEnabled(c.enabled);
        // Pushed in spec order without gaps, since Fill pairs component i with spec component i.
        entry.components.push_back(component);
    }
    // The parent is recorded before its children: A with children B and C gives A, B, C. The entry
    // points into the spec tree, which must stay in place until Fill is done.
    made.push_back(std::move(entry));
    for (const ObjectSpec& child : spec.children)
        Create(child, scene, object, resolver, made);
    return object;
}

bool Fill(const Made& m, const BuiltResolver& resolver, Problem& problem) {
    const Registry& registry = Registry::Global();
    for (size_t i = 0; i < m.components.size(); ++i) {
        const ComponentSpec& c = m.spec->components[i];
        for (const SceneFile::FieldSpec& f : c.fields) {
            if (std::string error = f.field->Set(*m.components[i], f.value, resolver); !error.empty()) {
                problem = {m.spec->path, "field '" + f.field->name + "': " + error};
                return false;
            }
        }
        for (const BindingSpec& b : c.bindings) {
            EventBinding binding{b.event, nullptr, b.operation, std::nullopt};
            if (SceneObject* target = resolver.Find(b.target)) {
                for (auto& tc : target->Components()) {
                    const TypeInfo* type = registry.FindFor(*tc);
                    // The first component of the named type is bound and later ones are passed
                    // over, the same choice Check makes.
                    if (type && type->name == b.component && !binding.target)
                        binding.target.Reset(tc.get());
                }
            }
            // A target that was not found leaves type and op null, which ends in the "binding
            // target changed" message below.
            const TypeInfo* type = binding.target ? registry.FindFor(*binding.target.Get()) : nullptr;
            const OperationInfo* op = type ? type->FindOperation(b.operation) : nullptr;
            std::string error = op ? "" : "binding target changed";
            if (op && b.arg) {
                OperationArg arg;
                error = op->readArg(*b.arg, resolver, arg);
                binding.arg = std::move(arg);
            }
            if (error.empty())
                error = BindEvent(*m.components[i], std::move(binding));
            if (!error.empty()) {
                problem = {m.spec->path, "binding '" + b.event + "': " + error};
                return false;
            }
        }
        if (c.animatorController) {
            if (auto* animator = dynamic_cast<Animator*>(m.components[i]))
                animator->SetController(c.animatorController);
        }
    }
    // A canvas is placed on the screen until its fields make it a world-space one; its placement
    // in the world is then the file's again.
    for (Component* component : m.components) {
        // This loop comes after the one above because IsScreenSpace depends on fields that were
        // just set.
        auto* canvas = dynamic_cast<Canvas*>(component);
        if (canvas && !canvas->IsScreenSpace()) {
            Transform& t = m.object->GetTransform();
            t.SetLocalPosition(m.spec->position);
            t.SetLocalEulerAngles(m.spec->rotation);
            t.SetLocalScale(m.spec->scale);
        }
    }
    return true;
}

} // namespace scene_file
