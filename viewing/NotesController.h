#pragma once

#include <memory>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "viewing/CommonData.h"

class PdfDocument;
class RawImage;
class SceneObject;
class Text;
class WebRequest;

// The open module's notes list and its reading panel. A list entry's template has a
// button as child 0, the title text in child 1 and a "TopicBy" text in child 2. A document
// note (a PDF) opens in the document panel, a page at a time; one that cannot be shown
// there goes to the system viewer.
class NotesController : public Behaviour {
  public:
    Ref<SceneObject> m_notesPrefabs;
    Ref<SceneObject> m_notesParent;
    Ref<SceneObject> m_notesScreen;
    Ref<Text> m_notesText;
    Ref<Text> m_notesTitle; // the reading panel's header: the open note's title
    Ref<SceneObject> m_documentScreen;
    Ref<RawImage> m_documentPage;
    Ref<Text> m_documentPageText; // "Page 1 / 3", or what went wrong
    int documentPageWidth = 1000; // pixels a page is drawn across

    static void Describe(TypeBuilder<NotesController>& b);

    // Rebuilds the list from the record.
    void InstantiateNotesData(const NotesDetail& detail);
    // Opens the reading panel with the text.
    void SetNotesContents(std::string text);
    // Opens the document panel with the PDF at the address.
    void OpenDocument(std::string url);
    void NextDocumentPage();
    void PreviousDocumentPage();

  private:
    Task LoadDocument(std::string url);
    void ShowPage(int index);
    void OpenNote(const std::string& title, std::string text);

    std::shared_ptr<WebRequest> documentRequest_;
    std::shared_ptr<PdfDocument> document_;
    int page_ = 0;
};
