#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/engine/registry/FieldInfo.h"
#include "platform/engine/registry/OperationInfo.h"

class Component;
class SceneObject;

// What the registry knows of one component type: its name, its author-set
// fields in the order they are applied, and its bindable operations.
struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    // Adds a default instance to an object.
    std::function<Component*(SceneObject&)> addTo;
    // A detached default instance: answers type questions (is it a Text? which
    // events has it?) while a scene file is checked and no object exists yet.
    std::function<std::unique_ptr<Component>()> make;
    // Copies every field at once when a copy field by field would be wasteful
    // (a rect transform re-lays out its parents after each setter); the
    // cloner uses it instead of the fields' own copies.
    std::function<void(const Component& from, Component& to)> copyAll;

    const FieldInfo* FindField(std::string_view fieldName) const;
    const OperationInfo* FindOperation(std::string_view operationName) const;
    // The index of a field in `fields`, or -1.
    int FieldIndex(std::string_view fieldName) const;
};
