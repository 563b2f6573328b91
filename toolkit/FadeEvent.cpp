/*
 * Handles changes by copying: adding or removing builds a new list and swaps the pointer, while a
 * raise walks the list it began with.
 */
#include "toolkit/FadeEvent.h"

#include <algorithm>

void FadeEvent::Add(const void* listener, Handler handler) {
    auto next = handlers_ ? std::make_shared<List>(*handlers_) : std::make_shared<List>();
    next->push_back({listener, std::move(handler)});
    handlers_ = std::move(next);
}

void FadeEvent::Remove(const void* listener) {
    if (!handlers_)
        return;
    auto next = std::make_shared<List>(*handlers_);
    std::erase_if(*next, [listener](const Entry& e) { return e.listener == listener; });
    handlers_ = std::move(next);
}

void FadeEvent::Raise() const {
    // This second owner keeps the list alive if a handler's Add or Remove replaces the member
    // mid-loop.
    std::shared_ptr<const List> current = handlers_;
    if (!current)
        return;
    for (const Entry& e : *current)
        e.handler();
}
