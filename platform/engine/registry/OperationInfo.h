#pragma once

#include <functional>
#include <string>
#include <variant>

#include "platform/engine/Ref.h"
#include "platform/engine/registry/FieldValue.h"
#include "platform/engine/registry/ReferenceResolver.h"

class Component;
class SceneObject;

enum class OperationArgKind { None, Bool, Int, Float, String, Object, Component };

// The argument of an operation call. References are weak so that a stored
// binding whose argument was destroyed passes null instead of a freed object.
using OperationArg =
    std::variant<std::monostate, bool, int, float, std::string, Ref<SceneObject>, Ref<Component>>;

// A bindable operation of a registered type: no argument or one.
struct OperationInfo {
    std::string name;
    OperationArgKind argKind = OperationArgKind::None;
    // Converts a written argument (null gives the argument type's default).
    // Empty on success, else what was expected.
    std::function<std::string(const FieldValue& value, const ReferenceResolver&, OperationArg& out)> readArg;
    // Calls the operation on a component of the type.
    std::function<void(Component& target, const OperationArg& arg)> invoke;
};

const char* OperationArgKindName(OperationArgKind kind);
