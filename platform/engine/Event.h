#pragma once

#include <functional>
#include <vector>

// A UI event (a button's click, a toggle's change). Bindings written in a scene
// file are persistent and run first; listeners added at run time come after
// and are the only ones RemoveAllListeners() takes away.
template <class... Args> class Event {
  public:
    using Listener = std::function<void(Args...)>;

    void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    void AddPersistent(Listener listener) { persistent_.push_back(std::move(listener)); }
    size_t ListenerCount() const { return listeners_.size() + persistent_.size(); }

    void Invoke(Args... args) const {
        // Copies: a listener may add or remove listeners while it runs.
        auto persistent = persistent_;
        auto listeners = listeners_;
        for (auto& l : persistent)
            l(args...);
        for (auto& l : listeners)
            l(args...);
    }

  private:
    std::vector<Listener> persistent_;
    std::vector<Listener> listeners_;
};
