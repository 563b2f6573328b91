#include "server/Schema.h"

#include "server/DbConnection.h"

namespace {
constexpr const char* kSchema = R"sql(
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
CREATE TABLE IF NOT EXISTS password_reset (
  account_id INTEGER PRIMARY KEY REFERENCES account(id), code_hash BLOB NOT NULL UNIQUE,
  expires_at INTEGER NOT NULL);
)sql";
} // namespace

bool Schema::Create(DbConnection& db) {
    if (!db.Exec(kSchema))
        return false;
    // Databases from before sessions expired: their tokens start a full idle period now.
    const bool hasLastUse =
        db.Prepare("SELECT 1 FROM pragma_table_info('token') WHERE name = 'last_used_at'").Next();
    return hasLastUse || db.Exec("ALTER TABLE token ADD COLUMN last_used_at INTEGER NOT NULL DEFAULT 0; "
                                 "UPDATE token SET last_used_at = CAST(strftime('%s', 'now') AS INTEGER);");
}
