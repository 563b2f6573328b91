/*
 * Fills the notes list and opens what an entry holds. InstantiateNotesData gives each entry's
 * button a listener chosen by the note's section: text goes to the reading panel, a document
 * address to LoadDocument, which downloads the PDF and shows its first page. The page methods then
 * move within document_, which stays null until a download has succeeded.
 */
#include "viewing/NotesController.h"

#include <vector>

#include "platform/device/Device.h"
#include "platform/documents/PdfDocument.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Texture.h"
#include "platform/http/WebRequest.h"
#include "viewing/MaterialList.h"

void NotesController::InstantiateNotesData(const NotesDetail& detail) {
    SceneObject* parent = m_notesParent.Get();
    SceneObject* prefab = m_notesPrefabs.Get();
    if (!MaterialList::Clear(parent, prefab,
                             "NotesController: the notes list or its entry template is not set"))
        return;
    for (const NotesData& note : detail.data) {
        SceneObject& entry = MaterialList::AddEntry(*parent, *prefab, note.title, note.owner);
        SceneObject* open = MaterialList::Child(entry, 0);
        Button* button = open ? open->GetComponent<Button>() : nullptr;
        // A note of any other section is still listed, but its button gets no listener.
        if (note.content_section == "2") {
            // The title and text are copied into the listener, because a click comes long after
            // the record passed in here may be gone.
            if (button)
                button->onClick.AddListener(
                    [this, title = note.title, text = note.link] { OpenNote(title, text); });
        } else if (note.content_section == "1") {
            Log::Info("Download notes as pdf");
            if (button)
                button->onClick.AddListener([this, url = note.link] { OpenDocument(url); });
        }
    }
}

void NotesController::SetNotesContents(std::string text) {
    if (SceneObject* screen = m_notesScreen.Get())
        screen->SetActive(true);
    if (Text* t = m_notesText.Get())
        t->SetText(std::move(text));
}

// Sets the header as well; SetNotesContents called on its own leaves the title of the note opened
// before.
void NotesController::OpenNote(const std::string& title, std::string text) {
    if (Text* header = m_notesTitle.Get())
        header->SetText(title);
    SetNotesContents(std::move(text));
}

void NotesController::OpenDocument(std::string url) {
    if (SceneObject* screen = m_documentScreen.Get())
        screen->SetActive(true);
    if (Text* status = m_documentPageText.Get())
        status->SetText("Loading...");
    if (RawImage* page = m_documentPage.Get())
        page->texture = nullptr;
    // Dropping the old document makes the page buttons do nothing while the new one loads;
    // otherwise they would draw its pages under the new load.
    document_.reset();
    StartTask(LoadDocument(std::move(url)));
}

Task NotesController::LoadDocument(std::string url) {
    documentRequest_ = WebRequest::Get(url);
    // The local copy keeps this request alive across the wait, while the member names the latest
    // one. If A is opened and then B before A has answered, the member holds B, so A's task ends
    // at the comparison below and cannot replace B's page.
    std::shared_ptr<WebRequest> request = documentRequest_;
    request->SendWebRequest();
    co_await *request;
    if (request != documentRequest_)
        co_return; // another document was opened meanwhile
    if (request->IsNetworkError() || request->IsHttpError()) {
        Log::Error("Document could not be loaded: " + url + ": " + request->Error());
        if (Text* status = m_documentPageText.Get())
            status->SetText("The document could not be loaded.");
        co_return;
    }
    auto document = std::make_shared<PdfDocument>(request->Text());
    // A page count of 0 must not reach ShowPage, which would ask for page 0 of a document that has
    // none.
    if (document->PageCount() == 0) {
        // Not a PDF this viewer can draw: the system's viewer may do better.
        Log::Warning("Document is not a readable PDF, opening it outside the app: " + url);
        if (SceneObject* screen = m_documentScreen.Get())
            screen->SetActive(false);
        Device::OpenURL(url);
        co_return;
    }
    document_ = std::move(document);
    ShowPage(0);
}

void NotesController::NextDocumentPage() {
    // Pages count from 0: in a document of 3 pages the step from 1 to 2 is allowed, and at 2 the
    // test 3 < 3 fails, so the last page stays.
    if (document_ && page_ + 1 < document_->PageCount())
        ShowPage(page_ + 1);
}

void NotesController::PreviousDocumentPage() {
    if (document_ && page_ > 0)
        ShowPage(page_ - 1);
}

// Needs a loaded document and an index inside it; the callers check both, as nothing is tested
// here.
void NotesController::ShowPage(int index) {
    page_ = index;
    if (RawImage* page = m_documentPage.Get())
        page->texture = document_->RenderPage(index, documentPageWidth);
    // The reader sees pages counted from 1, so index 1 of 3 pages reads "Page 2 / 3".
    if (Text* status = m_documentPageText.Get())
        status->SetText("Page " + std::to_string(index + 1) + " / " + std::to_string(document_->PageCount()));
}

// OpenNote is not registered, as it is reached through the entry listeners.
void NotesController::Describe(TypeBuilder<NotesController>& b) {
    b.ARCLASS_FIELD(NotesController, m_notesPrefabs)
        .ARCLASS_FIELD(NotesController, m_notesParent)
        .ARCLASS_FIELD(NotesController, m_notesScreen)
        .ARCLASS_FIELD(NotesController, m_notesText)
        .ARCLASS_FIELD(NotesController, m_notesTitle)
        .ARCLASS_FIELD(NotesController, m_documentScreen)
        .ARCLASS_FIELD(NotesController, m_documentPage)
        .ARCLASS_FIELD(NotesController, m_documentPageText)
        .ARCLASS_FIELD(NotesController, documentPageWidth)
        .ARCLASS_OPERATION(NotesController, SetNotesContents)
        .ARCLASS_OPERATION(NotesController, OpenDocument)
        .ARCLASS_OPERATION(NotesController, NextDocumentPage)
        .ARCLASS_OPERATION(NotesController, PreviousDocumentPage);
}
