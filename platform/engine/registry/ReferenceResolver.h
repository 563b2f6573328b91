#pragma once

#include <string_view>

class Component;
class SceneObject;

// What a reference path of a scene file (or a driver command) stands for.
struct ResolvedReference {
    SceneObject* object = nullptr;
    Component* component = nullptr;
};

// Tells whether a component is of the type a field or an operation expects.
using ComponentTest = bool (*)(const Component&);

// Turns reference paths into objects while fields are read. A scene file is
// first checked against its own description, when no object exists yet: the
// resolver then answers whether the path resolves and leaves `found` empty.
class ReferenceResolver {
  public:
    virtual ~ReferenceResolver() = default;
    // False when `path` names no object, or (with `isA`) an object that carries
    // no component passing the test.
    virtual bool Resolve(std::string_view path, ComponentTest isA, ResolvedReference& found) const = 0;
};

// For values that cannot hold references: every path is unresolved.
class NoReferences : public ReferenceResolver {
  public:
    bool Resolve(std::string_view, ComponentTest, ResolvedReference&) const override { return false; }
};
