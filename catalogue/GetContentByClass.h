#pragma once

#include <string>
#include <vector>

#include "catalogue/Board.h"
#include "menu/BoardClassesProvider.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/math/Color.h"

template <class T> class TypeBuilder;

class Button;
class SceneObject;

// The class strip: one button per class of the first board, the stored class marked by
// a coloured "Line". Fetches the boards once, on its first frame.
class GetContentByClass : public Behaviour, public BoardClassesProvider {
  public:
    static void Describe(TypeBuilder<GetContentByClass>& b);

    Ref<SceneObject> classPrefab;
    Ref<SceneObject> classesParent;
    Color m_selected = Color::White();
    Color m_deselected = Color::White();

    std::vector<Board> boardLists;
    BoardDictionary boardDict;
    Ref<Button> m_selectedBtn;

    void OnEnable() override;
    void Start() override;

    const BoardDictionary& BoardDict() const { return boardDict; }
    void BoardDict(BoardDictionary dict) { boardDict = std::move(dict); }
    bool ClassesOfBoard(std::string_view boardName, ClassList& classes) const override;

    void ContentSelection(const std::string& classId, Button* button);
    void ResetSelectedClass();

  private:
    Task InitBoard();
    void BuildClassButtons();
    void MarkLine(Button& button, Color color) const;

    bool received_ = false;
};
