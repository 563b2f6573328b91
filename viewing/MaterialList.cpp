/*
 * Shared helpers that rebuild a list panel from a template: Clear checks the list and template and
 * removes the old entries, then AddEntry is called once per item.
 */
#include "viewing/MaterialList.h"

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Text.h"

bool MaterialList::Clear(SceneObject* parent, SceneObject* prefab, const std::string& unsetMessage) {
    if (!parent || !prefab) {
        Log::Error(unsetMessage);
        return false;
    }
    // The children are gathered first because destroying them may change the list being walked.
    std::vector<SceneObject*> old;
    for (const auto& child : parent->Children())
        old.push_back(child.get());
    for (SceneObject* entry : old)
        Destroy(entry);
    return true;
}

SceneObject& MaterialList::AddEntry(SceneObject& parent, const SceneObject& prefab, const std::string& title,
                                    const std::string& owner) {
    SceneObject* entry = Instantiate(prefab, &parent);
    // The template may be hidden in the scene, so its copy is switched on explicitly.
    entry->SetActive(true);
    SetChildText(Child(*entry, 1), title);
    // A template lacking the author's part still gives a usable entry; SetChildText ignores a null
    // holder.
    if (SceneObject* by = Child(*entry, 2))
        SetChildText(by->Find("TopicBy"), owner);
    return *entry;
}

SceneObject* MaterialList::Child(SceneObject& entry, std::size_t index) {
    return index < entry.Children().size() ? entry.Children()[index].get() : nullptr;
}

void MaterialList::SetChildText(SceneObject* holder, std::string value) {
    if (!holder)
        return;
    if (Text* text = holder->GetComponentInChildren<Text>(true))
        text->SetText(std::move(value));
}
