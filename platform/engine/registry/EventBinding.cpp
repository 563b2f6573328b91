/*
 * Connects a component's named event to a registered operation on another component. The event is
 * looked up by name across the supported event types, and the operation's argument kind is
 * compared with what the event passes. Only a fitting pair gets a listener, and the binding is
 * then recorded on the source's object.
 */
#include "platform/engine/registry/EventBinding.h"

#include <type_traits>

#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/Registry.h"
#include "platform/engine/ui/UiRegistration.h"

namespace {

// How a binding feeds the operation from an event passing a value of `passed` kind.
enum class Feed { Stored, EventValue, Invalid };

// A written argument or an operation without one never looks at the event's value. Otherwise the
// kinds must be equal: a Bool event feeds a Bool operation, but an Int event to a Float operation
// is Invalid, since nothing is converted.
Feed FeedFor(OperationArgKind passed, const OperationInfo& op, bool hasArg) {
    if (hasArg || op.argKind == OperationArgKind::None)
        return Feed::Stored;
    if (passed == OperationArgKind::None)
        return Feed::Stored; // the argument type's default
    return op.argKind == passed ? Feed::EventValue : Feed::Invalid;
}

std::string Mismatch(std::string_view event, OperationArgKind passed, const OperationInfo& op) {
    return "operation '" + op.name + "' takes " + OperationArgKindName(op.argKind) + " but event '" +
           std::string(event) + "' passes " + OperationArgKindName(passed) + "; give an \"arg\"";
}

// Finds the event and runs `use(event, kind)`; false when the source has no such event.
template <class Use> bool WithEvent(Component& source, std::string_view event, Use&& use) {
    // The first event type that knows the name wins. `use` is called with a different event type
    // in each branch, so it has to be generic.
    if (auto* e = FindVoidEvent(source, event)) {
        use(*e, OperationArgKind::None);
        return true;
    }
    if (auto* e = FindBoolEvent(source, event)) {
        use(*e, OperationArgKind::Bool);
        return true;
    }
    if (auto* e = FindIntEvent(source, event)) {
        use(*e, OperationArgKind::Int);
        return true;
    }
    if (auto* e = FindStringEvent(source, event)) {
        use(*e, OperationArgKind::String);
        return true;
    }
    // A scroll position has no operation argument kind: such bindings take a stored argument.
    if (auto* e = FindVector2Event(source, event)) {
        use(*e, OperationArgKind::None);
        return true;
    }
    return false;
}

template <class... Args>
void AddListener(Event<Args...>& event, Feed feed, const EventBinding& binding, const OperationInfo& op) {
    // Captures copies, so neither the binding nor the operation info has to outlive the listener.
    // Without a written argument, `arg` holds the empty alternative.
    event.AddPersistent([target = binding.target, invoke = op.invoke,
                         arg = binding.arg.value_or(OperationArg{}), feed](Args... value) {
        // The target may be destroyed before the event fires; the call is then skipped.
        Component* t = target.Get();
        if (!t)
            return;
        // Drops the branch at compile time for events whose value cannot form an OperationArg.
        if constexpr (sizeof...(Args) == 1 && std::is_constructible_v<OperationArg, Args...>) {
            if (feed == Feed::EventValue) {
                invoke(*t, OperationArg(value...));
                return;
            }
        }
        invoke(*t, arg);
    });
}

} // namespace

std::string CheckEventBinding(Component& source, std::string_view event, const OperationInfo& operation,
                              bool hasArg) {
    std::string error;
    bool found = WithEvent(source, event, [&](auto&, OperationArgKind passed) {
        if (FeedFor(passed, operation, hasArg) == Feed::Invalid)
            error = Mismatch(event, passed, operation);
    });
    if (!found)
        return "unknown event '" + std::string(event) + "' of " + Registry::Global().TypeNameOf(source);
    return error;
}

std::string BindEvent(Component& source, EventBinding binding) {
    Component* target = binding.target.Get();
    const TypeInfo* type = target ? Registry::Global().FindFor(*target) : nullptr;
    const OperationInfo* op = type ? type->FindOperation(binding.operation) : nullptr;
    if (!op)
        return "unknown operation '" + binding.operation + "'";
    // Checked before anything is added, so a refused binding leaves the source unchanged and
    // FeedFor below cannot return Invalid.
    if (std::string error = CheckEventBinding(source, binding.event, *op, binding.arg.has_value());
        !error.empty()) {
        return error;
    }
    WithEvent(source, binding.event, [&](auto& event, OperationArgKind passed) {
        AddListener(event, FeedFor(passed, *op, binding.arg.has_value()), binding, *op);
    });
    SceneObject& owner = source.Object();
    EventBindings* record = owner.GetComponent<EventBindings>();
    if (!record)
        record = owner.AddComponent<EventBindings>();
    // Moved last, because the listener above still copies from `binding`.
    record->entries_.push_back({Ref<Component>(&source), std::move(binding)});
    return {};
}
