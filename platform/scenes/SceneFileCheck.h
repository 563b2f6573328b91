#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/registry/ReferenceResolver.h"
#include "platform/engine/registry/TypeInfo.h"
#include "platform/scenes/SceneFileStage.h"

namespace scene_file {

// Answers references from the file's description while nothing exists yet.
class SpecResolver : public ReferenceResolver {
  public:
    explicit SpecResolver(const std::vector<ObjectSpec>& roots);

    const ObjectSpec* Find(std::string_view path) const {
        auto it = index_.find(Trimmed(path));
        return it == index_.end() ? nullptr : it->second;
    }

    bool Resolve(std::string_view path, ComponentTest isA, ResolvedReference&) const override {
        const ObjectSpec* spec = Find(path);
        if (!spec)
            return false;
        if (!isA)
            return true;
        for (const ComponentSpec& c : spec->components) {
            if (isA(Prototype(*c.type)))
                return true;
        }
        return false;
    }

    Component& Prototype(const TypeInfo& type) const {
        std::unique_ptr<Component>& p = prototypes_[&type];
        if (!p)
            p = type.make();
        return *p;
    }

  private:
    std::unordered_map<std::string, const ObjectSpec*> index_;
    mutable std::unordered_map<const TypeInfo*, std::unique_ptr<Component>> prototypes_;
};

// The second stage: the references, bindings and animation curves of the parsed
// file are checked against it, so that building cannot stop half way.
bool Check(const std::vector<ObjectSpec>& objects, const SpecResolver& resolver, Problem& problem);

} // namespace scene_file
