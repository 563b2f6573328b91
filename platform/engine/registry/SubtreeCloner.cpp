#include "platform/engine/registry/SubtreeCloner.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/registry/EventBinding.h"
#include "platform/engine/registry/Registry.h"

namespace {

// Originals and copies in scene order, so that fields and bindings are applied
// in the same order as a scene file would.
struct CopyOrder {
    CloneMap map;
    std::vector<const SceneObject*> objects;
    std::vector<std::pair<const Component*, Component*>> components;
};

SceneObject* CopyObjects(const SceneObject& original, Scene& scene, SceneObject* parent, CopyOrder& order) {
    SceneObject* copy = scene.CreateObject(original.Name(), parent);
    order.map.objects[&original] = copy;
    order.objects.push_back(&original);
    copy->SetTag(original.Tag());
    copy->SetLayer(original.Layer());
    copy->SetActive(original.ActiveSelf());
    const Transform& from = original.GetTransform();
    Transform& to = copy->GetTransform();
    to.SetLocalPosition(from.LocalPosition());
    to.SetLocalRotation(from.LocalRotation());
    to.SetLocalScale(from.LocalScale());
    const Registry& registry = Registry::Global();
    for (auto& component : original.Components()) {
        if (!component->IsAlive())
            continue;
        const TypeInfo* type = registry.FindFor(*component);
        if (!type)
            continue;
        Component* added = type->addTo(*copy);
        if (auto* behaviour = dynamic_cast<Behaviour*>(added)) {
            behaviour->SetEnabled(static_cast<const Behaviour&>(*component).Enabled());
        }
        order.map.components[component.get()] = added;
        order.components.emplace_back(component.get(), added);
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
        auto copied = source ? map.components.find(source) : map.components.end();
        if (copied == map.components.end())
            continue;
        EventBinding binding = entry.binding;
        binding.target.Reset(map.ComponentOf(binding.target.Get()));
        if (binding.arg) {
            if (auto* object = std::get_if<Ref<SceneObject>>(&*binding.arg))
                object->Reset(map.Object(object->Get()));
            if (auto* component = std::get_if<Ref<Component>>(&*binding.arg)) {
                component->Reset(map.ComponentOf(component->Get()));
            }
        }
        if (std::string error = BindEvent(*copied->second, std::move(binding)); !error.empty()) {
            Log::Error("Instantiate: " + source->Object().Path() + ": " + error);
        }
    }
}

} // namespace

SceneObject* CloneSubtree(const SceneObject& original, SceneObject* parent) {
    Scene& scene = parent ? parent->GetScene() : Engine::Current().ActiveScene();
    Scene::WakeSuspension hold(scene);
    CopyOrder order;
    SceneObject* copy = CopyObjects(original, scene, parent, order);
    const Registry& registry = Registry::Global();
    for (auto& [from, to] : order.components) {
        const TypeInfo* type = registry.FindFor(*from);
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
