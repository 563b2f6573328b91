#pragma once

#include <string>
#include <vector>

// One class (grade) of an education board, as the board list gives it.
struct Classes {
    std::string Id;
    std::string Name;
};

// One education board with its classes in response order.
struct Board {
    std::string Id;
    std::string Name;
    std::vector<Classes> classesLists;
};

// Board name to its classes, enumerated in insertion order. Names are expected once;
// a repeated name keeps its first place and takes the later classes.
using BoardDictionary = std::vector<std::pair<std::string, std::vector<Classes>>>;

void AddBoard(BoardDictionary& dict, const Board& board);
const std::vector<Classes>* FindBoard(const BoardDictionary& dict, const std::string& name);
