/*
 * Checks how the content manager fetches the assessment, video and notes materials and what their
 * answers do to the scene. Open fills the store and builds the scene; for a signed-in user with
 * assessment status 0, the three requests are already waiting when it returns. A test then answers
 * them by index, and the answers switch the buttons and feed the assessment and the notes list.
 * The rest covers the sign-in message, the single shared manager and the download of thumbnails.
 */
#include <gtest/gtest.h>

#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/Texture.h"
#include "tests/viewing/ViewingFixture.h"
#include "viewing/Assessment.h"
#include "viewing/ContentManager.h"
#include "viewing/NotesController.h"
#include "viewing/Server.h"

namespace {

// The game-play scene's content object: the manager with the assessment and the notes
// list beside it, its three buttons (interactable as the scene gives them) and the
// sign-in message.
struct ContentScene : ViewingFixture {
    ContentManager* manager = nullptr;
    Assessment* assessment = nullptr;
    NotesController* notes = nullptr;
    SceneObject* loginMessage = nullptr;
    SceneObject* notesParent = nullptr;

    // The defaults match a user whose materials are fetched. An assessmentStatus of 1 or a
    // signed-out user means that no request is sent.
    void Open(bool signedIn, int assessmentStatus = 0) {
        store.SetString("content_id", "42");
        store.SetString("content_module_name", "Human Heart");
        store.SetString("api_token", "tok");
        store.SetInt("assessment_status", assessmentStatus);
        store.SetInt("loginstatus", signedIn ? 1 : 0);
        // Released when Open returns, so the references below are set before then, and the store
        // is filled before the manager exists.
        Scene::WakeSuspension hold(SceneNow());
        SceneObject* canvas = Make("Canvas");
        loginMessage = Hidden("LoginMessage", canvas);
        notesParent = Make("Notes", canvas);
        // The hidden entry is the pattern for the notes list. The order of its children matters:
        // the tests take child 0 as the button and child 1 as the title, and find the owner under
        // By/TopicBy.
        SceneObject* entry = Hidden("NoteEntry", canvas);
        MakeButton("Open", entry);
        MakeWith<Text>("Title", entry);
        MakeWith<Text>("TopicBy", Make("By", entry));

        SceneObject* logic = Make("Logic", nullptr, false);
        manager = logic->AddComponent<ContentManager>();
        assessment = logic->AddComponent<Assessment>();
        notes = logic->AddComponent<NotesController>();
        notes->m_notesPrefabs = entry;
        notes->m_notesParent = notesParent;
        notes->m_notesScreen = Hidden("Reading", canvas);
        notes->m_notesText = MakeWith<Text>("Text", notes->m_notesScreen.Get());
        notes->m_notesTitle = MakeWith<Text>("Header", notes->m_notesScreen.Get());
        manager->m_loginMessagePopup = loginMessage;
        manager->m_assessmentBtn = MakeButton("Assessment", canvas);
        manager->m_videoBtn = MakeButton("Video", canvas);
        manager->m_notesBtn = MakeButton("Notes", canvas);
    }
    // Uses the type numbers of the requests: 1 for the assessment, 2 for the video, and anything
    // else gives the notes button.
    Button* ButtonOf(int type) {
        return (type == 1   ? manager->m_assessmentBtn
                : type == 2 ? manager->m_videoBtn
                            : manager->m_notesBtn)
            .Get();
    }
};

} // namespace

TEST(ContentManagerTest, ASignedInUserFetchesTheThreeMaterialsAsFormsWithoutAToken) {
    ContentScene s;
    s.Open(true);
    EXPECT_EQ(ContentManager::Instance(), s.manager);
    EXPECT_EQ(s.manager->ContentId(), "42");
    EXPECT_EQ(s.manager->ContentModuleName(), "Human Heart");
    EXPECT_EQ(s.manager->ApiToken(), "tok");
    EXPECT_TRUE(s.logs.Contains("Assessment status 0"));
    // No frame has run since Open. This is an ASSERT because the loop below indexes the three
    // requests.
    ASSERT_EQ(s.transport.Requests().size(), 3u);
    for (int type = 1; type <= 3; ++type) {
        // The requests go out in the order of their types, so type 3 is request 2. The later tests
        // rely on this when they answer by index.
        const auto& request = s.transport.Requests()[static_cast<std::size_t>(type - 1)];
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.url, std::string(ViewingFixture::kBase) + "api/material");
        EXPECT_EQ(request.body, "content=42&type=" + std::to_string(type));
        // The store does hold a token here, so its absence from the request is deliberate.
        EXPECT_FALSE(RecordingHttpTransport::Header(request, "X-API-KEY"));
    }
}

TEST(ContentManagerTest, NoRequestForAnAssessmentStatusOrASignedOutUser) {
    // Each round has just one reason to send nothing: first a signed-in user with status 1, then a
    // signed-out user with status 0. Only the second logs "Not logged in".
    for (bool signedIn : {true, false}) {
        ContentScene s;
        s.Open(signedIn, signedIn ? 1 : 0);
        EXPECT_TRUE(s.transport.Requests().empty());
        EXPECT_EQ(s.logs.Contains("Not logged in"), !signedIn);
    }
}

// Each answer sets only its own button; a failed or unreadable answer leaves the
// scene's state (here: interactable) and calls nothing.
TEST(ContentManagerTest, EachAnswerSetsItsButtonFromStatus) {
    struct Case {
        int type;
        long code;
        std::string body;
        bool interactable;
        std::string log;
    };
    const std::string notes = R"("data":[{"title":"A","owner":"B","content_section":"2","link":"text"}])";
    // The status alone decides, not the data: true with an empty list turns the button on, and
    // false with a question turns it off. A missing status or the text "true" counts as false. In
    // the last three rows the answer is not used at all, even where the body of the 500 says true.
    const std::vector<Case> cases = {
        {1, 200, R"({"status":true,"total_duration":"60","data":[]})", true, "Assessment found!"},
        {1, 200, R"({"status":false,"total_duration":"60","data":[{"id":"1"}]})", false,
         "No assessment found!"},
        {1, 200, R"({"unexpected":1})", false, "No assessment found!"},
        {2, 200, R"({"status":true,"data":[]})", true, "video found!"},
        {2, 200, R"({"status":"true"})", false, "No video found!"},
        {3, 200, R"({"status":true,)" + notes + "}", true, "Notes found!"},
        {3, 200, R"({"status":false,)" + notes + "}", false, "No notes found!"},
        {1, 200, "<html>busy</html>", true, "Assessment response is not a JSON object"},
        {2, 200, "[1,2]", true, "Video response is not a JSON object"},
        {3, 500, R"({"status":true})", true, "HTTP error 500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        ContentScene s;
        s.Open(true);
        const std::size_t index = static_cast<std::size_t>(c.type - 1);
        s.Respond(index, c.code, c.body);
        EXPECT_EQ(s.ButtonOf(c.type)->interactable, c.interactable);
        // The buttons start interactable, so where true is expected the log is what tells a button
        // that was set from one that was left alone.
        EXPECT_TRUE(s.logs.Contains(c.log));
        // The other two requests are still unanswered, so their buttons must be as the scene gave
        // them.
        for (int other = 1; other <= 3; ++other) {
            if (other != c.type) {
                EXPECT_TRUE(s.ButtonOf(other)->interactable);
            }
        }
    }
}

TEST(ContentManagerTest, ANetworkFailureLogsItsTextAndKeepsTheButton) {
    ContentScene s;
    s.Open(true);
    // Turned off first, so that a failure which wrongly switched it on would show.
    s.manager->m_notesBtn->interactable = false;
    ASSERT_TRUE(s.transport.FailWithNetworkError(2, "Could not connect"));
    s.Frames(1);
    EXPECT_TRUE(s.logs.Contains("Notes response "));
    EXPECT_TRUE(s.logs.Contains("Could not connect"));
    // This line would mean that the failed answer had been passed on to the notes list.
    EXPECT_FALSE(s.logs.Contains("notes callback"));
    EXPECT_FALSE(s.manager->m_notesBtn->interactable);
}

TEST(ContentManagerTest, TheAnswersFeedTheAssessmentAndTheNotesList) {
    ContentScene s;
    s.Open(true);
    // One option id is text and the other a number; both must be read, as the check for 71 shows.
    s.Respond(
        0, 200,
        R"({"status":true,"total_duration":"90","data":[{"id":"7","question":"Q?","marks":"1","option_type":"0",)"
        R"("options":[{"id":"70","content":"a"},{"id":71,"content":"b"}]}]})");
    ASSERT_EQ(s.assessment->questionList.size(), 1u);
    EXPECT_EQ(s.assessment->m_totalQuizTime, 90);
    EXPECT_EQ(s.assessment->questionList[0].optionList[1].option_id, 71);

    // Two notes have content_section "2" and carry their text in link; the third has "1" and an
    // address instead.
    s.Respond(
        2, 200,
        R"({"status":true,"data":[{"title":"One","owner":"Ravi","content_section":"2","link":"First text"},)"
        R"({"title":"Two","owner":"Ravi","content_section":"2","link":"Second text"},)"
        R"({"title":"Sheet","owner":"Lab","content_section":"1","link":"https://x/sheet.pdf"}]})");
    ASSERT_EQ(s.notesParent->Children().size(), 3u);
    // The entries follow the order of the answer, so index 1 is the note "Two".
    SceneObject* second = s.notesParent->Children()[1].get();
    EXPECT_EQ(second->Children()[1]->GetComponent<Text>()->GetText(), "Two");
    EXPECT_EQ(second->Find("By/TopicBy")->GetComponent<Text>()->GetText(), "Ravi");
    // Opening the second entry shows that each button is tied to its own note and not to the first
    // or last one.
    second->Children()[0]->GetComponent<Button>()->onClick.Invoke();
    EXPECT_TRUE(s.notes->m_notesScreen->ActiveSelf());
    EXPECT_EQ(s.notes->m_notesText->GetText(), "Second text");
    EXPECT_EQ(s.notes->m_notesTitle->GetText(), "Two");
    // Counted by hand because Contains cannot tell one line from several. The single line comes
    // from the third note, whose button was never clicked.
    int pdfLines = 0;
    for (const auto& line : s.logs.lines)
        pdfLines += line.text == "Download notes as pdf";
    EXPECT_EQ(pdfLines, 1);

    // A rebuild replaces the entries.
    s.notes->InstantiateNotesData(NotesDetail{{true, 200}, {NotesData{"", "Only", "", "2", "x"}}});
    // The count is taken after a frame, by which time the three old entries are gone.
    s.Frames(1);
    EXPECT_EQ(s.notesParent->Children().size(), 1u);
}

TEST(ContentManagerTest, ASignedOutUserSeesTheSignInMessageForTwoSecondsInsteadOfThePanel) {
    ContentScene s;
    s.Open(false);
    s.Frames(1);
    // Starts hidden, so staying hidden shows that the manager did not open it.
    SceneObject* panel = s.Hidden("Panel");
    s.manager->OpenContentPanel(panel);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_TRUE(s.loginMessage->ActiveSelf());
    EXPECT_TRUE(s.logs.Contains("Please login to access..."));
    // The message is still up at 1.9 seconds and gone at 1.9 + 0.2 = 2.1, which puts its end at
    // about two seconds.
    s.Seconds(1.9);
    EXPECT_TRUE(s.loginMessage->ActiveSelf());
    s.Seconds(0.2);
    EXPECT_FALSE(s.loginMessage->ActiveSelf());

    // The same manager now opens the panel, so the sign-in state is read at each call and not
    // remembered from the start.
    s.store.SetInt("loginstatus", 1);
    s.manager->OpenContentPanel(panel);
    EXPECT_TRUE(panel->ActiveSelf());
}

TEST(ContentManagerTest, ASecondManagerRemovesItselfAndTheNextSceneTakesOver) {
    ContentScene s;
    s.Open(false);
    // Held by a Ref because the object is expected to vanish; the Ref then tests false, where a
    // plain pointer would dangle.
    Ref<SceneObject> second(s.Make("Second", nullptr, false));
    second->AddComponent<ContentManager>();
    s.Frames(1);
    EXPECT_EQ(ContentManager::Instance(), s.manager);
    EXPECT_FALSE(second);
    // Stands for leaving the scene. The instance has to become null, or the next manager would
    // remove itself as a second one.
    Destroy(&s.manager->Object());
    s.Frames(1);
    EXPECT_EQ(ContentManager::Instance(), nullptr);
    ContentManager* next = s.Make("Next", nullptr, false)->AddComponent<ContentManager>();
    EXPECT_EQ(ContentManager::Instance(), next);
}

TEST(ServerTest, ThumbnailDownloadSkipsAnEmptyAddressAndDropsAPictureForAGoneImage) {
    ViewingFixture f;
    // The manager serves only as a component to run the tasks on.
    auto* holder = f.Make("Holder", nullptr, false)->AddComponent<ContentManager>();
    RawImage* image = f.MakeWith<RawImage>("Thumb");
    holder->StartTask(Server::GetDownloadTexture("", image));
    // The address is logged even when it is empty, but no request follows.
    EXPECT_TRUE(f.logs.Contains("image url "));
    EXPECT_TRUE(f.transport.Requests().empty());

    RawImage* kept = f.MakeWith<RawImage>("Kept");
    holder->StartTask(Server::GetDownloadTexture("https://arclass.test/t.png", image));
    // A second download of the same picture, into an image that stays, shows that the picture
    // itself can be read.
    holder->StartTask(Server::GetDownloadTexture("https://arclass.test/t.png", kept));
    ASSERT_EQ(f.transport.Requests().size(), 2u);
    EXPECT_EQ(f.transport.Requests()[0].method, "GET");
    // The image goes while its request is still waiting, so the answer arrives with nowhere to put
    // the picture.
    Destroy(&image->Object());
    f.Frames(1);
    // A 1x1 PNG.
    const std::string png(
        "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89\0\0\0\rIDATx\x9c"
        "c\xf8\xcf\xc0\xf0\x1f\0\x05\0\x01\xff\x89\x99=\x1d\0\0\0\0IEND\xae"
        "B`\x82",
        67);
    // The string above is given its length, 67, because it holds zero bytes and would otherwise
    // end at the first one. Its literals are split where a hex escape is followed by a letter such
    // as B or c, which would be read as another hex digit.
    f.Respond(0, 200, png);
    f.Respond(1, 200, png);
    // An ASSERT, because the width is read through this reference next.
    ASSERT_TRUE(kept->texture);
    EXPECT_EQ(kept->texture->width, 1);
    // Dropping the picture for the missing image is a normal outcome and must not be logged as an
    // error.
    for (const auto& line : f.logs.lines)
        EXPECT_NE(line.level, LogLevel::Error) << line.text;
}
