/*
 * Copies a subtree in passes: count it, create objects and components while recording each
 * original with its copy, then fill fields, then rebind events. The later passes need the finished
 * map, since a field or binding may name an object that comes later in the tree. Waking is held
 * back for the scene meanwhile, so no copy's Awake sees half-filled fields.
 */
#include "platform/engine/registry/SubtreeCloner.h"

#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/registry/EventBinding.h"
#include "platform/engine/registry/Registry.h"

namespace {

struct ComponentCopy {
    const Component* from;
    Component* to;
    const TypeInfo* type;
};

// Originals and copies in scene order, so that fields and bindings are applied
// in the same order as a scene file would.
struct CopyOrder {
    CloneMap map;
    std::vector<const SceneObject*> objects;
    std::vector<ComponentCopy> components;
    // The registry's entries for the few types a subtree holds, found by
    // their type_info alone: the registry's own lookup hashes type names.
    std::vector<std::pair<const std::type_info*, const TypeInfo*>> types;

    // A null result is cached too, so an unregistered type is looked up in the registry once per
    // clone. Comparing addresses is enough: a miss merely costs the full lookup.
    const TypeInfo* TypeOf(const Component& component) {
        const std::type_info* type = &typeid(component);
        for (auto& [known, info] : types) {
            if (known == type)
                return info;
        }
        const TypeInfo* info = Registry::Global().FindFor(component);
        types.emplace_back(type, info);
        return info;
    }
};

// Sizes the order's tables once, for every live object and component below.
void CountSubtree(const SceneObject& original, size_t& objects, size_t& components) {
    ++objects;
    // Counts dead and unregistered components as well, so the total is an upper bound for the
    // reserve, not the number copied.
    components += original.Components().size();
    for (auto& child : original.Children()) {
        if (child->IsAlive())
            CountSubtree(*child, objects, components);
    }
}

SceneObject* CopyObjects(const SceneObject& original, Scene& scene, SceneObject* parent, CopyOrder& order) {
    SceneObject* copy = scene.CreateObject(original.Name(), parent);
    order.map.Add(&original, copy);
    order.objects.push_back(&original);
    if (copy->Tag() != original.Tag())
        copy->SetTag(original.Tag());
    copy->SetLayer(original.Layer());
    copy->SetActive(original.ActiveSelf());
    const Transform& from = original.GetTransform();
    Transform& to = copy->GetTransform();
    to.SetLocalPosition(from.LocalPosition());
    to.SetLocalRotation(from.LocalRotation());
    to.SetLocalScale(from.LocalScale());
    for (auto& component : original.Components()) {
        if (!component->IsAlive())
            continue;
        const TypeInfo* type = order.TypeOf(*component);
        if (!type)
            continue;
        Component* added = type->addTo(*copy);
        // The entry was found by dynamic type, so both sides are the same class and the original
        // can be cast without a second check.
        if (auto* behaviour = ComponentCast<Behaviour>(added)) {
            behaviour->SetEnabled(static_cast<const Behaviour&>(*component).Enabled());
        }
        order.map.Add(component.get(), added);
        order.components.push_back({component.get(), added, type});
    }
    for (auto& child : original.Children()) {
        if (child->IsAlive())
            CopyObjects(*child, scene, copy, order);
    }
    return copy;
}

void CopyBindings(const EventBindings& bindings, const CloneMap& map) {
    for (const EventBindings::Entry& entry : bindings.Entries()) {
        Component* source = entry.source.Get();
        Component* copied = source ? map.CopyOf(source) : nullptr;
        // The source is gone, or it was not copied and there is nothing to bind on.
        if (!copied)
            continue;
        // Works on its own copy of the binding, so retargeting leaves the original's entry alone;
        // plain values in the argument carry over as they are.
        EventBinding binding = entry.binding;
        binding.target.Reset(map.ComponentOf(binding.target.Get()));
        if (binding.arg) {
            if (auto* object = std::get_if<Ref<SceneObject>>(&*binding.arg))
                object->Reset(map.Object(object->Get()));
            if (auto* component = std::get_if<Ref<Component>>(&*binding.arg)) {
                component->Reset(map.ComponentOf(component->Get()));
            }
        }
        // A failed binding is logged under the original's path and the rest still go through.
        if (std::string error = BindEvent(*copied, std::move(binding)); !error.empty()) {
            Log::Error("Instantiate: " + source->Object().Path() + ": " + error);
        }
    }
}

} // namespace

SceneObject* CloneSubtree(const SceneObject& original, SceneObject* parent) {
    Scene& scene = parent ? parent->GetScene() : Engine::Current().ActiveScene();
    // Declared before the order, so it is released last, on return, when fields and bindings are
    // in place.
    Scene::WakeSuspension hold(scene);
    CopyOrder order;
    size_t objects = 0;
    size_t components = 0;
    CountSubtree(original, objects, components);
    order.map.Reserve(objects, components);
    order.objects.reserve(objects);
    order.components.reserve(components);
    order.types.reserve(8);
    SceneObject* copy = CopyObjects(original, scene, parent, order);
    // Every pair is added before this point and every lookup comes after it.
    order.map.Seal();
    for (auto& [from, to, type] : order.components) {
        // copyAll receives no map, so a type that uses it gets no reference remapping from here.
        if (type->copyAll) {
            type->copyAll(*from, *to);
            continue;
        }
        for (const FieldInfo& field : type->fields)
            field.copy(*from, *to, order.map);
    }
    for (const SceneObject* from : order.objects) {
        if (const EventBindings* bindings = from->GetComponent<EventBindings>())
            CopyBindings(*bindings, order.map);
    }
    return copy;
}

void InstallSubtreeCloner(Engine& engine) {
    engine.SetCloner(CloneSubtree);
}
