#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "viewing/CommonData.h"

class SceneObject;
class Text;

// The open module's notes list and its reading panel. A list entry's template has a
// button as child 0, the title text in child 1 and a "TopicBy" text in child 2.
class NotesController : public Behaviour {
  public:
    Ref<SceneObject> m_notesPrefabs;
    Ref<SceneObject> m_notesParent;
    Ref<SceneObject> m_notesScreen;
    Ref<Text> m_notesText;

    static void Describe(TypeBuilder<NotesController>& b);

    // Rebuilds the list from the record.
    void InstantiateNotesData(const NotesDetail& detail);
    // Opens the reading panel with the text.
    void SetNotesContents(std::string text);
};
