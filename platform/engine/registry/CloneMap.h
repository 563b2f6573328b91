#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

class Component;
class SceneObject;

// Originals to copies while a subtree is copied: references into the copied
// subtree move to the copies, references outside it stay. Pairs are added while
// the copies are made and sorted once before the first lookup: a copy of a list
// item adds some forty, and a node-based map would allocate for each.
class CloneMap {
  public:
    void Reserve(std::size_t objects, std::size_t components) {
        objects_.reserve(objects);
        components_.reserve(components);
    }
    void Add(const SceneObject* original, SceneObject* copy) { objects_.emplace_back(original, copy); }
    void Add(const Component* original, Component* copy) { components_.emplace_back(original, copy); }
    // Readies the lookups; call once every pair is in.
    void Seal() {
        std::sort(objects_.begin(), objects_.end());
        std::sort(components_.begin(), components_.end());
    }

    SceneObject* Object(SceneObject* original) const {
        SceneObject* copy = Find(objects_, original);
        return copy ? copy : original;
    }
    Component* ComponentOf(Component* original) const {
        Component* copy = Find(components_, original);
        return copy ? copy : original;
    }
    // The copy of a component of the subtree; null for one outside it.
    Component* CopyOf(const Component* original) const { return Find(components_, original); }

  private:
    template <class T> static T* Find(const std::vector<std::pair<const T*, T*>>& pairs, const T* original) {
        auto it = std::lower_bound(
            pairs.begin(), pairs.end(), original,
            [](const std::pair<const T*, T*>& pair, const T* key) { return pair.first < key; });
        return it != pairs.end() && it->first == original ? it->second : nullptr;
    }

    std::vector<std::pair<const SceneObject*, SceneObject*>> objects_;
    std::vector<std::pair<const Component*, Component*>> components_;
};
