/*
 * Runs the form in which a user picks a board and then a class to narrow the catalogue. The boards
 * are fetched once and fill the first drop-down; choosing one fills the second through
 * SelectBoard. Submitting stores the class id and asks DownloadingItems for its contents, while
 * cancelling stores an empty id and asks for contents without a class. The drop-downs report
 * positions only, so boardDict and classDict must keep the order in which their names were added.
 */
#include "catalogue/ContentByBoardAndClass.h"

#include "catalogue/BoardListRequest.h"
#include "catalogue/DownloadingItems.h"
#include "catalogue/InitialLoadingPanel.h"
#include "core/AppLocalDBManager.h"
#include "menu/MenuFormManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/Text.h"

namespace {

constexpr double kMessageTime = 4.0; // seconds "Please select your board!" stays

// The catalogue sits on the menu's object; without a menu this is null, and the callers then store
// the id but fetch nothing.
DownloadingItems* Catalogue() {
    MenuFormManager* menu = MenuFormManager::Instance.Get();
    return menu ? menu->GetComponent<DownloadingItems>() : nullptr;
}

} // namespace

void ContentByBoardAndClass::OnEnable() {
    // With a board and class already stored, the same button reads "Clear" and the close control
    // appears; otherwise it reads "Cancel" and there is no close control.
    const bool setUp = AppLocalDBManager::BoardAndClassStatus();
    if (Button* button = cancel.Get()) {
        if (Text* label = button->Object().GetComponentInChildren<Text>(true))
            label->SetText(setUp ? "Clear" : "Cancel");
    }
    if (SceneObject* closeControl = close.Get())
        closeControl->SetActive(setUp);
}

void ContentByBoardAndClass::Start() {
    InitialLoadingPanel::Show();
    StartTask(InitBoard());
    if (Button* button = submit.Get())
        button->onClick.AddListener([this] { ContentSelection(); });
    if (Button* button = cancel.Get())
        button->onClick.AddListener([this] { ClearContentSelection(std::nullopt); });
}

Task ContentByBoardAndClass::InitBoard() {
    co_await BoardListRequest::Fetch(boardLists, false, received_);
    if (!received_)
        co_return;
    for (const Board& board : boardLists)
        AddBoard(boardDict, board);
    // Names come from boardDict, not from the fetched list, because SelectBoard turns an option's
    // position back into an index into boardDict.
    std::vector<std::string> names;
    for (const auto& [name, classes] : boardDict)
        names.push_back(name);
    if (Dropdown* boards = boardDropDown.Get())
        boards->AddOptions(names);
}

void ContentByBoardAndClass::SelectBoard(int index) {
    Dropdown* classes = classDropDown.Get();
    if (index == 0) {
        if (classes)
            classes->interactable = false;
        return;
    }
    classDict.clear();
    if (!classes)
        return;
    classes->ClearOptions();
    classes->interactable = true;
    // Option 0 is the prompt, so board options start at 1: index 2 means boardDict[1], and an
    // index equal to the size is the last board.
    if (index < 0 || static_cast<std::size_t>(index) > boardDict.size())
        return;
    std::vector<std::string> names;
    for (const Classes& entry : boardDict[index - 1].second) {
        // classDict and the options grow together. The class list has no prompt, so option 0 is
        // classDict[0] with no shift.
        classDict.emplace_back(entry.Id, entry.Name);
        names.push_back(entry.Name);
    }
    classes->AddOptions(names);
}

void ContentByBoardAndClass::ContentSelection() {
    Dropdown* boards = boardDropDown.Get();
    if (!boards || boards->Value() == 0) {
        if (Text* text = message.Get()) {
            text->Object().SetActive(true);
            text->SetText("Please select your board!");
        }
        InvokeDelayed("HideMessage", kMessageTime, [this] { HideMessage(); });
        return;
    }
    Dropdown* classes = classDropDown.Get();
    // The -1 of a missing drop-down and a position beyond classDict, such as 0 while no classes
    // are loaded, both end at the range test below.
    const int chosen = classes ? classes->Value() : -1;
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= classDict.size())
        return;
    const std::string classId = classDict[chosen].first;
    AppLocalDBManager::BoardClassId(classId);
    if (DownloadingItems* catalogue = Catalogue())
        catalogue->GetContents(classId);
}

void ContentByBoardAndClass::ClearContentSelection(std::optional<std::string> classId) {
    // Must come before the call that moves classId away. The store gets empty text for no class,
    // whereas the catalogue still receives the empty optional.
    AppLocalDBManager::BoardClassId(classId.value_or(""));
    if (DownloadingItems* catalogue = Catalogue())
        catalogue->GetContents(std::move(classId));
}

void ContentByBoardAndClass::HideMessage() {
    if (Text* text = message.Get())
        text->Object().SetActive(false);
}

void ContentByBoardAndClass::Describe(TypeBuilder<ContentByBoardAndClass>& b) {
    b.ARCLASS_FIELD(ContentByBoardAndClass, boardDropDown)
        .ARCLASS_FIELD(ContentByBoardAndClass, classDropDown)
        .ARCLASS_FIELD(ContentByBoardAndClass, message)
        .ARCLASS_FIELD(ContentByBoardAndClass, submit)
        .ARCLASS_FIELD(ContentByBoardAndClass, cancel)
        .ARCLASS_FIELD(ContentByBoardAndClass, close)
        .ARCLASS_OPERATION(ContentByBoardAndClass, SelectBoard)
        .ARCLASS_OPERATION(ContentByBoardAndClass, ContentSelection)
        .ARCLASS_OPERATION(ContentByBoardAndClass, HideMessage);
}
