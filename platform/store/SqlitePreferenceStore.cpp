/*
 * Opens the preference file and serves gets and sets from it through prepared statements. Open
 * first finds the key for secrets, in the Secret Service or a key file, then has TryOpen ready the
 * database; a damaged file is moved aside and a new one tried once, and other failures end in a
 * memory store. Setters bind set_ and hand it to Write; SetString seals a secret and Unseal opens
 * it again. The statements are shared between calls, so each use must be reset before the next,
 * which Reset does at scope end, and calls on one store must not overlap.
 */
#include "platform/store/SqlitePreferenceStore.h"

#include "platform/engine/Log.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/store/SecretServiceKey.h"

#include <sodium.h>
#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Values live in one table; SQLite's own value types tell integers (INTEGER), texts
// (TEXT) and sealed secrets (BLOB: nonce followed by the box) apart. The row id keeps
// the order in which keys were first written.
constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value)";
constexpr const char* kHas = "SELECT 1 FROM prefs WHERE key = ?1";
constexpr const char* kGet = "SELECT value FROM prefs WHERE key = ?1";
// The upsert changes the row in place and keeps its rowid, so a rewritten key holds its place in
// Dump. INSERT OR REPLACE would delete the row and add a new one at the end.
constexpr const char* kSet =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* kAll = "SELECT key, value FROM prefs ORDER BY rowid";

// Resets a statement when a read leaves scope, so the next read starts clean and the
// WAL read lock is released.
struct Reset {
    sqlite3_stmt* statement;
    ~Reset() {
        sqlite3_reset(statement);
        // Bindings made with SQLITE_STATIC point into the caller's strings, so none may stay
        // behind once the call is over.
        sqlite3_clear_bindings(statement);
    }
};

// Binds parameter 1 without a copy: key must stay alive and unchanged until the statement has been
// stepped and reset.
void BindKey(sqlite3_stmt* statement, const std::string& key) {
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

std::string PragmaText(sqlite3* db, const char* pragma, int& rc) {
    sqlite3_stmt* statement = nullptr;
    rc = sqlite3_prepare_v2(db, pragma, -1, &statement, nullptr);
    std::string text;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            const unsigned char* value = sqlite3_column_text(statement, 0);
            text = value ? reinterpret_cast<const char*>(value) : "";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    // After a failed prepare the statement is null, and finalizing null does nothing.
    sqlite3_finalize(statement);
    return text;
}

// Local time to the second. Two calls within one second give the same text, which AsideName
// settles by counting.
std::string Timestamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// A free name next to path for a damaged file; an earlier damaged file is never replaced.
fs::path AsideName(const fs::path& path) {
    fs::path base = path.string() + ".damaged-" + Timestamp();
    fs::path candidate = base;
    std::error_code ec;
    // The "-wal" name is tested too, because MoveDatabaseAside renames the companion to it. When
    // the base name is taken, the next ones tried end in "-2", then "-3".
    for (int n = 2; fs::exists(candidate, ec) || fs::exists(candidate.string() + "-wal", ec); ++n) {
        candidate = base.string() + "-" + std::to_string(n);
    }
    return candidate;
}

// Moves the database and its WAL companions aside together: the WAL belongs to the
// damaged file and must not be replayed into the new one.
bool MoveDatabaseAside(const fs::path& path, const fs::path& aside, std::string& error) {
    std::error_code ec;
    // The database goes first: if this rename fails nothing has moved yet, and the files are still
    // together under their old names.
    fs::rename(path, aside, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path companion = path.string() + suffix;
        // SQLite normally removes the companions on a clean close, so a missing one is no error.
        if (fs::exists(companion, ec)) {
            fs::rename(companion, aside.string() + suffix, ec);
        }
    }
    return true;
}

// On false, key may already have been partly overwritten; use it only after true. O_NOFOLLOW makes
// a symbolic link at path fail to open.
bool ReadKeyFile(const fs::path& path, SqlitePreferenceStore::SecretKey& key, std::string& problem) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        problem = std::strerror(errno);
        return false;
    }
    struct stat info {};
    // The checks use the open descriptor, so they describe the very file that is read. The &&
    // chain reads only from a regular file of exactly 32 bytes.
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
              info.st_size == static_cast<off_t>(key.size()) &&
              ::read(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
    // 077 covers the group and other permissions: 0640 & 077 is 040, so the mode is tightened,
    // while 0600 gives 0. The key is used in both cases.
    if (ok && (info.st_mode & 077) != 0) {
        Log::Warning("Key file " + path.string() + " was readable by others; restricting it to its owner");
        ::fchmod(fd, 0600);
    }
    ::close(fd);
    if (!ok) {
        problem = "not a key file of " + std::to_string(key.size()) + " bytes";
    }
    return ok;
}

bool CreateKeyFile(const fs::path& path, SqlitePreferenceStore::SecretKey& key, std::string& problem) {
    // O_EXCL fails if the name is taken in any form, so an existing key is never overwritten. The
    // mode keeps others out from the moment the file is created.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        problem = std::strerror(errno);
        return false;
    }
    crypto_secretbox_keygen(key.data());
    // fsync comes before the key is put to use: if its bytes were lost in a power cut, secrets
    // sealed with it could not be opened again.
    bool ok = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) {
        problem = "cannot write it";
    }
    return ok;
}

// The key of the secret values: read from the key file, created on first run. A key
// file that cannot be used is moved aside like a damaged database; the secrets sealed
// with it are lost (the user signs in again), nothing else is.
bool LoadSecretKey(const fs::path& path, SqlitePreferenceStore::SecretKey& key) {
    std::error_code ec;
    std::string problem;
    // symlink_status looks at the link and not its target, so a dangling link counts as present.
    // It is then moved aside below, where CreateKeyFile alone would fail on it.
    if (!fs::exists(fs::symlink_status(path, ec))) {
        if (CreateKeyFile(path, key, problem)) {
            return true;
        }
        Log::Error("Cannot create the key file " + path.string() + ": " + problem);
        return false;
    }
    if (ReadKeyFile(path, key, problem)) {
        return true;
    }
    fs::path aside = AsideName(path);
    fs::rename(path, aside, ec);
    if (ec) {
        Log::Error("Key file " + path.string() + " is unusable (" + problem + ") and cannot be moved to " +
                   aside.string() + ": " + ec.message());
        return false;
    }
    Log::Error("Key file " + path.string() + " is unusable (" + problem + "); moved it to " + aside.string() +
               " and created a new one");
    if (CreateKeyFile(path, key, problem)) {
        return true;
    }
    Log::Error("Cannot create the key file " + path.string() + ": " + problem);
    return false;
}

// The key from the Secret Service, moving a key file into it on the way; false when the service cannot
// be used, and the key file serves.
bool LoadPlatformKey(const fs::path& folder, SqlitePreferenceStore::SecretKey& key) {
    if (!SecretServiceKey::SessionAvailable())
        return false;
    std::error_code ec;
    // The entry is filed under a full path, so it does not depend on the working directory at the
    // next start; "data" and "./data" in one directory give the same name.
    const std::string name = fs::absolute(folder, ec).lexically_normal().string();
    const fs::path keyFile = folder / "prefs.key";
    switch (SecretServiceKey::Load(name, key)) {
    case SecretServiceKey::Found::Yes:
        // The service's copy wins, and a key file still lying there is removed.
        fs::remove(keyFile, ec);
        return true;
    case SecretServiceKey::Found::NoService:
        return false;
    case SecretServiceKey::Found::No:
        break;
    }
    std::string problem;
    // A usable key file is taken over unchanged, so secrets already sealed with it stay readable.
    // Only without one is a new key made.
    if (!ReadKeyFile(keyFile, key, problem))
        crypto_secretbox_keygen(key.data());
    // The file is removed only after the service has accepted the key, as it may be the sole copy.
    // On failure the caller turns to LoadSecretKey, which fills key anew from the file.
    if (!SecretServiceKey::Save(name, key))
        return false;
    fs::remove(keyFile, ec);
    return true;
}
} // namespace

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const std::string& dataDir, KeyStorage keys) {
    const fs::path folder(dataDir);
    const fs::path database = folder / "prefs.db";
    // Each path that gives up returns through here, so the reason is logged once and the caller
    // gets a working store and not null.
    auto inMemory = [&](const std::string& why) -> std::unique_ptr<PreferenceStore> {
        Log::Error("Preferences are kept in memory for this run only: " + why);
        return std::make_unique<MemoryPreferenceStore>();
    };

    // Must come before keys are generated or nonces drawn. It returns 1 when the library is
    // already initialised, so only a negative result is a failure.
    if (sodium_init() < 0) {
        return inMemory("libsodium cannot start");
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        return inMemory("cannot create the data folder " + folder.string() + ": " + ec.message());
    }
    SqlitePreferenceStore::SecretKey secretKey{};
    // With KeyStorage::File the first && stops at once and the Secret Service is never asked. The
    // key file is used then, or when LoadPlatformKey returns false.
    if (!(keys == KeyStorage::Platform && LoadPlatformKey(folder, secretKey)) &&
        !LoadSecretKey(folder / "prefs.key", secretKey)) {
        return inMemory("no usable key file in " + folder.string());
    }

    std::string error;
    bool fileAtFault = false;
    if (auto store = SqlitePreferenceStore::TryOpen(database.string(), secretKey, error, fileAtFault)) {
        return store;
    }
    // TryOpen also blames the file when it could not be created, for example in a folder without
    // write permission. Then there is nothing to move aside, hence the test for existence.
    if (!fileAtFault || !fs::exists(database, ec)) {
        return inMemory("cannot open " + database.string() + ": " + error);
    }
    fs::path aside = AsideName(database);
    std::string moveError;
    if (!MoveDatabaseAside(database, aside, moveError)) {
        return inMemory(database.string() + " is unreadable or corrupt (" + error +
                        ") and cannot be moved to " + aside.string() + ": " + moveError);
    }
    Log::Error("Preference database " + database.string() + " is unreadable or corrupt (" + error +
               "); moved it to " + aside.string() + " and starting with defaults");
    // The second and last try, with the path now free; a failure here moves nothing more.
    if (auto store = SqlitePreferenceStore::TryOpen(database.string(), secretKey, error, fileAtFault)) {
        return store;
    }
    return inMemory("cannot create " + database.string() + ": " + error);
}

// The order of the steps matters: the locking mode is set before WAL is first used, the integrity
// check runs before the schema may write, and the statements come last because preparing them
// needs the table.
std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::TryOpen(const std::string& path,
                                                                      const SecretKey& secretKey,
                                                                      std::string& error, bool& fileAtFault) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    // Owning the handle at once means every failure below closes it.
    std::unique_ptr<SqlitePreferenceStore> store(db ? new SqlitePreferenceStore(db, secretKey) : nullptr);
    auto fail = [&](int code) -> std::unique_ptr<SqlitePreferenceStore> {
        // SQLite may give no handle at all when memory runs out; then only the code can be put
        // into words.
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
        if (error.empty() || error == "not an error") {
            error = sqlite3_errstr(code);
        }
        // The low byte is the primary code, so extended codes are classed with their kind:
        // SQLITE_BUSY_RECOVERY is 261, and 261 & 0xFF = 5, which is SQLITE_BUSY. Busy, locked and
        // out of memory say nothing about the file's content and must not get it moved aside.
        int primary = code & 0xFF;
        fileAtFault = primary != SQLITE_BUSY && primary != SQLITE_LOCKED && primary != SQLITE_NOMEM;
        return nullptr;
    };
    if (rc != SQLITE_OK) {
        return fail(rc);
    }
    sqlite3_extended_result_codes(db, 1);
    // A previous instance that is just exiting may hold the lock for a moment.
    sqlite3_busy_timeout(db, 250);

    // One process owns the preferences: holding the lock for the whole run keeps the
    // WAL index in process memory, so a get makes no locking system calls. A second
    // instance on the same folder finds the file busy and keeps its values in memory.
    PragmaText(db, "PRAGMA locking_mode=EXCLUSIVE", rc);
    if (rc != SQLITE_OK) {
        return fail(rc);
    }
    std::string mode = PragmaText(db, "PRAGMA journal_mode=WAL", rc);
    if (rc != SQLITE_OK) {
        return fail(rc);
    }
    // When SQLite cannot switch it may report the mode still in force without an error, so rc
    // alone is not enough.
    if (mode != "wal") {
        error = "journal mode is " + mode + ", not wal";
        fileAtFault = true;
        return nullptr;
    }
    PragmaText(db, "PRAGMA synchronous=NORMAL", rc);
    if (rc != SQLITE_OK) {
        return fail(rc);
    }
    std::string check = PragmaText(db, "PRAGMA quick_check", rc);
    if (rc != SQLITE_OK) {
        return fail(rc);
    }
    // Damage is reported as rows of text while rc stays SQLITE_OK. A sound file gives the single
    // row "ok".
    if (check != "ok") {
        error = "integrity check: " + check;
        fileAtFault = true;
        return nullptr;
    }
    if ((rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr)) != SQLITE_OK) {
        return fail(rc);
    }
    // Each SQL text is paired with the member that receives its statement. If one fails, the
    // destructor finalizes those already made and the rest are still null.
    for (auto [sql, statement] : {std::pair{kHas, &store->has_}, std::pair{kGet, &store->get_},
                                  std::pair{kSet, &store->set_}, std::pair{kAll, &store->all_}}) {
        if ((rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr)) !=
            SQLITE_OK) {
            return fail(rc);
        }
    }
    return store;
}

SqlitePreferenceStore::SqlitePreferenceStore(sqlite3* db, const SecretKey& secretKey)
    : db_(db), secretKey_(secretKey) {}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    // Statements go before the connection, since sqlite3_close refuses to close while one is still
    // open. Those left null by a failed TryOpen are skipped by SQLite.
    for (sqlite3_stmt* statement : {has_, get_, set_, all_}) {
        sqlite3_finalize(statement);
    }
    sqlite3_close(db_);
    // A plain fill of memory about to be freed may be optimized away; sodium_memzero is not.
    sodium_memzero(secretKey_.data(), secretKey_.size());
}

bool SqlitePreferenceStore::HasKey(const std::string& key) {
    Reset reset{has_};
    BindKey(has_, key);
    // A row of any kind counts, even one that GetInt or GetString would answer with the fallback.
    return sqlite3_step(has_) == SQLITE_ROW;
}

int SqlitePreferenceStore::GetInt(const std::string& key, int fallback) {
    Reset reset{get_};
    BindKey(get_, key);
    // The stored type is checked before reading because SQLite would convert: the text "12" would
    // come out as 12, but here it gives the fallback.
    if (sqlite3_step(get_) != SQLITE_ROW || sqlite3_column_type(get_, 0) != SQLITE_INTEGER) {
        return fallback;
    }
    sqlite3_int64 value = sqlite3_column_int64(get_, 0);
    // A number outside the int range gives the fallback and is not cut down: 2147483648 is one too
    // large.
    return value >= INT32_MIN && value <= INT32_MAX ? static_cast<int>(value) : fallback;
}

void SqlitePreferenceStore::SetInt(const std::string& key, int value) {
    BindKey(set_, key);
    sqlite3_bind_int64(set_, 2, value);
    Write(key, set_);
}

std::string SqlitePreferenceStore::GetString(const std::string& key, const std::string& fallback) {
    Reset reset{get_};
    BindKey(get_, key);
    if (sqlite3_step(get_) != SQLITE_ROW) {
        return fallback;
    }
    switch (sqlite3_column_type(get_, 0)) {
    case SQLITE_TEXT:
        // The byte count keeps a text with a zero byte inside whole. The copy is made before reset
        // runs, after which SQLite's pointer is no longer valid.
        return std::string(reinterpret_cast<const char*>(sqlite3_column_text(get_, 0)),
                           static_cast<std::size_t>(sqlite3_column_bytes(get_, 0)));
    case SQLITE_BLOB: {
        const void* sealed = sqlite3_column_blob(get_, 0);
        return Unseal(key, sealed, sqlite3_column_bytes(get_, 0)).value_or(fallback);
    }
    default:
        return fallback;
    }
}

void SqlitePreferenceStore::SetString(const std::string& key, const std::string& value) {
    BindKey(set_, key);
    // Declared outside the branch because the blob is bound by address: the buffer must live until
    // Write has stepped the statement.
    std::vector<unsigned char> sealed;
    if (IsSecretKey(key)) {
        // Layout is nonce, then MAC and ciphertext: a value of 4 bytes takes 24 + 16 + 4 = 44.
        // Unseal relies on the same order.
        sealed.resize(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + value.size());
        unsigned char* nonce = sealed.data();
        randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
        crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                              reinterpret_cast<const unsigned char*>(value.data()), value.size(), nonce,
                              secretKey_.data());
        sqlite3_bind_blob(set_, 2, sealed.data(), static_cast<int>(sealed.size()), SQLITE_STATIC);
    } else {
        sqlite3_bind_text(set_, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    }
    Write(key, set_);
}

// Expects both parameters bound, and leaves the statement reset with its bindings cleared. A
// failure is logged with the key and SQLite's reason, without the value, and is not reported to
// the setter's caller.
void SqlitePreferenceStore::Write(const std::string& key, sqlite3_stmt* bound) {
    Reset reset{bound};
    int rc = sqlite3_step(bound);
    if (rc != SQLITE_DONE) {
        Log::Error("Cannot store the preference " + key + ": " + sqlite3_errmsg(db_));
    }
}

std::optional<std::string> SqlitePreferenceStore::Unseal(const std::string& key, const void* sealed,
                                                         int size) {
    const auto* bytes = static_cast<const unsigned char*>(sealed);
    const std::size_t overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // Blobs are accepted under secret keys only. Fewer than 40 bytes cannot hold nonce and MAC,
    // and would make the unsigned subtraction below wrap around; exactly 40 is a sealed empty
    // text.
    if (!IsSecretKey(key) || size < 0 || static_cast<std::size_t>(size) < overhead) {
        Log::Error("Preference " + key + " holds an unreadable value");
        return std::nullopt;
    }
    std::string plain(static_cast<std::size_t>(size) - overhead, '\0');
    // The MAC is verified as part of opening, so a different key or a changed byte ends in an
    // error and not in garbled text.
    if (crypto_secretbox_open_easy(
            reinterpret_cast<unsigned char*>(plain.data()), bytes + crypto_secretbox_NONCEBYTES,
            static_cast<std::size_t>(size) - crypto_secretbox_NONCEBYTES, bytes, secretKey_.data()) != 0) {
        Log::Error("Preference " + key + " cannot be decrypted with the key file; reading it as empty");
        return std::nullopt;
    }
    return plain;
}

std::vector<std::pair<std::string, std::string>> SqlitePreferenceStore::Dump(bool maskSecrets) {
    std::vector<std::pair<std::string, std::string>> entries;
    Reset reset{all_};
    while (sqlite3_step(all_) == SQLITE_ROW) {
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(all_, 0)),
                        static_cast<std::size_t>(sqlite3_column_bytes(all_, 0)));
        std::string text;
        switch (sqlite3_column_type(all_, 1)) {
        case SQLITE_INTEGER:
            text = std::to_string(sqlite3_column_int64(all_, 1));
            break;
        case SQLITE_TEXT:
            text.assign(reinterpret_cast<const char*>(sqlite3_column_text(all_, 1)),
                        static_cast<std::size_t>(sqlite3_column_bytes(all_, 1)));
            break;
        case SQLITE_BLOB: {
            const void* sealed = sqlite3_column_blob(all_, 1);
            // A blob that cannot be opened keeps its entry with an empty text, which shows as
            // "<secret:0 chars>" when masked.
            text = Unseal(key, sealed, sqlite3_column_bytes(all_, 1)).value_or("");
            if (maskSecrets) {
                text = MaskedSecret(text);
            }
            break;
        }
        // The setters write no other kind, so a NULL or REAL value is listed with an empty text.
        default:
            break;
        }
        entries.emplace_back(std::move(key), std::move(text));
    }
    return entries;
}
