/*
 * Checks the two ways of choosing a board and then a class, a panel of buttons and a form with
 * drop-downs. The tests open the menu, build a selector in code and mostly answer its board-list
 * request by hand. They then look at the widgets, the stored class id and the catalogue request
 * that the choice sends. The selectors share the menu's loading panel, the preference store and
 * the recording transport, so the order of requests matters to the helpers. Answers are followed
 * by a few frames before their effects are checked.
 */
#include <gtest/gtest.h>

#include "catalogue/ContentByBoardAndClass.h"
#include "catalogue/GetContentByBoardAndClass.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/Sprite.h"
#include "tests/catalogue/CatalogueFixture.h"

namespace {

// Two boards, the first with a number id, the second without classes; one class id given
// as a number and one as a string of digits.
constexpr const char* kBoards =
    R"({"data":[{"board_id":1,"board_name":"CBSE","classes":[{"id":7,"name":"Class 7"},{"id":"8","name":"Class 8"}]},)"
    R"({"board_id":"2","board_name":"ICSE","classes":[]}]})";

// A destroyed child can still be listed under its parent, so counting Children() directly could
// include buttons that were already replaced. The pointers are borrowed; the parent keeps
// ownership.
std::vector<SceneObject*> Alive(SceneObject* parent) {
    std::vector<SceneObject*> out;
    for (auto& child : parent->Children())
        if (child->IsAlive())
            out.push_back(child.get());
    return out;
}

// The result is used without a check, so the object must have a Text on it or below it.
std::string Label(SceneObject* object) {
    return object->GetComponentInChildren<Text>(true)->GetText();
}

// Does not derive from the gtest base class, so the table tests can create a fresh one for every
// row instead of sharing state between rows.
struct SelectorFixture : CatalogueFixture {
    std::unique_ptr<MenuCatalogue> ui;

    // The menu sets "boardandclassstatus" at start-up; the status is written after it.
    void OpenMenu(bool boardAndClassSet) {
        ui = std::make_unique<MenuCatalogue>(*this);
        Frames(1);
        // RequestTo gives an index, negative when nothing matched. It must be checked before the
        // cast below, which would turn -1 into a huge index.
        ASSERT_GE(RequestTo("api/contents/"), 0);
        transport.Respond(static_cast<std::size_t>(RequestTo("api/contents/")), 200, Catalogue({}));
        Frames(2);
        store.SetInt("boardandclassstatus", boardAndClassSet ? 1 : 0);
    }
    // Answers the latest get-board request.
    void AnswerBoards(long status, const std::string& body) {
        ASSERT_GT(CountTo("api/get-board"), 0);
        // The answer goes to the last request of any kind, so nothing else may be sent between the
        // get-board request and this call.
        transport.Respond(transport.Requests().size() - 1, status, body);
        Frames(2);
    }
    // Makes the object that a selector copies for each board or class. The Image takes the default
    // or selected sprite and the Text child takes the name. It is inactive so that the template
    // itself does not appear as a button.
    SceneObject* ButtonTemplate(const std::string& name, SceneObject* parent) {
        SceneObject* object = Make(name, parent);
        object->SetActive(false);
        object->AddComponent<Image>();
        object->AddComponent<Button>();
        MakeWith<Text>("Text", object);
        return object;
    }
    // Relies on the order of the loading panel's children: the message is the second one. The
    // failure table also reads the first and third by position.
    const std::string& LoadingMessage() {
        return ui->loadingPanel->Children()[1]->GetComponent<Text>()->GetText();
    }
    std::string LastBody() { return transport.Requests().back().body; }
};

// Adds the gtest base for the TEST_F cases, which need only one menu each.
struct SelectorTest : SelectorFixture, ::testing::Test {};

// The board-then-class panel in code: its two panels, templates and controls.
struct BoardPanel {
    GetContentByBoardAndClass* selector = nullptr;
    SceneObject* root = nullptr;
    SceneObject* boardsParent = nullptr;
    SceneObject* classesParent = nullptr;

    explicit BoardPanel(SelectorFixture& f) {
        Scene::WakeSuspension hold(f.SceneNow());
        root = f.Make("BoardAndClass", nullptr);
        // The root is still inactive when the constructor ends. Activating it is what sends the
        // board request, so a test decides when that happens, with every field already set.
        root->SetActive(false);
        selector = root->AddComponent<GetContentByBoardAndClass>();
        selector->boardPanel = f.Make("BoardPanel", root);
        selector->classPanel = f.Make("ClassPanel", root);
        boardsParent = f.Make("Boards", selector->boardPanel.Get());
        classesParent = f.Make("Classes", selector->classPanel.Get());
        selector->boardsParent = boardsParent;
        selector->classesParent = classesParent;
        // The templates hang under the root and not under the button parents, so they are not
        // counted among the built buttons.
        selector->boardPrefab = f.ButtonTemplate("BoardTemplate", root);
        selector->classPrefab = f.ButtonTemplate("ClassTemplate", root);
        selector->boardNameText = f.MakeWith<Text>("BoardName", selector->classPanel.Get());
        selector->defaultSprite = "BoardDefault";
        selector->selectedSprite = "BoardSelected";
        selector->clearContentsBtn = f.Make("ClearContents", root);
        selector->closeBtn = f.Make("Close", root);
    }
};

// The drop-down form in code, its board drop-down carrying the prompt option.
struct DropDownForm {
    ContentByBoardAndClass* form = nullptr;
    Dropdown* boards = nullptr;
    Dropdown* classes = nullptr;
    Button* submit = nullptr;
    Button* cancel = nullptr;

    explicit DropDownForm(SelectorFixture& f) {
        // Unlike the panel, this root is active, so waking has to be held back until the
        // constructor ends. Otherwise the form could start before its fields below are filled in.
        // The tests then run a frame to let it start.
        Scene::WakeSuspension hold(f.SceneNow());
        SceneObject* root = f.Make("BoardAndClassForm", nullptr);
        form = root->AddComponent<ContentByBoardAndClass>();
        boards = f.MakeWith<Dropdown>("Boards", root);
        // The prompt takes index 0, so the boards from the answer begin at index 1.
        boards->AddOptions({"Select your board"});
        classes = f.MakeWith<Dropdown>("Classes", root);
        submit = f.MakeWith<Button>("Submit", root);
        cancel = f.MakeWith<Button>("Cancel", root);
        // The form writes "Clear" or "Cancel" into this child, so the button needs one.
        f.MakeWith<Text>("Text", &cancel->Object());
        Text* message = f.MakeWith<Text>("Message", root);
        message->Object().SetActive(false);
        form->boardDropDown = boards;
        form->classDropDown = classes;
        form->submit = submit;
        form->cancel = cancel;
        form->message = message;
        form->close = f.Make("Close", root);
    }
};

} // namespace

TEST_F(SelectorTest, BoardPanelFetchesWithAPlainGetAndBuildsOneButtonPerBoard) {
    OpenMenu(false);
    BoardPanel panel(*this);
    panel.root->SetActive(true);

    // No frame has run since the root was activated, so the request must go out during activation
    // itself.
    ASSERT_EQ(CountTo("api/get-board"), 1);
    const auto& request = transport.Requests().back();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.body, "");
    EXPECT_FALSE(RecordingHttpTransport::Header(request, "X-API-KEY"));
    EXPECT_FALSE(RecordingHttpTransport::Header(request, "X-PLATFORM-KEY"));
    EXPECT_TRUE(ui->loadingPanel->ActiveSelf());
    EXPECT_TRUE(panel.selector->boardPanel.Get()->ActiveSelf());
    EXPECT_FALSE(panel.selector->classPanel.Get()->ActiveSelf());

    AnswerBoards(200, kBoards); // no "status": a success
    EXPECT_FALSE(ui->loadingPanel->ActiveSelf());
    std::vector<SceneObject*> buttons = Alive(panel.boardsParent);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(Label(buttons[0]), "CBSE");
    EXPECT_EQ(Label(buttons[1]), "ICSE");
    EXPECT_TRUE(buttons[0]->GetComponent<Button>()->interactable);
    EXPECT_FALSE(buttons[1]->GetComponent<Button>()->interactable); // no classes to choose
    // The entries keep the order of the answer and can be read by position. A board without
    // classes still gets its entry.
    ASSERT_EQ(panel.selector->BoardDict().size(), 2u);
    EXPECT_EQ(panel.selector->BoardDict()[0].first, "CBSE");
    EXPECT_EQ(panel.selector->BoardDict()[0].second.size(), 2u);
    EXPECT_EQ(panel.selector->boardButtonList.size(), 2u);
}

TEST(SelectorTable, BoardPanelShowsClearOrCloseByTheSetUpStatus) {
    for (bool setUp : {false, true}) {
        SCOPED_TRACE(setUp);
        SelectorFixture f;
        f.OpenMenu(setUp);
        BoardPanel panel(f);
        panel.root->SetActive(true);
        // Exactly one of the two is visible: clear before a class has been set up, close
        // afterwards.
        EXPECT_EQ(panel.selector->clearContentsBtn.Get()->ActiveSelf(), !setUp);
        EXPECT_EQ(panel.selector->closeBtn.Get()->ActiveSelf(), setUp);
    }
}

TEST_F(SelectorTest, PressingABoardListsItsClassesAndPressingAClassFetchesTheCatalogue) {
    OpenMenu(true);
    BoardPanel panel(*this);
    panel.root->SetActive(true);
    AnswerBoards(200, kBoards);
    std::vector<SceneObject*> boards = Alive(panel.boardsParent);
    boards[0]->GetComponent<Button>()->onClick.Invoke();

    EXPECT_FALSE(panel.selector->boardPanel.Get()->ActiveSelf());
    EXPECT_TRUE(panel.selector->classPanel.Get()->ActiveSelf());
    EXPECT_EQ(panel.selector->boardNameText.Get()->GetText(), "CBSE");
    // Choosing a board restyles all board buttons: the chosen one gets the selected sprite and
    // white text, the other the default sprite and grey text.
    EXPECT_EQ(boards[0]->GetComponent<Image>()->sprite->name, "BoardSelected");
    EXPECT_EQ(boards[1]->GetComponent<Image>()->sprite->name, "BoardDefault");
    const Color chosen = boards[0]->GetComponentInChildren<Text>(true)->color;
    const Color other = boards[1]->GetComponentInChildren<Text>(true)->color;
    EXPECT_EQ(std::vector<float>({chosen.r, chosen.g, chosen.b}), std::vector<float>({1, 1, 1}));
    EXPECT_EQ(std::vector<float>({other.r, other.g, other.b}), std::vector<float>({0.5f, 0.5f, 0.5f}));
    // Ids end up as text whichever way they were sent: the number 7 becomes "7" and the string "8"
    // stays "8".
    const std::vector<std::pair<std::string, std::string>> expected{{"7", "Class 7"}, {"8", "Class 8"}};
    EXPECT_EQ(panel.selector->classDict, expected);
    std::vector<SceneObject*> classes = Alive(panel.classesParent);
    ASSERT_EQ(classes.size(), 2u);
    EXPECT_EQ(Label(classes[1]), "Class 8");

    // Pressing the board again rebuilds the class buttons instead of adding to them.
    boards[0]->GetComponent<Button>()->onClick.Invoke();
    Frames(1);
    EXPECT_EQ(Alive(panel.classesParent).size(), 2u);
    // The list is read again because the second press replaced the buttons, and the old pointers
    // no longer lead to live ones.
    classes = Alive(panel.classesParent);

    // Opening the menu has already requested the catalogue, so only the difference from this count
    // tells whether the press sent another request.
    const int before = CountTo("api/contents/");
    classes[0]->GetComponent<Button>()->onClick.Invoke();
    EXPECT_FALSE(panel.selector->classPanel.Get()->ActiveSelf());
    EXPECT_EQ(store.GetString("boardclassid", ""), "7");
    EXPECT_EQ(CountTo("api/contents/"), before + 1);
    EXPECT_EQ(LastBody(), "content_category=1&X-PLATFORM-KEY=ARCore&board_class=7");
}

TEST_F(SelectorTest, BoardPanelRefetchesAndRebuildsFromEmptyOnEveryEnable) {
    OpenMenu(true);
    BoardPanel panel(*this);
    panel.root->SetActive(true);
    AnswerBoards(200, kBoards);
    panel.root->SetActive(false);
    panel.root->SetActive(true);
    EXPECT_EQ(CountTo("api/get-board"), 2);
    // The old boards must be gone as soon as the panel is enabled, before the second answer
    // arrives.
    EXPECT_TRUE(panel.selector->BoardDict().empty());
    AnswerBoards(
        200,
        R"({"status":true,"data":[{"board_id":3,"board_name":"State","classes":[{"id":1,"name":"One"}]}]})");
    std::vector<SceneObject*> buttons = Alive(panel.boardsParent);
    // One button, not three: the two from the first answer were removed rather than added to.
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(Label(buttons[0]), "State");
    ASSERT_EQ(panel.selector->boardButtonList.size(), 1u);
    ASSERT_EQ(panel.selector->BoardDict().size(), 1u);
}

TEST(SelectorTable, BoardListFailuresBuildNothing) {
    struct Case {
        const char* name;
        bool network;
        long status;
        std::string body;
        std::string log;     // last error line, empty: none
        std::string message; // loading panel text, empty: panel hidden
    };
    const std::vector<Case> cases{
        {"network", true, 0, "", "Error downloading gone",
         "Network error! Please check your internet connection."},
        {"http", false, 503, "down", "", "Server under maintenance! We'll be back shortly."},
        {"status false", false, 200, R"({"status":false,"data":[{"board_name":"X","classes":[]}]})",
         "Error in getting board data!", ""},
        {"null", false, 200, "null", "", ""},
        {"data not an array", false, 200, R"({"status":true,"data":{"board_name":"X"}})", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectorFixture f;
        f.OpenMenu(true);
        BoardPanel panel(f);
        panel.root->SetActive(true);
        // Drops whatever opening the menu and the panel logged, so the lines checked below come
        // from the failure alone.
        f.logs.lines.clear();
        if (c.network) {
            f.transport.FailWithNetworkError(f.transport.Requests().size() - 1, "gone");
            f.Frames(2);
        } else {
            f.AnswerBoards(c.status, c.body);
        }
        EXPECT_TRUE(Alive(panel.boardsParent).empty());
        EXPECT_TRUE(panel.selector->BoardDict().empty());
        // A failed transfer leaves the loading panel open with its message, while an answer that
        // arrives but holds no usable boards closes it.
        if (c.message.empty()) {
            EXPECT_FALSE(f.ui->loadingPanel->ActiveSelf());
        } else {
            EXPECT_TRUE(f.ui->loadingPanel->ActiveSelf());
            EXPECT_EQ(f.LoadingMessage(), c.message);
            EXPECT_FALSE(f.ui->loadingPanel->Children()[0]->ActiveSelf());
            EXPECT_TRUE(f.ui->loadingPanel->Children()[2]->ActiveSelf());
        }
        // The network case compares the first line logged after the failure, the other cases the
        // last one.
        if (c.network) {
            ASSERT_FALSE(f.logs.lines.empty());
            EXPECT_EQ(f.logs.lines.front().text, c.log);
        } else if (!c.log.empty()) {
            ASSERT_FALSE(f.logs.lines.empty());
            EXPECT_EQ(f.logs.lines.back().text, c.log);
        }
    }
}

TEST(SelectorTable, DropDownFormNamesItsCancelButtonByTheSetUpStatus) {
    for (bool setUp : {false, true}) {
        SCOPED_TRACE(setUp);
        SelectorFixture f;
        f.OpenMenu(setUp);
        DropDownForm form(f);
        f.Frames(1);
        EXPECT_EQ(form.cancel->Object().GetComponentInChildren<Text>(true)->GetText(),
                  setUp ? "Clear" : "Cancel");
        EXPECT_EQ(form.form->close.Get()->ActiveSelf(), setUp);
    }
}

TEST_F(SelectorTest, DropDownFormListsBoardsAfterThePromptAndClassesOfTheChosenBoard) {
    OpenMenu(true);
    DropDownForm form(*this);
    Frames(1);
    EXPECT_TRUE(ui->loadingPanel->ActiveSelf());
    ASSERT_EQ(CountTo("api/get-board"), 1);
    AnswerBoards(200, kBoards);
    ASSERT_EQ(form.boards->options.size(), 3u);
    EXPECT_EQ(form.boards->options[0].text, "Select your board");
    EXPECT_EQ(form.boards->options[1].text, "CBSE");
    EXPECT_EQ(form.boards->options[2].text, "ICSE");

    // SelectBoard takes the drop-down's index, prompt included, so 1 means the first board, CBSE.
    form.form->SelectBoard(1);
    EXPECT_TRUE(form.classes->interactable);
    ASSERT_EQ(form.classes->options.size(), 2u); // no prompt among the classes
    EXPECT_EQ(form.classes->options[0].text, "Class 7");
    const std::vector<std::pair<std::string, std::string>> expected{{"7", "Class 7"}, {"8", "Class 8"}};
    EXPECT_EQ(form.form->classDict, expected);

    // ICSE has no classes, so choosing it must also remove the two that CBSE had put in the list.
    form.form->SelectBoard(2);
    EXPECT_TRUE(form.classes->options.empty());
    EXPECT_TRUE(form.form->classDict.empty());

    // The prompt only locks the class drop-down.
    form.form->SelectBoard(0);
    EXPECT_FALSE(form.classes->interactable);
    EXPECT_TRUE(form.classes->options.empty());
}

TEST_F(SelectorTest, DropDownSubmitStoresTheChosenClassAndFetchesTheCatalogue) {
    OpenMenu(true);
    DropDownForm form(*this);
    Frames(1);
    AnswerBoards(200, kBoards);
    form.boards->SetValue(1);
    form.form->SelectBoard(1);
    // The class list has no prompt, so index 1 is its second entry, the class with id "8". This
    // comes after SelectBoard because the list is empty until a board is chosen.
    form.classes->SetValue(1);
    const int before = CountTo("api/contents/");
    form.submit->onClick.Invoke();
    EXPECT_EQ(store.GetString("boardclassid", ""), "8");
    EXPECT_EQ(CountTo("api/contents/"), before + 1);
    EXPECT_EQ(LastBody(), "content_category=1&X-PLATFORM-KEY=ARCore&board_class=8");
}

TEST_F(SelectorTest, DropDownSubmitWithoutABoardAsksForOneForFourSeconds) {
    OpenMenu(true);
    DropDownForm form(*this);
    Frames(1);
    AnswerBoards(200, kBoards);
    const int before = CountTo("api/contents/");
    // No board was chosen, so the drop-down still stands on the prompt. Submit must then show the
    // message and send nothing.
    form.submit->onClick.Invoke();
    Text* message = form.form->message.Get();
    EXPECT_TRUE(message->Object().ActiveSelf());
    EXPECT_EQ(message->GetText(), "Please select your board!");
    EXPECT_EQ(CountTo("api/contents/"), before);
    // The two waits enclose the limit: still visible at 3.9 seconds, hidden by 4.1.
    Seconds(3.9);
    EXPECT_TRUE(message->Object().ActiveSelf());
    Seconds(0.2);
    EXPECT_FALSE(message->Object().ActiveSelf());
}

TEST_F(SelectorTest, DropDownCancelClearsTheClassAndFetchesWithoutIt) {
    OpenMenu(true);
    // Stored beforehand so that the cancel has a class to clear.
    store.SetString("boardclassid", "7");
    DropDownForm form(*this);
    Frames(1);
    AnswerBoards(200, kBoards);
    form.cancel->onClick.Invoke();
    // The fallback "absent" tells an empty value from a missing key: cancelling stores an empty
    // string and does not delete the entry.
    EXPECT_EQ(store.GetString("boardclassid", "absent"), "");
    // With no class stored, the board_class parameter is left out entirely instead of being sent
    // empty.
    EXPECT_EQ(LastBody(), "content_category=1&X-PLATFORM-KEY=ARCore");
}
