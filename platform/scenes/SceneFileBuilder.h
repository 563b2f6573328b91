#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/ReferenceResolver.h"
#include "platform/scenes/SceneFileStage.h"

class Component;
class Scene;

namespace scene_file {

// Answers references from the objects just created.
class BuiltResolver : public ReferenceResolver {
  public:
    SceneObject* Find(std::string_view path) const {
        auto it = index_.find(Trimmed(path));
        return it == index_.end() ? nullptr : it->second;
    }
    void Add(const std::string& path, SceneObject* object) { index_.emplace(path, object); }

    bool Resolve(std::string_view path, ComponentTest isA, ResolvedReference& found) const override {
        SceneObject* object = Find(path);
        if (!object)
            return false;
        found.object = object;
        if (!isA)
            return true;
        for (auto& c : object->Components()) {
            if (isA(*c)) {
                found.component = c.get();
                return true;
            }
        }
        return false;
    }

  private:
    std::unordered_map<std::string, SceneObject*> index_;
};

// The third stage: an object made from its spec, with its components still at
// their defaults.
struct Made {
    const ObjectSpec* spec;
    SceneObject* object;
    std::vector<Component*> components; // one per component spec
};

// Makes the object of `spec` under `parent`, then its children, each entered in
// `resolver` and `made` in file order.
SceneObject* Create(const ObjectSpec& spec, Scene& scene, SceneObject* parent, BuiltResolver& resolver,
                    std::vector<Made>& made);

// The fourth stage, once every object exists: the fields, bindings and animator
// controllers of one made object. False only if the registry changed since the check.
bool Fill(const Made& m, const BuiltResolver& resolver, Problem& problem);

} // namespace scene_file
