/*
 * Lets the user pick a board and then one of its classes, and loads the catalogue for that class.
 * Enabling the panel clears the old boards and starts InitBoard, whose answer fills boardLists
 * and, through BuildBoardButtons, boardDict and the buttons. A board press runs PopulateClassList,
 * which looks the classes up in boardDict by name; a class press runs ContentSelection, which
 * stores the id and hands it to DownloadingItems.
 */
#include "catalogue/GetContentByBoardAndClass.h"

#include "catalogue/BoardListRequest.h"
#include "catalogue/DownloadingItems.h"
#include "catalogue/InitialLoadingPanel.h"
#include "core/AppLocalDBManager.h"
#include "menu/MenuFormManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/Text.h"

namespace {

// An unset parent is accepted and nothing happens.
void DestroyChildren(const Ref<SceneObject>& parent) {
    if (SceneObject* p = parent.Get()) {
        for (auto& child : p->Children())
            Destroy(child.get());
    }
}

Text* Label(SceneObject& object) {
    return object.GetComponentInChildren<Text>(true);
}

} // namespace

// Starts from the board step each time, even if the panel was left at the class step. The clear
// control shows while BoardAndClassStatus is false and the close control once it is true, never
// both.
void GetContentByBoardAndClass::OnEnable() {
    SetActive(boardPanel, true);
    SetActive(classPanel, false);
    const bool setUp = AppLocalDBManager::BoardAndClassStatus();
    SetActive(clearContentsBtn, !setUp);
    SetActive(closeBtn, setUp);
    // The list, the dictionary and the buttons are emptied together, before the fetch fills them
    // again; otherwise boards of the last visit would stand beside the new ones.
    boardLists.clear();
    boardDict.clear();
    DestroyChildren(boardsParent);
    InitialLoadingPanel::Show();
    StartTask(InitBoard());
}

Task GetContentByBoardAndClass::InitBoard() {
    co_await BoardListRequest::Fetch(boardLists, false, received_);
    // Fetch reports through received_; without an answer no buttons are built and the board list
    // stays empty.
    if (received_)
        BuildBoardButtons();
}

void GetContentByBoardAndClass::BuildBoardButtons() {
    boardButtonList.clear();
    SceneObject* parent = boardsParent.Get();
    SceneObject* prefab = boardPrefab.Get();
    for (const Board& board : boardLists) {
        // Comes before the template check, so boardDict is complete even where no button can be
        // made.
        AddBoard(boardDict, board);
        if (!parent || !prefab)
            continue;
        SceneObject* object = Instantiate(*prefab, parent);
        object->SetActive(true);
        if (Text* label = Label(*object))
            label->SetText(board.Name);
        Button* button = object->GetComponent<Button>();
        if (!button)
            continue;
        boardButtonList.emplace_back(button);
        // A board without classes is shown but cannot be pressed, as it would lead to an empty
        // class panel.
        button->interactable = !board.classesLists.empty();
        // The listener keeps a Ref and its own copy of the name, since the loop's board belongs to
        // boardLists, which the next enable clears.
        Ref<Button> pressed(button);
        button->onClick.AddListener(
            [this, pressed, name = board.Name] { PopulateClassList(pressed.Get(), name); });
    }
}

// Switches to the class step and rebuilds it for one board. A null button is allowed: no board is
// then drawn as chosen, while the classes are still found by name.
void GetContentByBoardAndClass::PopulateClassList(Button* button, const std::string& boardName) {
    SetActive(boardPanel, false);
    SetActive(classPanel, true);
    classDict.clear();
    for (const Ref<Button>& entry : boardButtonList) {
        Button* other = entry.Get();
        if (!other)
            continue;
        // All board buttons are redrawn, not just the pressed one, so the previously chosen board
        // falls back to the default sprite and grey text.
        const bool chosen = other == button;
        if (Image* image = other->GetComponent<Image>())
            image->sprite = Sprite::Named(chosen ? selectedSprite : defaultSprite);
        if (Text* label = Label(other->Object()))
            label->color = chosen ? Color::White() : Color{0.5f, 0.5f, 0.5f, 1};
    }
    if (Text* title = boardNameText.Get())
        title->SetText(boardName);
    // Runs before the lookup, so an unknown board leaves an empty panel and not the classes of the
    // board before.
    DestroyChildren(classesParent);
    const std::vector<Classes>* classes = FindBoard(boardDict, boardName);
    SceneObject* parent = classesParent.Get();
    SceneObject* prefab = classPrefab.Get();
    if (!classes || !parent || !prefab)
        return;
    for (const Classes& entry : *classes) {
        classDict.emplace_back(entry.Id, entry.Name);
        SceneObject* object = Instantiate(*prefab, parent);
        object->SetActive(true);
        if (Text* label = Label(*object))
            label->SetText(entry.Name);
        // Captures the id by value, so the button does not depend on the dictionary entry it was
        // built from.
        if (Button* classButton = object->GetComponent<Button>())
            classButton->onClick.AddListener([this, id = entry.Id] { ContentSelection(id); });
    }
}

// Stores the id before fetching, so a later retry, which reads the stored id, asks for the same
// class. Without a menu or catalogue the choice is still stored.
void GetContentByBoardAndClass::ContentSelection(const std::string& classId) {
    SetActive(classPanel, false);
    AppLocalDBManager::BoardClassId(classId);
    MenuFormManager* menu = MenuFormManager::Instance.Get();
    if (auto* catalogue = menu ? menu->GetComponent<DownloadingItems>() : nullptr)
        catalogue->GetContents(classId);
}

// ContentSelection is the one operation registered; board presses are wired in code by
// BuildBoardButtons.
void GetContentByBoardAndClass::Describe(TypeBuilder<GetContentByBoardAndClass>& b) {
    b.ARCLASS_FIELD(GetContentByBoardAndClass, boardPrefab)
        .ARCLASS_FIELD(GetContentByBoardAndClass, classPrefab)
        .ARCLASS_FIELD(GetContentByBoardAndClass, boardsParent)
        .ARCLASS_FIELD(GetContentByBoardAndClass, classesParent)
        .ARCLASS_FIELD(GetContentByBoardAndClass, boardPanel)
        .ARCLASS_FIELD(GetContentByBoardAndClass, classPanel)
        .ARCLASS_FIELD(GetContentByBoardAndClass, boardNameText)
        .ARCLASS_FIELD(GetContentByBoardAndClass, defaultSprite)
        .ARCLASS_FIELD(GetContentByBoardAndClass, selectedSprite)
        .ARCLASS_FIELD(GetContentByBoardAndClass, clearContentsBtn)
        .ARCLASS_FIELD(GetContentByBoardAndClass, closeBtn)
        .ARCLASS_OPERATION(GetContentByBoardAndClass, ContentSelection);
}
