/*
 * Brings a database up to the schema this server expects by running numbered SQL scripts in order
 * inside one transaction. Migrate reads the stored version, runs each later script and stores the
 * new number before it commits, so tables and number change together. The scripts are written
 * once, for SQLite, and InDialect rewrites their type words when the connection speaks PostgreSQL.
 * Two helpers cover what the scripts alone can't do: PreparePostgres must run before the first
 * script, and AddTokenLastUse right after it.
 */
#include "server/Schema.h"

#include "server/DbConnection.h"

#include <cctype>
#include <iterator>
#include <string>
#include <utility>

namespace {
// Version 1: the tables as the server made them before it counted versions; files from then open as
// version 0 and this runs on them without changing a row.
constexpr const char* kTables = R"sql(
CREATE TABLE IF NOT EXISTS setting (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS board (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, position INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS class (
  id INTEGER PRIMARY KEY, board_id INTEGER NOT NULL REFERENCES board(id), name TEXT NOT NULL,
  position INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS category (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, position INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS module (
  id INTEGER PRIMARY KEY, category_id INTEGER NOT NULL REFERENCES category(id), name TEXT NOT NULL,
  description TEXT NOT NULL, thumbnail TEXT NOT NULL, kind INTEGER NOT NULL,
  collaborator_name TEXT NOT NULL, collaborator_description TEXT NOT NULL, collaborator_image TEXT NOT NULL,
  launch_date TEXT, views INTEGER NOT NULL DEFAULT 0, reviews INTEGER NOT NULL DEFAULT 0,
  rating REAL NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS module_class (
  module_id INTEGER NOT NULL REFERENCES module(id), class_id INTEGER NOT NULL REFERENCES class(id),
  PRIMARY KEY (module_id, class_id));
CREATE INDEX IF NOT EXISTS module_class_by_class ON module_class(class_id);
CREATE TABLE IF NOT EXISTS bundle (
  module_id INTEGER NOT NULL REFERENCES module(id), platform TEXT NOT NULL, file TEXT NOT NULL,
  asset_name TEXT NOT NULL, version INTEGER NOT NULL, PRIMARY KEY (module_id, platform));
CREATE TABLE IF NOT EXISTS assessment (
  module_id INTEGER PRIMARY KEY REFERENCES module(id), total_duration INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS question (
  id INTEGER PRIMARY KEY, module_id INTEGER NOT NULL REFERENCES assessment(module_id), text TEXT NOT NULL,
  marks INTEGER NOT NULL, option_type INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS answer_option (
  id INTEGER PRIMARY KEY, question_id INTEGER NOT NULL REFERENCES question(id), text TEXT NOT NULL,
  is_right INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS note (
  id INTEGER PRIMARY KEY, module_id INTEGER NOT NULL REFERENCES module(id), title TEXT NOT NULL,
  owner TEXT NOT NULL, section INTEGER NOT NULL, link TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS video (
  id INTEGER PRIMARY KEY, module_id INTEGER NOT NULL REFERENCES module(id), title TEXT NOT NULL,
  thumb TEXT NOT NULL, owner TEXT NOT NULL, time TEXT NOT NULL, link TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS challenge (
  module_id INTEGER PRIMARY KEY REFERENCES module(id), max_attempts INTEGER NOT NULL,
  question_count INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS account (
  id INTEGER PRIMARY KEY, email TEXT NOT NULL UNIQUE COLLATE NOCASE, password_hash TEXT NOT NULL,
  first_name TEXT NOT NULL, last_name TEXT NOT NULL DEFAULT '', type INTEGER NOT NULL,
  collaboration INTEGER NOT NULL DEFAULT 1, school TEXT NOT NULL, city TEXT NOT NULL,
  grade_class_id INTEGER REFERENCES class(id), avatar TEXT NOT NULL DEFAULT '', created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS virtual_class (
  id INTEGER PRIMARY KEY, teacher_id INTEGER NOT NULL UNIQUE REFERENCES account(id), created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS token (
  hash BLOB PRIMARY KEY, account_id INTEGER NOT NULL REFERENCES account(id), created_at INTEGER NOT NULL,
  last_used_at INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS content_view (
  id INTEGER PRIMARY KEY, module_id INTEGER NOT NULL REFERENCES module(id), account_id INTEGER,
  device_id TEXT NOT NULL, started_at INTEGER NOT NULL, duration INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS rating (
  account_id INTEGER NOT NULL REFERENCES account(id), module_id INTEGER NOT NULL REFERENCES module(id),
  rating INTEGER NOT NULL, PRIMARY KEY (account_id, module_id));
CREATE TABLE IF NOT EXISTS assignment (
  teacher_id INTEGER NOT NULL REFERENCES account(id), module_id INTEGER NOT NULL REFERENCES module(id),
  assigned_at INTEGER NOT NULL, PRIMARY KEY (teacher_id, module_id));
CREATE TABLE IF NOT EXISTS assessment_result (
  id INTEGER PRIMARY KEY, account_id INTEGER NOT NULL REFERENCES account(id),
  module_id INTEGER NOT NULL REFERENCES module(id), score INTEGER NOT NULL, total INTEGER NOT NULL,
  submitted_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS challenge_result (
  id INTEGER PRIMARY KEY, account_id INTEGER NOT NULL REFERENCES account(id),
  module_id INTEGER NOT NULL REFERENCES module(id), total_question INTEGER NOT NULL,
  right_answer INTEGER NOT NULL, wrong_answer INTEGER NOT NULL, duration INTEGER NOT NULL,
  header_message TEXT NOT NULL, score TEXT NOT NULL, time TEXT NOT NULL, percentile TEXT NOT NULL,
  footer_message TEXT NOT NULL, submitted_at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS challenge_result_by_module ON challenge_result(module_id);
CREATE TABLE IF NOT EXISTS admin (
  id INTEGER PRIMARY KEY, email TEXT NOT NULL UNIQUE COLLATE NOCASE, password_hash TEXT NOT NULL,
  created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS admin_session (
  hash BLOB PRIMARY KEY, admin_id INTEGER NOT NULL REFERENCES admin(id), last_used INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS account_disabled (
  account_id INTEGER PRIMARY KEY REFERENCES account(id), disabled_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS password_reset (
  account_id INTEGER PRIMARY KEY REFERENCES account(id), code_hash BLOB NOT NULL UNIQUE,
  expires_at INTEGER NOT NULL);
)sql";

// Version 2: failed password checks, shared by every instance.
constexpr const char* kSignInFailures = R"sql(
CREATE TABLE IF NOT EXISTS sign_in_failure (key BLOB PRIMARY KEY, failures INTEGER NOT NULL, last_at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS sign_in_failure_by_time ON sign_in_failure(last_at);
)sql";

// The script at index i brings the database to version i + 1, so the order is fixed. A database
// that has passed a version doesn't run its script again: a schema change needs a new entry at the
// end, as an edit to an old one would reach new databases but not existing ones.
constexpr const char* kMigrations[] = {kTables, kSignInFailures};
// Adding a script without raising kVersion, or the reverse, stops the build; otherwise the loop in
// Migrate would skip the new script or read past the array.
static_assert(std::size(kMigrations) == Schema::kVersion);

// Migrations are written in SQLite's words; these are PostgreSQL's for the few that differ. Ids are
// handed out by PostgreSQL unless given; e-mail addresses compare without case, as under NOCASE.
constexpr std::pair<const char*, const char*> kPostgresWords[] = {
    {"id INTEGER PRIMARY KEY", "id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"},
    {"TEXT NOT NULL UNIQUE COLLATE NOCASE", "CITEXT NOT NULL UNIQUE"},
    {"INTEGER", "BIGINT"},
    {"REAL", "DOUBLE PRECISION"},
    {"BLOB", "BYTEA"},
};

// Replaces whole words of the SQL by plain text search, with no parsing, so it also rewrites
// matches inside quotes or names. The search is case-sensitive: type words in new scripts must be
// in capitals, and spaced exactly as in the table, to be found.
std::string InDialect(std::string sql, DbConnection::Dialect dialect) {
    if (dialect == DbConnection::Dialect::Sqlite)
        return sql;
    // The pairs apply in table order, long phrases before single words. If INTEGER were replaced
    // first, "id INTEGER PRIMARY KEY" would already read "id BIGINT PRIMARY KEY", the identity
    // phrase would no longer match, and PostgreSQL would not hand out ids.
    for (const auto& [sqlite, postgres] : kPostgresWords) {
        const std::string from = sqlite;
        // The search resumes one character after the last match, which may lie inside the text
        // just inserted. This ends because no replacement contains the phrase it replaces; a new
        // pair must keep to that.
        for (auto at = sql.find(from); at != std::string::npos; at = sql.find(from, at + 1)) {
            const auto end = at + from.size();
            // A match counts only when no letter or digit touches it on either side, so a longer
            // word that merely contains REAL or BLOB stays as it is. An underscore does not count
            // as part of the word here.
            const bool word = (at == 0 || !std::isalnum(static_cast<unsigned char>(sql[at - 1]))) &&
                              (end == sql.size() || !std::isalnum(static_cast<unsigned char>(sql[end])));
            if (word)
                sql.replace(at, from.size(), postgres);
        }
    }
    return sql;
}

// Files from before sessions expired have no last use: their tokens start a full idle period now.
bool AddTokenLastUse(DbConnection& db) {
    if (db.Speaks() != DbConnection::Dialect::Sqlite ||
        db.Prepare("SELECT 1 FROM pragma_table_info('token') WHERE name = 'last_used_at'").Next())
        return true;
    // SQLite accepts a new NOT NULL column only with a default that isn't null, so the rows get 0
    // first and the current Unix time next. strftime returns text, hence the cast.
    return db.Exec("ALTER TABLE token ADD COLUMN last_used_at INTEGER NOT NULL DEFAULT 0; "
                   "UPDATE token SET last_used_at = CAST(strftime('%s', 'now') AS INTEGER);");
}

// What PostgreSQL needs before version 1: the case-blind text type, and SQLite's instr().
bool PreparePostgres(DbConnection& db) {
    // Other dialects succeed here without running anything. Both statements can be repeated on a
    // database that already has the extension or the function. Like SQLite's instr, strpos counts
    // from 1 and gives 0 when the needle is absent.
    return db.Speaks() != DbConnection::Dialect::Postgres ||
           db.Exec("CREATE EXTENSION IF NOT EXISTS citext; "
                   "CREATE OR REPLACE FUNCTION instr(haystack text, needle text) RETURNS integer "
                   "LANGUAGE sql IMMUTABLE AS 'SELECT strpos(haystack, needle)';");
}
} // namespace

std::optional<int> Schema::VersionOf(DbConnection& db) {
    auto query = db.Prepare("SELECT version FROM schema_version");
    if (query.Next())
        return static_cast<int>(query.Int(0));
    // Next returns false both for an empty table and for a failed query, and Failed separates
    // them: an empty table is version 0, a failure is nothing. Mixing them up would make Migrate
    // start from the first script on a database it could not read.
    return query.Failed() ? std::nullopt : std::optional<int>(0);
}

bool Schema::Migrate(DbConnection& db, std::string& error) {
    // One instance at a time migrates; the others wait here and then find nothing to do.
    Transaction transaction(db);
    // The table is created before VersionOf reads it, so that a new database shows an empty table,
    // and thus version 0, instead of a failed query.
    if (!transaction.Began() ||
        !db.Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)")) {
        error = "cannot read the schema version";
        return false;
    }
    const auto version = VersionOf(db);
    if (!version) {
        error = "cannot read the schema version";
        return false;
    }
    if (*version > kVersion) {
        error = "the database has schema version " + std::to_string(*version) +
                ", newer than this arclass-server knows (" + std::to_string(kVersion) +
                "): run a newer arclass-server on it";
        return false;
    }
    // No commit is needed: a version could be read, so the table existed before and nothing has
    // changed.
    if (*version == kVersion)
        return true;
    // Only the first script needs this, since it creates the CITEXT columns. A database at version
    // 1 or later has been through it.
    if (*version == 0 && !PreparePostgres(db)) {
        error = "cannot prepare the database (is the citext extension installed?)";
        return false;
    }
    // From version 0 this runs kMigrations[0], then AddTokenLastUse, then kMigrations[1]. From
    // version 1 it starts at next = 2 and runs kMigrations[1] alone.
    for (int next = *version + 1; next <= kVersion; ++next) {
        if (!db.Exec(InDialect(kMigrations[next - 1], db.Speaks())) || (next == 1 && !AddTokenLastUse(db))) {
            error = "cannot migrate the database to schema version " + std::to_string(next);
            return false;
        }
    }
    // Version 0 means the table has no row yet, so an UPDATE would match nothing and the number
    // would be lost; later versions change the one row there is. Run also returns false when
    // preparing or binding failed.
    const bool stored =
        *version == 0 ? db.Prepare("INSERT INTO schema_version (version) VALUES (?)").Bind(1, kVersion).Run()
                      : db.Prepare("UPDATE schema_version SET version = ?").Bind(1, kVersion).Run();
    if (!stored || !transaction.Commit()) {
        error = "cannot store the schema version";
        return false;
    }
    return true;
}
