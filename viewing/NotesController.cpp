#include "viewing/NotesController.h"

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"

namespace {

SceneObject* Child(SceneObject& entry, std::size_t index) {
    return index < entry.Children().size() ? entry.Children()[index].get() : nullptr;
}

void SetChildText(SceneObject* holder, std::string value) {
    if (!holder)
        return;
    if (Text* text = holder->GetComponentInChildren<Text>(true))
        text->SetText(std::move(value));
}

} // namespace

void NotesController::InstantiateNotesData(const NotesDetail& detail) {
    SceneObject* parent = m_notesParent.Get();
    SceneObject* prefab = m_notesPrefabs.Get();
    if (!parent || !prefab) {
        Log::Error("NotesController: the notes list or its entry template is not set");
        return;
    }
    std::vector<SceneObject*> old;
    for (const auto& child : parent->Children())
        old.push_back(child.get());
    for (SceneObject* entry : old)
        Destroy(entry);

    for (const NotesData& note : detail.data) {
        SceneObject* entry = Instantiate(*prefab, parent);
        entry->SetActive(true);
        SetChildText(Child(*entry, 1), note.title);
        if (SceneObject* by = Child(*entry, 2))
            SetChildText(by->Find("TopicBy"), note.owner);
        SceneObject* open = Child(*entry, 0);
        Button* button = open ? open->GetComponent<Button>() : nullptr;
        if (note.content_section == "2") {
            if (button)
                button->onClick.AddListener([this, text = note.link] { SetNotesContents(text); });
        } else if (note.content_section == "1") {
            Log::Info("Download notes as pdf");
        }
    }
}

void NotesController::SetNotesContents(std::string text) {
    if (SceneObject* screen = m_notesScreen.Get())
        screen->SetActive(true);
    if (Text* t = m_notesText.Get())
        t->SetText(std::move(text));
}

void NotesController::Describe(TypeBuilder<NotesController>& b) {
    b.ARCLASS_FIELD(NotesController, m_notesPrefabs)
        .ARCLASS_FIELD(NotesController, m_notesParent)
        .ARCLASS_FIELD(NotesController, m_notesScreen)
        .ARCLASS_FIELD(NotesController, m_notesText)
        .ARCLASS_OPERATION(NotesController, SetNotesContents);
}
