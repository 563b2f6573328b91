#pragma once

#include <nlohmann/json.hpp>

#include <string>

class DbConnection;

// Boards, classes and the version answer's settings (store links and versions, FAQ, privacy, terms,
// challenge terms, message) of any database, from one JSON document:
//   {"settings": {"faq": "pages/faq.html", ...}, "boards": [{"id": 1, "name": "CBSE",
//    "classes": [{"id": 6, "name": "Class 6"}]}]}
// Both members are optional. Boards and classes are matched by id when given, else by name (classes
// within their board), and take the listed order; unlisted ones stay, since accounts and modules name them.
class SiteSettings {
  public:
    static bool Apply(DbConnection& db, const nlohmann::json& document, std::string& error);
};
