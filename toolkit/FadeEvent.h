#pragma once

#include <functional>
#include <memory>
#include <vector>

// One process-wide event of a fade hub: an ordered list of handlers, each added under
// the listener that owns it so that the listener can take it away again.
class FadeEvent {
  public:
    using Handler = std::function<void()>;

    void Add(const void* listener, Handler handler);
    // Removes every handler of the listener; one that is not there is no error.
    void Remove(const void* listener);
    // Runs every handler in the order added. The list is taken before the first runs, so
    // a handler removed during the raise still runs in it and one added waits for the next.
    void Raise() const;
    size_t Count() const { return handlers_ ? handlers_->size() : 0; }

  private:
    struct Entry {
        const void* listener;
        Handler handler;
    };
    using List = std::vector<Entry>;
    // Replaced, never edited in place, so a raise in progress keeps its own list.
    std::shared_ptr<const List> handlers_;
};
