#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Ref.h"

class Behaviour;
class SceneObject;
class Transform;

// Anything attached to a scene object. Components are owned by their object and
// destroyed with it.
class Component {
public:
    Component();
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& Object() const { return *owner_; }
    Transform& GetTransform() const;
    // False once destroyed (also while its destruction waits for the end of the frame).
    bool IsAlive() const { return life_->alive && !destroyPending_; }
    const std::shared_ptr<LifeFlag>& Life() const { return life_; }

    // Defined in SceneObject.h: include it where these are called.
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

private:
    friend class SceneObject;
    friend class Scene;
    SceneObject* owner_ = nullptr;
    Behaviour* behaviour_ = nullptr; // this, when it is a Behaviour (found once, on attach)
    std::shared_ptr<LifeFlag> life_;
    bool destroyPending_ = false;
};
