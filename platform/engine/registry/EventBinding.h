#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/registry/OperationInfo.h"

// A UI event binding made by a scene file: when `event` of the source component
// fires, `operation` of `target` runs with `arg`, or, without one, with the
// event's own value when the operation takes that kind (a toggle's flag).
struct EventBinding {
    std::string event;
    Ref<Component> target;
    std::string operation;
    std::optional<OperationArg> arg;
};

// The bindings made for the components of one object, kept so that a copy of
// the object (Instantiate) gets the same bindings on its own components.
class EventBindings : public Component {
  public:
    struct Entry {
        Ref<Component> source;
        EventBinding binding;
    };
    const std::vector<Entry>& Entries() const { return entries_; }

  private:
    friend std::string BindEvent(Component& source, EventBinding binding);
    std::vector<Entry> entries_;
};

// Whether a component of the source's type has the event and `operation` can
// take what it passes. Empty when it fits, else why not. `source` may be a
// detached instance (a scene file is checked before anything exists).
std::string CheckEventBinding(Component& source, std::string_view event, const OperationInfo& operation,
                              bool hasArg);

// Adds the binding as a persistent listener of the source's event and records it
// on the source's object. Empty on success, else why it cannot be made.
std::string BindEvent(Component& source, EventBinding binding);
