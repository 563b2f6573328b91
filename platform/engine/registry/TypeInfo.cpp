/*
 * Looks up a type's fields and operations by exact name with a linear scan, and gives argument
 * kinds a readable wording. On duplicate names the first match wins, so a field included earlier
 * from a base hides a later one of the same name.
 */
#include "platform/engine/registry/TypeInfo.h"

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    int index = FieldIndex(fieldName);
    // Points into the vector, so adding a field can invalidate it.
    return index < 0 ? nullptr : &fields[static_cast<size_t>(index)];
}

int TypeInfo::FieldIndex(std::string_view fieldName) const {
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].name == fieldName)
            return static_cast<int>(i);
    }
    return -1;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view operationName) const {
    for (const OperationInfo& op : operations) {
        if (op.name == operationName)
            return &op;
    }
    return nullptr;
}

const char* OperationArgKindName(OperationArgKind kind) {
    switch (kind) {
    case OperationArgKind::None:
        return "no argument";
    case OperationArgKind::Bool:
        return "a flag";
    case OperationArgKind::Int:
        return "a whole number";
    case OperationArgKind::Float:
        return "a number";
    case OperationArgKind::String:
        return "text";
    case OperationArgKind::Object:
        return "an object";
    case OperationArgKind::Component:
        return "a component";
    }
    return "?";
}
