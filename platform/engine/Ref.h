#pragma once

#include <memory>
#include <utility>

// Shared by an object or component and every Ref to it; cleared when the
// target is destroyed so that a late access finds nothing instead of freed memory.
struct LifeFlag {
    bool alive = true;
};

// A weak reference to a scene object or component. Behaviour fields that point at
// other objects hold these: an object destroyed by a scene change or by Destroy()
// reads as null afterwards.
template <class T> class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U> Ref(const Ref<U>& other) : target_(other.target_), life_(other.life_) {}

    void Reset(T* target) {
        target_ = target;
        life_ = target ? target->Life() : nullptr;
    }
    T* Get() const { return life_ && life_->alive ? target_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

  private:
    template <class U> friend class Ref;
    T* target_ = nullptr;
    std::shared_ptr<LifeFlag> life_;
};

// Acts on the target when there is one: a field the scene left empty, or an
// object already destroyed, is passed over.
template <class T, class Act> void IfAlive(const Ref<T>& ref, Act&& act) {
    if (T* target = ref.Get())
        std::forward<Act>(act)(*target);
}
