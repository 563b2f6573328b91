/*
 * Shows the classes as a strip of buttons and reloads the catalogue when one is pressed. Start
 * fetches the boards, InitBoard fills boardDict from them and BuildClassButtons makes the buttons,
 * marking the stored class. m_selectedBtn remembers the marked button, so ContentSelection and
 * outside callers can unmark it through ResetSelectedClass.
 */
#include "catalogue/GetContentByClass.h"

#include "catalogue/BoardListRequest.h"
#include "catalogue/DownloadingItems.h"
#include "catalogue/InitialLoadingPanel.h"
#include "core/AppLocalDBManager.h"
#include "menu/MenuFormManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

void GetContentByClass::OnEnable() {
    boardLists.clear();
    boardDict.clear();
}

void GetContentByClass::Start() {
    InitialLoadingPanel::Show();
    StartTask(InitBoard());
}

// Does nothing once the boards have arrived, so a retry after a failed catalogue does not rebuild
// the strip. Otherwise the running fetch is stopped first, so that two cannot fill boardLists
// together.
void GetContentByClass::FetchAgain() {
    if (received_)
        return;
    StopAllTasks();
    StartTask(InitBoard());
}

Task GetContentByClass::InitBoard() {
    co_await BoardListRequest::Fetch(boardLists, true, received_);
    // A failed fetch leaves the strip as it is; received_ stays false, which lets FetchAgain try
    // again.
    if (!received_)
        co_return;
    for (const Board& board : boardLists)
        AddBoard(boardDict, board);
    BuildClassButtons();
}

void GetContentByClass::BuildClassButtons() {
    SceneObject* parent = classesParent.Get();
    SceneObject* prefab = classPrefab.Get();
    // Checked before the old buttons go, so a strip that cannot be rebuilt is not emptied.
    if (!parent || !prefab)
        return;
    for (auto& child : parent->Children()) {
        Log::Info("Destroy " + child->Name());
        Destroy(child.get());
    }
    const std::string stored = AppLocalDBManager::BoardClassId();
    for (const Board& board : boardLists) {
        for (const Classes& entry : board.classesLists) {
            SceneObject* object = Instantiate(*prefab, parent);
            object->SetActive(true);
            if (Text* label = object->GetComponentInChildren<Text>(true))
                label->SetText(entry.Name);
            Button* button = object->GetComponent<Button>();
            if (!button)
                continue;
            // Remembering the button matters as much as colouring it: the next press can only
            // unmark what m_selectedBtn holds.
            if (entry.Id == stored) {
                MarkLine(*button, m_selected);
                m_selectedBtn = button;
            }
            Ref<Button> pressed(button);
            button->onClick.AddListener(
                [this, id = entry.Id, pressed] { ContentSelection(id, pressed.Get()); });
        }
    }
}

// An unknown board returns false and leaves the caller's list untouched. A known board without
// classes returns true with an empty list.
bool GetContentByClass::ClassesOfBoard(std::string_view boardName, ClassList& classes) const {
    const std::vector<Classes>* found = FindBoard(boardDict, std::string(boardName));
    if (!found)
        return false;
    classes.clear();
    for (const Classes& entry : *found)
        classes.emplace_back(entry.Id, entry.Name);
    return true;
}

// The reset must come before m_selectedBtn changes, or the old button would keep its mark.
// Pressing the marked button again unmarks and marks it, so it ends marked.
void GetContentByClass::ContentSelection(const std::string& classId, Button* button) {
    ResetSelectedClass();
    m_selectedBtn = button;
    if (button)
        MarkLine(*button, m_selected);
    AppLocalDBManager::BoardClassId(classId);
    MenuFormManager* menu = MenuFormManager::Instance.Get();
    if (auto* catalogue = menu ? menu->GetComponent<DownloadingItems>() : nullptr)
        catalogue->GetContents(classId);
}

// Changes the colour only; the stored class id stays, and a caller that wants it gone clears it
// separately.
void GetContentByClass::ResetSelectedClass() {
    if (Button* selected = m_selectedBtn.Get())
        MarkLine(*selected, m_deselected);
}

// A button without a "Line" object, or one without an Image, is left as it is.
void GetContentByClass::MarkLine(Button& button, Color color) const {
    SceneObject* line = button.Object().Find("Line");
    if (Image* image = line ? line->GetComponent<Image>() : nullptr)
        image->color = color;
}

void GetContentByClass::Describe(TypeBuilder<GetContentByClass>& b) {
    b.ARCLASS_FIELD(GetContentByClass, classPrefab)
        .ARCLASS_FIELD(GetContentByClass, classesParent)
        .ARCLASS_FIELD(GetContentByClass, m_selected)
        .ARCLASS_FIELD(GetContentByClass, m_deselected)
        .ARCLASS_OPERATION(GetContentByClass, ResetSelectedClass);
}
