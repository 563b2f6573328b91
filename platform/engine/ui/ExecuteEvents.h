#pragma once

#include <utility>
#include <vector>

#include "platform/engine/SceneObject.h"

// Finding and calling event handlers on objects. Behaviours that route events
// themselves (a nested scroll view handing drags to its parents) use it too.
class ExecuteEvents {
  public:
    // The live, active and enabled components of `object` implementing H.
    template <class H> static std::vector<std::pair<Component*, H*>> HandlersOn(const SceneObject& object) {
        std::vector<std::pair<Component*, H*>> found;
        for (auto& c : object.Components()) {
            auto* handler = dynamic_cast<H*>(c.get());
            if (!handler || !Receives(*c))
                continue;
            found.emplace_back(c.get(), handler);
        }
        return found;
    }
    template <class H> static bool CanHandle(const SceneObject& object) {
        for (auto& c : object.Components()) {
            if (dynamic_cast<H*>(c.get()) && Receives(*c))
                return true;
        }
        return false;
    }
    // The first object from `object` up its parents that handles H.
    template <class H> static SceneObject* GetEventHandler(SceneObject* object) {
        for (SceneObject* o = object; o; o = o->Parent()) {
            if (CanHandle<H>(*o))
                return o;
        }
        return nullptr;
    }
    // Calls `call(handler)` on every handler on `object`; false when none.
    // A handler destroyed by an earlier one is skipped.
    template <class H, class F> static bool Execute(SceneObject* object, F&& call) {
        if (!object || !object->IsAlive())
            return false;
        auto handlers = HandlersOn<H>(*object);
        for (auto& [component, handler] : handlers) {
            if (Receives(*component))
                call(*handler);
        }
        return !handlers.empty();
    }
    // Execute on the first handling object up the parents; that object or null.
    template <class H, class F> static SceneObject* ExecuteHierarchy(SceneObject* object, F&& call) {
        SceneObject* target = GetEventHandler<H>(object);
        Execute<H>(target, std::forward<F>(call));
        return target;
    }

  private:
    static bool Receives(const Component& component) {
        if (!component.IsAlive())
            return false;
        auto* behaviour = dynamic_cast<const Behaviour*>(&component);
        return !behaviour || behaviour->IsActiveAndEnabled();
    }
};
