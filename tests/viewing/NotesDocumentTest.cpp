/*
 * Opens notes in the document panel and checks what the panel shows when the download succeeds,
 * fails or brings something other than a PDF. DocumentScene wires a controller to a hidden screen,
 * a page image and a text; each test then answers the recorded request by its index and reads the
 * status text, the panel's visibility and the page texture.
 */
#include <gtest/gtest.h>

#include "platform/device/Device.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/Texture.h"
#include "tests/support/TempFolder.h"
#include "tests/viewing/ViewingFixture.h"
#include "viewing/NotesController.h"

namespace {

// The notes controller with its document panel.
struct DocumentScene : ViewingFixture {
    NotesController* notes = nullptr;

    DocumentScene() {
        // The command "true" exits at once and does nothing, so handing a note to the system
        // viewer opens no window during a test. The destructor puts the usual command back,
        // because the setting outlives the scene.
        Device::SetBrowserCommand("true");
        Scene::WakeSuspension hold(SceneNow());
        notes = Make("Logic", nullptr, false)->AddComponent<NotesController>();
        notes->m_documentScreen = Hidden("DocumentScreen");
        notes->m_documentPage = MakeWith<RawImage>("Page", notes->m_documentScreen.Get());
        notes->m_documentPageText = MakeWith<Text>("PageText", notes->m_documentScreen.Get());
        notes->documentPageWidth = 300;
    }
    ~DocumentScene() { Device::SetBrowserCommand("xdg-open"); }
    std::string Status() { return notes->m_documentPageText->GetText(); }
};

const std::string kSheet = "https://arclass.test/content/notes/heart_worksheet.pdf";

} // namespace

TEST(NotesDocumentTest, APdfNoteShowsPageByPage) {
    DocumentScene s;
    s.Frames(1);
    s.notes->OpenDocument(kSheet);
    EXPECT_TRUE(s.notes->m_documentScreen->ActiveSelf());
    EXPECT_EQ(s.Status(), "Loading...");
    ASSERT_EQ(s.transport.Requests().size(), 1u);
    EXPECT_EQ(s.transport.Requests()[0].url, kSheet);
    s.Respond(0, 200, ReadFileBytes(ARCLASS_SOURCE_DIR "/server/demo/content/notes/heart_worksheet.pdf"));
    // A prefix test: rfind from position 0 can match only at the start, which leaves the page
    // count open.
    ASSERT_EQ(s.Status().rfind("Page 1 / ", 0), 0u) << s.Status();
    const auto& page = s.notes->m_documentPage->texture;
    ASSERT_TRUE(page);
    EXPECT_EQ(page->width, 300);
    EXPECT_GT(page->height, 300);    // a portrait page
    s.notes->PreviousDocumentPage(); // already the first: stays
    EXPECT_EQ(s.Status().rfind("Page 1 / ", 0), 0u);
}

TEST(NotesDocumentTest, AFailedDownloadSaysSoAndANonPdfGoesToTheSystemViewer) {
    DocumentScene s;
    s.Frames(1);
    s.notes->OpenDocument(kSheet);
    ASSERT_TRUE(s.transport.FailWithNetworkError(0, "down"));
    s.Frames(1);
    EXPECT_EQ(s.Status(), "The document could not be loaded.");
    EXPECT_TRUE(s.notes->m_documentScreen->ActiveSelf());

    s.notes->OpenDocument(kSheet);
    // Index 1, because the failed request keeps place 0 in the transport's list.
    s.Respond(1, 200, "<html>not a pdf</html>");
    EXPECT_FALSE(s.notes->m_documentScreen->ActiveSelf());
    EXPECT_TRUE(s.logs.Contains("Document is not a readable PDF, opening it outside the app: " + kSheet));
}
