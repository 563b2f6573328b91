#pragma once

#include <vector>

#include "catalogue/Board.h"
#include "platform/engine/Task.h"

class JsonNode;

// The board list fetch shared by the three class selectors (each starts it from its
// InitBoard): GET "api/get-board", failures shown on the initial loading panel.
class BoardListRequest {
  public:
    // Appends the boards of the answer to `boards` (only the first when `firstOnly`) and
    // sets `received` when an answer with a true status arrived, even one without boards.
    static Task Fetch(std::vector<Board>& boards, bool firstOnly, bool& received);
    static std::vector<Board> ReadBoards(const JsonNode& data, bool firstOnly);
};
