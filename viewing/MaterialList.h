#pragma once

#include <cstddef>
#include <string>

class SceneObject;

// The list panels of a module's notes and videos. Each entry is a copy of a template: child 0
// opens the material, child 1 holds its title, child 2 its author under "TopicBy".
class MaterialList {
  public:
    // Empties `parent` for new entries; false, logging `unsetMessage`, when the list or its
    // template is not set.
    static bool Clear(SceneObject* parent, SceneObject* prefab, const std::string& unsetMessage);
    // A shown copy of `prefab` under `parent` with its title and author.
    static SceneObject& AddEntry(SceneObject& parent, const SceneObject& prefab, const std::string& title,
                                 const std::string& owner);
    // Nothing for an index past the last child.
    static SceneObject* Child(SceneObject& entry, std::size_t index);
    // The first text at or under `holder`, when there is a holder.
    static void SetChildText(SceneObject* holder, std::string value);
};
