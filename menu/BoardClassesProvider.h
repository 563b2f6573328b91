#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What the sign-up form reads from the scene's class strip: the classes of one board
// of its board map, as (class id, class name) in the board's order. The class strip
// behaviour implements it next to its Behaviour base, so the form finds it in the scene
// without depending on the catalogue.
class BoardClassesProvider {
  public:
    using ClassList = std::vector<std::pair<std::string, std::string>>;

    // False when the map has no such board (for instance before the board list loaded).
    virtual bool ClassesOfBoard(std::string_view boardName, ClassList& classes) const = 0;

  protected:
    ~BoardClassesProvider() = default;
};
