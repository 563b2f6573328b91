/*
 * Both functions search the vector from the front by exact name; board ids play no part.
 */
#include "catalogue/Board.h"

#include <algorithm>

void AddBoard(BoardDictionary& dict, const Board& board) {
    auto it =
        std::find_if(dict.begin(), dict.end(), [&](const auto& entry) { return entry.first == board.Name; });
    if (it != dict.end()) {
        it->second = board.classesLists;
    } else {
        dict.emplace_back(board.Name, board.classesLists);
    }
}

// Returns null for an unknown name. The pointer leads into dict, so a later AddBoard can
// invalidate it.
const std::vector<Classes>* FindBoard(const BoardDictionary& dict, const std::string& name) {
    auto it = std::find_if(dict.begin(), dict.end(), [&](const auto& entry) { return entry.first == name; });
    return it == dict.end() ? nullptr : &it->second;
}
