#pragma once

#include <optional>
#include <string>
#include <vector>

#include "catalogue/Board.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

template <class T> class TypeBuilder;

class Button;
class Dropdown;
class SceneObject;
class Text;

// The drop-down form: a board drop-down (with a prompt at index 0), a class drop-down, a
// submit and a cancel button. Fetches the boards once, on its first frame.
class ContentByBoardAndClass : public Behaviour {
  public:
    static void Describe(TypeBuilder<ContentByBoardAndClass>& b);

    Ref<Dropdown> boardDropDown;
    Ref<Dropdown> classDropDown;
    Ref<Text> message;
    Ref<Button> submit;
    Ref<Button> cancel;
    Ref<SceneObject> close;

    std::vector<Board> boardLists;
    BoardDictionary boardDict;
    std::vector<std::pair<std::string, std::string>> classDict; // class id -> name, in order

    void OnEnable() override;
    void Start() override;

    void SelectBoard(int index);
    void ContentSelection();
    // Cancel passes no class id: the catalogue is then fetched without a class.
    void ClearContentSelection(std::optional<std::string> classId);
    void HideMessage();

  private:
    Task InitBoard();

    bool received_ = false;
};
