/*
 * Matches slash-separated patterns against the chain of names from an object's root down to the
 * object, and searches a scene for the first match. The constructor splits the pattern once;
 * matching then gathers the names and compares them recursively, and the search repeats that for
 * each object it visits.
 */
#include "app/ObjectPathPattern.h"

#include "platform/engine/Scene.h"

namespace {

SceneObject* Walk(SceneObject& object, const ObjectPathPattern& pattern,
                  const std::function<bool(const SceneObject&)>& accept) {
    // An object that is not alive hides its whole subtree from the search.
    if (!object.IsAlive())
        return nullptr;
    if (pattern.Matches(object) && (!accept || accept(object)))
        return &object;
    for (size_t i = 0; i < object.Children().size(); ++i) {
        if (SceneObject* found = Walk(*object.Children()[i], pattern, accept))
            return found;
    }
    return nullptr;
}

} // namespace

ObjectPathPattern::ObjectPathPattern(std::string_view pattern) {
    while (!pattern.empty()) {
        size_t slash = pattern.find('/');
        std::string_view segment = pattern.substr(0, slash);
        // Empty segments are dropped, so "/A//B/" equals "A/B". A pattern of slashes alone has no
        // segments and matches nothing.
        if (!segment.empty())
            segments_.emplace_back(segment);
        pattern = slash == std::string_view::npos ? std::string_view{} : pattern.substr(slash + 1);
    }
}

bool ObjectPathPattern::Matches(const SceneObject& object) const {
    std::vector<const std::string*> names;
    for (const SceneObject* o = &object; o; o = o->Parent())
        names.insert(names.begin(), &o->Name());
    return !segments_.empty() && Match(0, names, 0);
}

bool ObjectPathPattern::Match(size_t segment, const std::vector<const std::string*>& names,
                              size_t name) const {
    if (segment == segments_.size())
        return name == names.size();
    const std::string& s = segments_[segment];
    if (s == "**") {
        for (size_t skip = name; skip <= names.size(); ++skip) {
            if (Match(segment + 1, names, skip))
                return true;
        }
        return false;
    }
    if (name == names.size())
        return false;
    return (s == "*" || s == *names[name]) && Match(segment + 1, names, name + 1);
}

SceneObject* ObjectPathPattern::FindFirst(const Scene& scene,
                                          const std::function<bool(const SceneObject&)>& accept) const {
    for (size_t i = 0; i < scene.Roots().size(); ++i) {
        if (SceneObject* found = Walk(*scene.Roots()[i], *this, accept))
            return found;
    }
    return nullptr;
}
