#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Event.h"
#include "platform/engine/math/Vector2.h"

class Component;
class Registry;

// Registers every UI component with its author-set fields and bindable operations.
void RegisterUiTypes(Registry& registry);

// The scene-file loader binds UI events by name ("onClick", "onValueChanged",
// "onEndEdit"): the event of that name and argument type on the component,
// or null when it has none.
Event<>* FindVoidEvent(Component& component, std::string_view name);
Event<bool>* FindBoolEvent(Component& component, std::string_view name);
Event<int>* FindIntEvent(Component& component, std::string_view name);
Event<std::string>* FindStringEvent(Component& component, std::string_view name);
Event<Vector2>* FindVector2Event(Component& component, std::string_view name);
