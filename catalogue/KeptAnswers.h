#pragma once

#include <optional>
#include <string>

// The last good board list and catalogue answers, kept in the data folder so that the
// menu can show them when the server cannot be reached. Files are named by a hash of
// what they answer (never by outside text) and replaced atomically.
class KeptAnswers {
  public:
    // The data folder; nothing is kept while it is empty (tests that do not set it).
    static void SetFolder(std::string folder);

    static void Keep(const std::string& name, const std::string& body);
    static std::optional<std::string> Kept(const std::string& name);

    static std::string BoardsName() { return "boards"; }
    // One catalogue per class: the class sent, or none.
    static std::string CatalogueName(const std::optional<std::string>& classId);
};
