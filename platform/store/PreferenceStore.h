#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

// The persistent key-value store of integers and texts shared by every scene.
//
// An abstract interface with two implementations: SqlitePreferenceStore (the real one,
// made by Open) and MemoryPreferenceStore (an in-memory twin for tests of behaviours).
//
// Contract of both: a key holds either an integer or a text; reading it with the other
// kind gives the fallback. Every set is done when it returns (the real store has
// committed it) and every get reads the store, so two readers always see the last
// write. The secret keys are kept in protected form and their values never reach a
// log line. Nothing here deletes a key.
class PreferenceStore {
  public:
    virtual ~PreferenceStore() = default;

    // The store that behaviours use; the application sets it once at start-up and
    // tests set their own. Asserts that one is set.
    static PreferenceStore& Current();
    static void SetCurrent(PreferenceStore* store);

    // Opens (or creates) "prefs.db" in dataDir, creating the folder and the key file
    // "prefs.key" as needed. A database that cannot be read is moved aside and the store
    // starts empty; if even that fails, or another running instance holds the file, the
    // values live in memory for this run. Every problem is one error line; this never
    // fails or throws.
    //
    // With KeyStorage::Platform the key lives in the desktop's Secret Service where a session offers
    // one (a key file from before moves there and is removed); the user-only key file is the fallback.
    // Tests keep the file, so that they never write into a developer's keyring.
    enum class KeyStorage { File, Platform };
    static std::unique_ptr<PreferenceStore> Open(const std::string& dataDir,
                                                 KeyStorage keys = KeyStorage::File);

    // "api_token" and "parental_control_pwd".
    static bool IsSecretKey(const std::string& key);

    virtual bool HasKey(const std::string& key) = 0;
    virtual int GetInt(const std::string& key, int fallback = 0) = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual std::string GetString(const std::string& key, const std::string& fallback = "") = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;

    // Every key with its value as text, in the order the keys were first written.
    // With maskSecrets a secret value shows as "<secret:N chars>".
    virtual std::vector<std::pair<std::string, std::string>> Dump(bool maskSecrets) = 0;

  protected:
    static std::string MaskedSecret(const std::string& value);
};
