/*
 * Turns a module's JSON metadata into database rows, replaces or removes them, and keeps the
 * bundle files in the content folder in step. The helpers throw MetaError for a bad field or a
 * failed statement, and the public methods that write catch it and hand back its text. Insert and
 * Replace open no transaction, so their caller needs one around them and must not commit after a
 * failure, or the rows stored before it would stay. Publish and Remove open their own, and Publish
 * chooses between Insert and Replace by the module's name.
 */
#include "server/ModulePublisher.h"

#include "server/DbConnection.h"
#include "server/LaunchDate.h"

#include <algorithm>
#include <fstream>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
// Both the list of accepted names and the default for a bundle that names no platforms.
constexpr const char* kAllPlatforms[] = {"AndroidVuforia", "IOSVuforia", "ARCore", "ARKit"};

// Thrown only inside this file and caught in Insert: a field of the metadata is missing or wrong.
struct MetaError {
    std::string reason;
};

// An absent optional field gives an empty string, but a field that is present must be a string
// even when it is optional. An empty string passes.
std::string Text(const json& meta, const char* key, bool required = true) {
    if (!meta.contains(key)) {
        if (required)
            throw MetaError{std::string("missing \"") + key + "\""};
        return {};
    }
    if (!meta[key].is_string())
        throw MetaError{std::string("\"") + key + "\" must be a string"};
    return meta[key].get<std::string>();
}

// Zero passes. 3.0 and "3" do not, since nlohmann holds them as a floating-point number and a
// string.
std::int64_t Number(const json& meta, const char* key) {
    if (!meta.contains(key) || !meta[key].is_number_integer() || meta[key].get<std::int64_t>() < 0)
        throw MetaError{std::string("\"") + key + "\" must be a whole number"};
    return meta[key].get<std::int64_t>();
}

// Also used for the results of statements, so a database failure leaves by the same path as bad
// metadata.
void Check(bool ok, const std::string& reason) {
    if (!ok)
        throw MetaError{reason};
}

// The numbers are what module.kind stores. InsertParts relies on 0 meaning an AR challenge.
int KindOf(const std::string& kind) {
    if (kind == "ar_challenge")
        return 0;
    if (kind == "ar")
        return 1;
    if (kind == "3d")
        return 2;
    throw MetaError{"\"kind\" must be \"3d\", \"ar\" or \"ar_challenge\""};
}

// With no slash and no leading dot, the name stays directly inside the folder it is joined to:
// "cell-1.bundle" passes, "../cell" and ".cell" do not.
bool PlainFileName(const std::string& name) {
    if (name.empty() || name.size() > 100 || name.front() == '.')
        return false;
    // The cast is needed because isalnum is undefined for negative values, which a plain char may
    // hold.
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-')
            return false;
    return true;
}

// Finds the category or creates it. A new one goes to the end: the highest position plus 1, or 1
// in an empty table.
std::int64_t CategoryId(DbConnection& db, const std::string& name) {
    Check(
        db.Prepare("INSERT INTO category (name, position) "
                   "VALUES (?, (SELECT coalesce(max(position), 0) + 1 FROM category)) ON CONFLICT DO NOTHING")
            .Bind(1, name)
            .Run(),
        "cannot store the category");
    // The id is looked up separately because an INSERT that meets an existing name stores no row
    // that could return it.
    auto query = db.Prepare("SELECT id FROM category WHERE name = ?");
    Check(query.Bind(1, name).Next(), "cannot store the category");
    return query.Int(0);
}

// Takes a reference so that a chain of Prepare and Bind can be passed directly: the temporary
// query lives until the whole statement ends.
void Run(Query& query, const char* what) {
    Check(query.Run(), std::string("cannot store ") + what);
}

// The id of the row an INSERT ... RETURNING id stored.
std::int64_t InsertedId(Query& query, const char* what) {
    Check(query.Next(), std::string("cannot store ") + what);
    return query.Int(0);
}

// Writes the assessment row first and checks the questions one by one as it goes, so an error in a
// later question is found after earlier ones are stored. The caller's transaction has to undo
// those.
void InsertAssessment(DbConnection& db, std::int64_t moduleId, const json& assessment) {
    Run(db.Prepare("INSERT INTO assessment (module_id, total_duration) VALUES (?, ?)")
            .Bind(1, moduleId)
            .Bind(2, Number(assessment, "total_duration")),
        "the assessment");
    Check(assessment.contains("questions") && assessment["questions"].is_array() &&
              !assessment["questions"].empty(),
          "an assessment needs \"questions\"");
    for (const json& question : assessment["questions"]) {
        const bool multiple = question.value("multiple", false);
        Check(question.contains("options") && question["options"].is_array(), "a question needs \"options\"");
        const json& options = question["options"];
        Check(options.size() >= 2 && options.size() <= 4, "a question has two to four options");
        // The right options are counted before the question is stored, since the rule depends on
        // all of them together: exactly one for single choice, one or more for multiple choice.
        std::size_t rightCount = 0;
        for (const json& option : options)
            rightCount += option.value("right", false) ? 1 : 0;
        Check(multiple ? rightCount >= 1 : rightCount == 1,
              "a single-choice question has one right option, a multiple-choice one at least one");
        // The options refer to this id, so the question goes in first. Without "marks" it is worth
        // 1.
        const std::int64_t questionId =
            InsertedId(db.Prepare("INSERT INTO question (module_id, text, marks, option_type) VALUES (?, ?, "
                                  "?, ?) RETURNING id")
                           .Bind(1, moduleId)
                           .Bind(2, Text(question, "question"))
                           .Bind(3, question.contains("marks") ? Number(question, "marks") : 1)
                           .Bind(4, multiple ? 1 : 0),
                       "a question");
        for (const json& option : options)
            Run(db.Prepare("INSERT INTO answer_option (question_id, text, is_right) VALUES (?, ?, ?)")
                    .Bind(1, questionId)
                    .Bind(2, Text(option, "content"))
                    .Bind(3, option.value("right", false) ? 1 : 0),
                "an option");
    }
}

// Stores one row per platform, all naming the same file, asset and version. Metadata without
// "platforms" therefore gives four rows.
void InsertBundles(DbConnection& db, std::int64_t moduleId, const json& bundle) {
    const std::string file = Text(bundle, "file");
    Check(PlainFileName(file), "the bundle file name may hold letters, digits, '.', '_' and '-' only");
    std::vector<std::string> platforms(std::begin(kAllPlatforms), std::end(kAllPlatforms));
    if (bundle.contains("platforms")) {
        // If this is not an array of strings, nlohmann throws its own exception, which Insert and
        // Replace catch beside MetaError.
        platforms = bundle["platforms"].get<std::vector<std::string>>();
        for (const auto& platform : platforms)
            Check(std::find(std::begin(kAllPlatforms), std::end(kAllPlatforms), platform) !=
                      std::end(kAllPlatforms),
                  "unknown platform " + platform);
    }
    for (const auto& platform : platforms)
        Run(db.Prepare("INSERT INTO bundle (module_id, platform, file, asset_name, version) VALUES (?, ?, ?, "
                       "?, ?)")
                .Bind(1, moduleId)
                .Bind(2, platform)
                .Bind(3, file)
                .Bind(4, Text(bundle, "name"))
                .Bind(5, Number(bundle, "version")),
            "a bundle");
}

// A relative date wins when both are given. If now falls on day 10 and launch_in_days is 5, the
// result is day 15, 1970-01-16. With neither field there is no date.
std::optional<std::string> LaunchDateOf(const json& meta, std::int64_t now) {
    if (meta.contains("launch_in_days"))
        return LaunchDate::TextOf(LaunchDate::Today(now) + Number(meta, "launch_in_days"));
    if (!meta.contains("launch_date"))
        return std::nullopt;
    const std::string date = Text(meta, "launch_date");
    // The text is stored as it was given; DaysOf serves only to test it.
    Check(LaunchDate::DaysOf(date).has_value(), "\"launch_date\" must be YYYY-MM-DD");
    return date;
}

// Binds the module row's fields as parameters 1 to 9, shared by the insert and the update.
void BindModuleRow(Query& row, DbConnection& db, const json& meta, int kind, std::int64_t now) {
    // A module without a collaborator gets an empty object here, so its three optional fields are
    // stored as empty strings.
    const json collaborator = meta.value("collaborator", json::object());
    const auto launchDate = LaunchDateOf(meta, now);
    // CategoryId runs its own statements while this row is only being bound, so a new category is
    // stored before the module that refers to it.
    row.Bind(1, CategoryId(db, Text(meta, "category")))
        .Bind(2, Text(meta, "name"))
        .Bind(3, Text(meta, "description"))
        .Bind(4, Text(meta, "thumbnail"))
        .Bind(5, kind)
        .Bind(6, Text(collaborator, "name", false))
        .Bind(7, Text(collaborator, "description", false))
        .Bind(8, Text(collaborator, "image", false));
    // A missing date is stored as NULL, which keeps it distinct from any text.
    if (launchDate)
        row.Bind(9, *launchDate);
    else
        row.BindNull(9);
}

// Everything of a module besides its row: classes, bundles, material and challenge settings.
void InsertParts(DbConnection& db, std::int64_t moduleId, int kind, const json& meta) {
    // A class must already exist, unlike a category, which is created when it is new.
    for (const json& classId : meta.value("classes", json::array())) {
        Check(classId.is_number_integer(), "\"classes\" holds class ids");
        Check(db.Prepare("SELECT 1 FROM class WHERE id = ?").Bind(1, classId.get<std::int64_t>()).Next(),
              "unknown class " + classId.dump());
        Run(db.Prepare("INSERT INTO module_class (module_id, class_id) VALUES (?, ?)")
                .Bind(1, moduleId)
                .Bind(2, classId.get<std::int64_t>()),
            "a class of the module");
    }
    if (meta.contains("bundle"))
        InsertBundles(db, moduleId, meta["bundle"]);
    if (meta.contains("assessment"))
        InsertAssessment(db, moduleId, meta["assessment"]);
    for (const json& note : meta.value("notes", json::array())) {
        // The section decides which field fills the link column: 1 takes the document's "file", 2
        // takes the note's "text".
        const std::int64_t section = Number(note, "section");
        Check(section == 1 || section == 2, "a note's \"section\" is 1 (document) or 2 (text)");
        Run(db.Prepare("INSERT INTO note (module_id, title, owner, section, link) VALUES (?, ?, ?, ?, ?)")
                .Bind(1, moduleId)
                .Bind(2, Text(note, "title"))
                .Bind(3, Text(note, "owner"))
                .Bind(4, section)
                .Bind(5, Text(note, section == 2 ? "text" : "file")),
            "a note");
    }
    // Only the thumbnail may be left out; it is then stored as an empty string.
    for (const json& video : meta.value("videos", json::array()))
        Run(db.Prepare("INSERT INTO video (module_id, title, thumb, owner, time, link) VALUES (?, ?, ?, "
                       "?, ?, ?)")
                .Bind(1, moduleId)
                .Bind(2, Text(video, "title"))
                .Bind(3, Text(video, "thumb", false))
                .Bind(4, Text(video, "owner"))
                .Bind(5, Text(video, "time"))
                .Bind(6, Text(video, "link")),
            "a video");
    // Kind 0 must bring its settings. For the other kinds a "challenge" member is not read.
    if (kind == 0) {
        Check(meta.contains("challenge"), "an AR challenge needs \"challenge\" settings");
        const json& challenge = meta["challenge"];
        Run(db.Prepare("INSERT INTO challenge (module_id, max_attempts, question_count) VALUES (?, ?, ?)")
                .Bind(1, moduleId)
                .Bind(2, Number(challenge, "max_attempts"))
                .Bind(3, Number(challenge, "questions")),
            "the challenge settings");
    }
}

// The parts a new version replaces; what pupils did with the module (views, ratings, results) stays.
void DeleteParts(DbConnection& db, std::int64_t moduleId) {
    // The options go first because they are found through their questions: once those were
    // deleted, the subquery would match nothing and the options would be left behind.
    for (const char* sql :
         {"DELETE FROM answer_option WHERE question_id IN (SELECT id FROM question WHERE module_id = ?)",
          "DELETE FROM question WHERE module_id = ?", "DELETE FROM assessment WHERE module_id = ?",
          "DELETE FROM note WHERE module_id = ?", "DELETE FROM video WHERE module_id = ?",
          "DELETE FROM challenge WHERE module_id = ?", "DELETE FROM bundle WHERE module_id = ?",
          "DELETE FROM module_class WHERE module_id = ?"})
        Run(db.Prepare(sql).Bind(1, moduleId), "the module's parts");
}

// A file normally has one row per platform, so DISTINCT keeps each name from being listed several
// times.
std::vector<std::string> BundleFilesOf(DbConnection& db, std::int64_t moduleId) {
    std::vector<std::string> files;
    auto query = db.Prepare("SELECT DISTINCT file FROM bundle WHERE module_id = ?");
    query.Bind(1, moduleId);
    while (query.Next())
        files.push_back(query.Text(0));
    return files;
}
} // namespace

// The module row comes first, because the parts need its id. Nothing returned means that error
// holds the reason, though some rows may already have been written inside the caller's
// transaction.
std::optional<std::int64_t> ModulePublisher::Insert(DbConnection& db, const json& meta, std::int64_t now,
                                                    std::string& error) {
    try {
        Check(meta.is_object(), "the metadata must be a JSON object");
        const int kind = KindOf(Text(meta, "kind"));
        auto insert =
            db.Prepare("INSERT INTO module (category_id, name, description, thumbnail, kind, "
                       "collaborator_name, collaborator_description, collaborator_image, launch_date) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id");
        BindModuleRow(insert, db, meta, kind, now);
        const std::int64_t moduleId = InsertedId(insert, "the module");
        InsertParts(db, moduleId, kind, meta);
        return moduleId;
    } catch (const MetaError& e) {
        error = e.reason;
    } catch (const json::exception& e) {
        error = e.what();
    }
    return std::nullopt;
}

// Updates the row in place instead of deleting and inserting it, so the module keeps its id and
// the views, ratings and results tied to that id still belong to it.
bool ModulePublisher::Replace(DbConnection& db, std::int64_t moduleId, const json& meta, std::int64_t now,
                              std::string& error) {
    try {
        Check(meta.is_object(), "the metadata must be a JSON object");
        const int kind = KindOf(Text(meta, "kind"));
        // The first nine parameters must stay in the order BindModuleRow uses, the same as in
        // Insert. The id follows as the tenth.
        auto update =
            db.Prepare("UPDATE module SET category_id = ?, name = ?, description = ?, thumbnail = ?, "
                       "kind = ?, collaborator_name = ?, collaborator_description = ?, "
                       "collaborator_image = ?, launch_date = ? WHERE id = ?");
        BindModuleRow(update, db, meta, kind, now);
        Run(update.Bind(10, moduleId), "the module");
        // The old parts must be gone before the new ones go in, or the module would have both.
        DeleteParts(db, moduleId);
        InsertParts(db, moduleId, kind, meta);
        return true;
    } catch (const MetaError& e) {
        error = e.reason;
    } catch (const json::exception& e) {
        error = e.what();
    }
    return false;
}

// If several modules share the name, the one with the lowest id is taken.
std::optional<std::int64_t> ModulePublisher::FindByName(DbConnection& db, const std::string& name) {
    auto query = db.Prepare("SELECT id FROM module WHERE name = ? ORDER BY id");
    if (!query.Bind(1, name).Next())
        return std::nullopt;
    return query.Int(0);
}

// A module without bundles gives 0, so the next version that Publish works out is at least 1.
std::int64_t ModulePublisher::BundleVersion(DbConnection& db, std::int64_t moduleId) {
    auto query = db.Prepare("SELECT coalesce(max(version), 0) FROM bundle WHERE module_id = ?");
    return query.Bind(1, moduleId).Next() ? query.Int(0) : 0;
}

// Removes the module along with what pupils did with it, unlike Replace, which keeps that. The
// rows go in one transaction, and files are touched only afterwards.
bool ModulePublisher::Remove(DbConnection& db, const fs::path& contentDir, std::int64_t moduleId,
                             std::string& error) {
    Transaction transaction(db);
    if (!transaction.Began() || !db.Prepare("SELECT 1 FROM module WHERE id = ?").Bind(1, moduleId).Next()) {
        error = "there is no module " + std::to_string(moduleId);
        return false;
    }
    // Read before DeleteParts, which removes the rows that hold these names.
    const auto files = BundleFilesOf(db, moduleId);
    try {
        DeleteParts(db, moduleId);
        // The module's own row comes last, so that no row is left pointing at a missing module at
        // any step.
        for (const char* sql :
             {"DELETE FROM content_view WHERE module_id = ?", "DELETE FROM rating WHERE module_id = ?",
              "DELETE FROM assignment WHERE module_id = ?",
              "DELETE FROM assessment_result WHERE module_id = ?",
              "DELETE FROM challenge_result WHERE module_id = ?", "DELETE FROM module WHERE id = ?"})
            Run(db.Prepare(sql).Bind(1, moduleId), "the module");
    } catch (const MetaError& e) {
        error = e.reason;
        return false;
    }
    // A deleted file cannot be brought back by undoing the transaction, so the files wait until
    // the commit has succeeded.
    if (!transaction.Commit()) {
        error = "cannot remove the module";
        return false;
    }
    // A bundle file no other module names is no longer published.
    for (const auto& file : files) {
        // This module's bundle rows are gone by now, so any row found belongs to another module
        // that still uses the file.
        auto query = db.Prepare("SELECT 1 FROM bundle WHERE file = ?");
        std::error_code fsError;
        // A file that cannot be deleted does not change the result, as the module has already left
        // the database.
        if (!query.Bind(1, file).Next())
            fs::remove(contentDir / "bundles" / file, fsError);
    }
    return true;
}

// Checks both files before the database is touched, then stores the rows, copies the bundle and
// commits, in that order. Every early return after the transaction has begun leaves it
// uncommitted.
std::optional<std::int64_t> ModulePublisher::Publish(DbConnection& db, const fs::path& contentDir,
                                                     const fs::path& bundleFile, const fs::path& metaFile,
                                                     std::int64_t now, std::string& error) {
    std::ifstream metaStream(metaFile);
    // Parsing with exceptions turned off gives a discarded value for malformed text, which the
    // next test catches.
    json meta = json::parse(metaStream, nullptr, false);
    if (!metaStream || meta.is_discarded() || !meta.is_object()) {
        error = "cannot read the metadata file " + metaFile.string();
        return std::nullopt;
    }
    // Only the last part of the path becomes the published name; the folder the bundle comes from
    // does not matter.
    const std::string name = bundleFile.filename().string();
    if (!PlainFileName(name) || !fs::is_regular_file(bundleFile)) {
        error = "the bundle must be an existing file named with letters, digits, '.', '_' and '-' only";
        return std::nullopt;
    }
    const fs::path target = contentDir / "bundles" / name;
    std::error_code fsError;
    // A new version needs a new file name, so a published file is not overwritten. It also means
    // that a target removed after a failed commit is the copy made here and not an older bundle.
    if (fs::exists(target, fsError)) {
        error = "a bundle named " + name + " is already published; give the new one another file name";
        return std::nullopt;
    }
    json bundle = meta.value("bundle", json::object());
    // The real file name replaces whatever "file" the metadata holds.
    bundle["file"] = name;

    // Begun before the search by name, so that the search, the version worked out from it and the
    // writes belong to one transaction.
    Transaction transaction(db);
    if (!transaction.Began()) {
        error = "cannot store the module";
        return std::nullopt;
    }
    // A module of the same name gets a new version: a higher bundle version makes the app download
    // the new bundle once and then keep it cached.
    std::optional<std::int64_t> moduleId = FindByName(db, meta.value("name", ""));
    if (moduleId) {
        const std::int64_t previous = BundleVersion(db, *moduleId);
        // A missing version, or one that is not a whole number, counts as 0, so the choice falls
        // to the next number.
        const std::int64_t asked = bundle.contains("version") && bundle["version"].is_number_integer()
                                       ? bundle["version"].get<std::int64_t>()
                                       : 0;
        // The version always rises: with 3 stored, asking for 2 gives 4 and asking for 7 gives 7.
        bundle["version"] = std::max(asked, previous + 1);
        meta["bundle"] = bundle;
        if (!Replace(db, *moduleId, meta, now, error))
            return std::nullopt;
    } else {
        meta["bundle"] = bundle;
        // No version is filled in for a new module, so its metadata must state one, or
        // InsertBundles refuses it.
        if (!(moduleId = Insert(db, meta, now, error)))
            return std::nullopt;
    }
    fs::create_directories(target.parent_path(), fsError);
    // The copy comes before the commit, so that committed rows do not name a file that is not yet
    // in place. copy_file is called without the overwrite option, so it fails if the target has
    // appeared since the earlier test.
    if (fsError || !fs::copy_file(bundleFile, target, fsError) || fsError) {
        error = "cannot copy the bundle to " + target.string();
        return std::nullopt;
    }
    if (!transaction.Commit()) {
        // The rows were not stored, so the copy goes too. Left in place, it would block another
        // attempt under the same file name.
        fs::remove(target, fsError);
        error = "cannot store the module";
        return std::nullopt;
    }
    return moduleId;
}
