/*
 * Maintains the object tree: activity flags, ownership of children and components, and lookup by
 * path. Changes to activity or parent first refresh the flags of the whole subtree and then let
 * the scene call the hooks, so a hook finds the flags below it already up to date.
 */
#include "platform/engine/SceneObject.h"

#include <algorithm>

#include "platform/engine/Scene.h"

SceneObject::SceneObject(Scene& scene, std::string name)
    : scene_(scene), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() {
    // The flag is shared, so its holders can still read it after the object is gone. Children are
    // cleared explicitly because members die in reverse order, which would take the components
    // first.
    life_->alive = false;
    children_.clear();
    components_.clear();
}

std::string SceneObject::Path() const {
    std::string path = name_;
    for (const SceneObject* o = parent_; o; o = o->parent_)
        path = o->name_ + "/" + path;
    return path;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active)
        return;
    activeSelf_ = active;
    if (parent_)
        ++parent_->childrenVersion_;
    const bool was = activeInHierarchy_;
    RefreshActiveInHierarchy();
    // Activating a child of an inactive parent changes only its own flag, so no hooks are due.
    if (was == activeInHierarchy_)
        return;
    if (activeInHierarchy_) {
        scene_.SyncSubtree(*this);
    } else {
        scene_.ObjectDeactivated(*this);
    }
}

void SceneObject::RefreshActiveInHierarchy() {
    activeInHierarchy_ = activeSelf_ && (parent_ ? parent_->activeInHierarchy_ : true);
    for (auto& child : children_)
        child->RefreshActiveInHierarchy();
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    // The owner must be set before the sync below, which may call Awake and OnEnable right away.
    component->owner_ = this;
    Component* raw = component.get();
    components_.push_back(std::move(component));
    if (parent_)
        ++parent_->childrenVersion_;
    raw->behaviour_ = ComponentCast<Behaviour>(raw);
    if (Behaviour* b = raw->behaviour_) {
        scene_.Register(*b);
        scene_.SyncBehaviour(*b);
    }
}

void SceneObject::SetParentInternal(SceneObject* parent) {
    if (parent == parent_)
        return;
    // Moving an object under its own descendant is ignored.
    for (SceneObject* p = parent; p; p = p->parent_) {
        if (p == this)
            return; // would make a cycle
    }
    // Counted before detaching, which clears parent_.
    if (parent_)
        ++parent_->childrenVersion_;
    std::unique_ptr<SceneObject> self = scene_.DetachFromParent(*this);
    const bool was = activeInHierarchy_;
    parent_ = parent;
    if (parent) {
        ++parent->childrenVersion_;
        parent->children_.push_back(std::move(self));
    } else {
        scene_.AttachRoot(std::move(self));
    }
    RefreshActiveInHierarchy();
    if (was == activeInHierarchy_)
        return;
    if (activeInHierarchy_) {
        scene_.SyncSubtree(*this);
    } else {
        scene_.ObjectDeactivated(*this);
    }
}

// Empty parts are skipped, so "a//b" equals "a/b" and an empty path gives this object. Each step
// takes the first living child of that name and does not go back to try a namesake.
SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty() && current) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (name.empty())
            continue;
        const SceneObject* next = nullptr;
        for (auto& child : current->children_) {
            if (child->name_ == name && child->IsAlive()) {
                next = child.get();
                break;
            }
        }
        current = next;
    }
    return const_cast<SceneObject*>(current);
}
