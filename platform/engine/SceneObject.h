#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Transform.h"

class Scene;

// A node of the scene hierarchy: a name, a tag, an active flag, a transform, its
// components and its children. Objects are owned by their parent (or by the scene
// for roots) and are destroyed with it.
class SceneObject {
  public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    Scene& GetScene() const { return scene_; }
    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }
    SceneObject* Parent() const { return parent_; }
    const std::vector<std::unique_ptr<SceneObject>>& Children() const { return children_; }
    // The path of names from the scene root, separated by "/".
    std::string Path() const;

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Moves on whenever a child is parented here or away, reordered, activated
    // or deactivated, or gains a component, so that a layout can tell in one
    // comparison that its children are as it left them. (A child destroyed at
    // the end of the frame is not counted: its components see that themselves.)
    std::uint64_t ChildrenVersion() const { return childrenVersion_; }

    bool IsAlive() const { return life_->alive && !destroyPending_; }
    const std::shared_ptr<LifeFlag>& Life() const { return life_; }

    template <class T, class... Args> T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    template <class T> T* GetComponent() const {
        for (auto& c : components_) {
            if (T* t = ComponentCast<T>(c.get()); t && c->IsAlive())
                return t;
        }
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (auto& c : components_) {
            if (T* t = ComponentCast<T>(c.get()); t && c->IsAlive())
                found.push_back(t);
        }
        return found;
    }
    // Searches this object and its descendants, depth first in child order.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_)
            return nullptr;
        if (auto* t = GetComponent<T>())
            return t;
        for (auto& child : children_) {
            if (auto* t = child->GetComponentInChildren<T>(includeInactive))
                return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_)
            return;
        for (T* t : GetComponents<T>())
            out.push_back(t);
        for (auto& child : children_)
            child->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren<T>(out, includeInactive);
        return out;
    }
    // Searches this object and its ancestors.
    template <class T> T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_) {
            if (auto* t = o->GetComponent<T>())
                return t;
        }
        return nullptr;
    }
    // A descendant by name or "/"-separated path of names.
    SceneObject* Find(std::string_view path) const;

  private:
    friend class Scene;
    friend class Transform;
    void Attach(std::unique_ptr<Component> component);
    void SetParentInternal(SceneObject* parent);
    void RefreshActiveInHierarchy();

    Scene& scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    Transform transform_;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyPending_ = false;
    bool wakePending_ = false; // in the scene's wake queue
    std::uint64_t childrenVersion_ = 0;
    std::shared_ptr<LifeFlag> life_ = std::make_shared<LifeFlag>();
};

template <class T> T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const {
    return owner_->GetComponentInParent<T>();
}

// Shows or hides the object a field points at, when it points at one.
inline void SetActive(const Ref<SceneObject>& object, bool active) {
    IfAlive(object, [active](SceneObject& o) { o.SetActive(active); });
}
