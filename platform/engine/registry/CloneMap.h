#pragma once

#include <unordered_map>

class Component;
class SceneObject;

// Originals to copies while a subtree is copied: references into the copied
// subtree move to the copies, references outside it stay.
struct CloneMap {
    std::unordered_map<const SceneObject*, SceneObject*> objects;
    std::unordered_map<const Component*, Component*> components;

    SceneObject* Object(SceneObject* original) const {
        auto it = objects.find(original);
        return it == objects.end() ? original : it->second;
    }
    Component* ComponentOf(Component* original) const {
        auto it = components.find(original);
        return it == components.end() ? original : it->second;
    }
};
