#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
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
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

  private:
    friend class SceneObject;
    friend class Scene;
    SceneObject* owner_ = nullptr;
    Behaviour* behaviour_ = nullptr; // this, when it is a Behaviour (found once, on attach)
    std::shared_ptr<LifeFlag> life_;
    bool destroyPending_ = false;
};

// dynamic_cast<T*>(component), with the answer for each dynamic type remembered:
// the UI asks objects for their components many times a frame, and a failed
// dynamic_cast walks the whole class tree comparing type names.
template <class T> T* ComponentCast(Component* component) {
    if constexpr (requires(Component * c) { static_cast<T*>(c); }) {
        struct Entry {
            const std::type_info* type;
            bool is;
        };
        // One memo per thread, so that threads building objects need no lock. Two
        // slots a hash, the newer answer first: type records sit close together in
        // memory, so two types an object holds may well share a hash.
        thread_local std::array<Entry, 64> memo{};
        const std::type_info* type = &typeid(*component);
        constexpr int kBits = sizeof(std::uintptr_t) * 8;
        constexpr auto kGolden = static_cast<std::uintptr_t>(0x9E3779B97F4A7C15ull);
        const std::size_t slot =
            ((reinterpret_cast<std::uintptr_t>(type) * kGolden) >> (kBits - 6)) & ~std::size_t{1};
        Entry& newer = memo[slot];
        Entry& older = memo[slot + 1];
        if (newer.type != type) {
            if (older.type == type) {
                std::swap(newer, older);
            } else {
                older = newer;
                newer = {type, dynamic_cast<T*>(component) != nullptr};
            }
        }
        return newer.is ? static_cast<T*>(component) : nullptr;
    } else {
        return dynamic_cast<T*>(component); // not a component class: a cross cast
    }
}
