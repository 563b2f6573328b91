#pragma once

#include <functional>
#include <string>

#include "platform/engine/registry/CloneMap.h"
#include "platform/engine/registry/FieldValue.h"
#include "platform/engine/registry/ReferenceResolver.h"

class Component;

// One author-set field of a registered type.
struct FieldInfo {
    std::string name;
    // Converts `value` and, when `target` is given, stores it there. Empty on
    // success, else what was expected. With no target it only checks.
    std::function<std::string(Component* target, const FieldValue& value, const ReferenceResolver&)> apply;
    // Copies the field between two components of the type, remapping references.
    std::function<void(const Component& from, Component& to, const CloneMap&)> copy;

    std::string Check(const FieldValue& value, const ReferenceResolver& resolver) const {
        return apply(nullptr, value, resolver);
    }
    std::string Set(Component& target, const FieldValue& value, const ReferenceResolver& resolver) const {
        return apply(&target, value, resolver);
    }
};
