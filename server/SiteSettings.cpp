/*
 * Writes a settings document into the database as one transaction. The helpers validate and store
 * as they go and throw at the first problem; Apply catches that, hands the reason to the caller
 * and leaves without committing. Settings are stored first, then each board followed by its
 * classes, because a class row needs its board's id.
 */
#include "server/SiteSettings.h"

#include "server/CatalogueApi.h"
#include "server/DbConnection.h"

#include <algorithm>
#include <optional>

using nlohmann::json;

namespace {
// Not derived from std::exception, so it needs the catch clause of its own in Apply.
struct SettingsError {
    std::string reason;
};

// The reason is built before the call even when ok holds, so it must not read anything that is
// valid only on success.
void Check(bool ok, const std::string& reason) {
    if (!ok)
        throw SettingsError{reason};
}

// The order of the tests matters: operator[] on a const object must not be used with a missing
// key, so contains comes first. The argument what begins the message, as in: a board needs a
// "name".
std::string NameOf(const json& item, const std::string& what) {
    Check(item.is_object() && item.contains("name") && item["name"].is_string() &&
              !item["name"].get<std::string>().empty(),
          what + " needs a \"name\"");
    return item["name"].get<std::string>();
}

// A missing id means "match by name", whereas null, 0, a negative number or a string is an error.
// A non-object has no id either, so it passes here and is refused by NameOf.
std::optional<std::int64_t> IdOf(const json& item, const std::string& what) {
    if (!item.contains("id"))
        return std::nullopt;
    Check(item["id"].is_number_integer() && item["id"].get<std::int64_t>() > 0,
          what + " \"id\" must be a number");
    return item["id"].get<std::int64_t>();
}

// Keys left out of the document keep their stored values. An unknown key is refused, so a misspelt
// one fails the whole document instead of being stored.
void ApplySettings(DbConnection& db, const json& settings) {
    Check(settings.is_object(), "\"settings\" must be an object");
    const auto begin = std::begin(CatalogueApi::kVersionMembers);
    const auto end = std::end(CatalogueApi::kVersionMembers);
    for (const auto& [key, value] : settings.items()) {
        // A named copy: clang 14 (the fuzzing build) cannot capture a structured binding.
        const std::string& name = key;
        Check(std::find_if(begin, end, [&](const char* member) { return name == member; }) != end,
              "unknown setting \"" + key + "\"");
        Check(value.is_string(), "setting \"" + key + "\" must be a string");
        Check(db.Prepare("INSERT INTO setting (key, value) VALUES (?, ?) ON CONFLICT (key) DO UPDATE SET "
                         "value = excluded.value")
                  .Bind(1, key)
                  .Bind(2, value.get<std::string>())
                  .Run(),
              "cannot store setting " + key);
    }
}

// The id of the row matched by id or by name, inserted when there is none.
std::int64_t Upsert(DbConnection& db, const char* table, std::optional<std::int64_t> id,
                    const std::string& name, std::optional<std::int64_t> boardId, int position) {
    // boardId also selects the table: with it the row is a class, without it a board. The caller
    // must pass the matching name, since the UPDATE texts below name their tables outright. The
    // name is joined into the SQL, so it must never come from the document.
    const std::string t = table;
    if (!id) {
        // Class names are looked up within one board, so two boards may each have a "Class 6".
        auto query = boardId ? db.Prepare("SELECT id FROM " + t + " WHERE name = ? AND board_id = ?")
                             : db.Prepare("SELECT id FROM " + t + " WHERE name = ?");
        query.Bind(1, name);
        if (boardId)
            query.Bind(2, *boardId);
        if (query.Next())
            id = query.Int(0);
    }
    // An id from the document may not exist yet; the row is then inserted under that id.
    const bool exists = id && db.Prepare("SELECT 1 FROM " + t + " WHERE id = ?").Bind(1, *id).Next();
    if (exists) {
        // Matching by id lets the name change, and a class listed under another board moves there.
        auto update = boardId
                          ? db.Prepare("UPDATE class SET name = ?, position = ?, board_id = ? WHERE id = ?")
                          : db.Prepare("UPDATE board SET name = ?, position = ? WHERE id = ?");
        update.Bind(1, name).Bind(2, position);
        if (boardId)
            update.Bind(3, *boardId).Bind(4, *id);
        else
            update.Bind(3, *id);
        Check(update.Run(), "cannot store " + name + " (is the name used twice?)");
        return *id;
    }
    // Without an id of its own the row gets the storage's next one.
    const std::string columns =
        std::string(id ? "id, " : "") + "name, position" + (boardId ? ", board_id" : "");
    const std::string values = std::string(id ? "?, " : "") + "?, ?" + (boardId ? ", ?" : "");
    auto insert = db.Prepare("INSERT INTO " + t + " (" + columns + ") VALUES (" + values + ") RETURNING id");
    // With an id, a class binds id 1, name 2, position 3 and board 4; without one, name 1,
    // position 2 and board 3.
    const int first = id ? 2 : 1;
    if (id)
        insert.Bind(1, *id);
    insert.Bind(first, name).Bind(first + 1, position);
    if (boardId)
        insert.Bind(first + 2, *boardId);
    // The insert runs in Next, which also fetches the id from RETURNING; without a row there is
    // nothing to return.
    Check(insert.Next(), "cannot store " + name + " (is the name used twice?)");
    return insert.Int(0);
}

void ApplyBoards(DbConnection& db, const json& boards) {
    Check(boards.is_array(), "\"boards\" must be a list");
    // Positions start at 1 in listed order, and those of classes start again for each board.
    int boardPosition = 0;
    for (const json& board : boards) {
        const std::string name = NameOf(board, "a board");
        const std::int64_t boardId =
            Upsert(db, "board", IdOf(board, "a board"), name, std::nullopt, ++boardPosition);
        int classPosition = 0;
        // A missing "classes" counts as an empty list, but an explicit null is refused by the
        // check below.
        const json classes = board.value("classes", json::array());
        Check(classes.is_array(), "the \"classes\" of " + name + " must be a list");
        for (const json& schoolClass : classes)
            Upsert(db, "class", IdOf(schoolClass, "a class"), NameOf(schoolClass, "a class of " + name),
                   boardId, ++classPosition);
    }
    Check(db.FollowIds("board") && db.FollowIds("class"), "cannot store the boards");
}
} // namespace

bool SiteSettings::Apply(DbConnection& db, const json& document, std::string& error) {
    if (!document.is_object()) {
        error = "the settings file must hold a JSON object";
        return false;
    }
    Transaction transaction(db);
    try {
        Check(transaction.Began(), "cannot open the database for writing");
        // All member names are checked before the first write. An empty object is valid and
        // changes nothing.
        for (const auto& [key, value] : document.items())
            Check(key == "settings" || key == "boards", "unknown member \"" + key + "\"");
        if (document.contains("settings"))
            ApplySettings(db, document["settings"]);
        if (document.contains("boards"))
            ApplyBoards(db, document["boards"]);
        // Inside the try, so that a failed commit is reported like any other error.
        Check(transaction.Commit(), "cannot store the settings");
    } catch (const SettingsError& e) {
        error = e.reason;
        return false;
    } catch (const json::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}
