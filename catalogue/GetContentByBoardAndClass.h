#pragma once

#include <string>
#include <vector>

#include "catalogue/Board.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

template <class T> class TypeBuilder;

class Button;
class SceneObject;
class Text;

// The board-then-class panel: board buttons, then the class buttons of the pressed board.
// Fetches the boards every time it is enabled and rebuilds from empty.
class GetContentByBoardAndClass : public Behaviour {
  public:
    static void Describe(TypeBuilder<GetContentByBoardAndClass>& b);

    Ref<SceneObject> boardPrefab;
    Ref<SceneObject> classPrefab;
    Ref<SceneObject> boardsParent;
    Ref<SceneObject> classesParent;
    Ref<SceneObject> boardPanel;
    Ref<SceneObject> classPanel;
    Ref<Text> boardNameText;
    std::string defaultSprite; // sprite names
    std::string selectedSprite;
    Ref<SceneObject> clearContentsBtn;
    Ref<SceneObject> closeBtn;

    std::vector<Board> boardLists;
    BoardDictionary boardDict;
    std::vector<std::pair<std::string, std::string>> classDict; // class id -> name, in order
    std::vector<Ref<Button>> boardButtonList;

    void OnEnable() override;

    const BoardDictionary& BoardDict() const { return boardDict; }
    void BoardDict(BoardDictionary dict) { boardDict = std::move(dict); }
    void PopulateClassList(Button* button, const std::string& boardName);
    void ContentSelection(const std::string& classId);

  private:
    Task InitBoard();
    void BuildBoardButtons();

    bool received_ = false;
};
