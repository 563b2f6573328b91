#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class Scene;
class SceneObject;

// An object path as the automation driver takes it: names between "/", "*"
// for exactly one level, "**" for any number of levels (none included).
class ObjectPathPattern {
  public:
    explicit ObjectPathPattern(std::string_view pattern);

    bool Matches(const SceneObject& object) const;
    // The first live object in scene order (depth first, in child order,
    // inactive ones included) that matches and passes `accept`.
    SceneObject* FindFirst(const Scene& scene,
                           const std::function<bool(const SceneObject&)>& accept = {}) const;

  private:
    bool Match(size_t segment, const std::vector<const std::string*>& names, size_t name) const;

    std::vector<std::string> segments_;
};
