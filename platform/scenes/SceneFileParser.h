#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/scenes/SceneFileStage.h"

class AnimationDataReader;
class Registry;

namespace scene_file {

using Json = nlohmann::ordered_json;

// A JSON value as a field value (numbers, texts, lists, objects, null).
bool ToFieldValue(const Json& j, FieldValue& out, std::string& error);

// The first stage: JSON to specs; stops at the first problem.
class Parser {
  public:
    // `includeDir`: the folder that "include" paths are relative to; empty where
    // includes are not allowed (prefabs inside bundles). `animation`: the file's
    // clips and controllers, read before its objects.
    Parser(const Registry& registry, const AnimationDataReader& animation, std::string includeDir);

    bool Objects(const Json& list, const std::string& parentPath, std::vector<ObjectSpec>& out,
                 Problem& problem);

  private:
    static bool Fail(Problem& problem, const std::string& path, std::string message);
    bool Object(const Json& j, const std::string& parentPath, ObjectSpec& spec, Problem& problem);
    bool Transform(const Json& j, ObjectSpec& spec, Problem& problem);
    bool Component(const Json& j, ObjectSpec& spec, Problem& problem);
    bool Include(const Json& value, ObjectSpec& spec, Problem& problem);
    bool Typed(const std::string& typeName, ComponentSpec& component, const ObjectSpec& spec,
               Problem& problem);
    bool Fields(const Json& j, ComponentSpec& component, const ObjectSpec& spec, Problem& problem);
    bool Binding(const Json& j, const std::string& typeName, ComponentSpec& component, const ObjectSpec& spec,
                 Problem& problem);

    const Registry& registry_;
    const AnimationDataReader& animation_;
    std::string includeDir_;
    int includeDepth_ = 0;
};

} // namespace scene_file
