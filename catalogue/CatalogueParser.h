#pragma once

#include <string>
#include <vector>

#include "catalogue/Category.h"

class JsonNode;

// Reads the catalogue answer into rows: one Category per numbered member of each
// "data" element's "content", in order. "is_rated" is read only for a signed-in user.
class CatalogueParser {
  public:
    // False, with `error` naming the entry and field, when an entry lacks a field, a number
    // does not parse or a numbered member is missing; `categories` is then empty.
    static bool Parse(const JsonNode& body, bool signedIn, std::vector<Category>& categories,
                      std::string& error);
    static bool ReadEntry(const JsonNode& entry, bool signedIn, ModuleDetail& detail, std::string& error);
};
