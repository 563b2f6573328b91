#pragma once

#include "platform/store/PreferenceStore.h"

#include <map>
#include <variant>

// The in-memory twin of the preference store for tests: same contract, nothing kept
// after it is destroyed. Secrets are held in the clear (there is no file to protect)
// but masked by Dump like the real store.
class MemoryPreferenceStore : public PreferenceStore {
  public:
    bool HasKey(const std::string& key) override;
    int GetInt(const std::string& key, int fallback = 0) override;
    void SetInt(const std::string& key, int value) override;
    std::string GetString(const std::string& key, const std::string& fallback = "") override;
    void SetString(const std::string& key, const std::string& value) override;
    std::vector<std::pair<std::string, std::string>> Dump(bool maskSecrets) override;

  private:
    void Store(const std::string& key, std::variant<int, std::string> value);

    std::map<std::string, std::variant<int, std::string>, std::less<>> values_;
    std::vector<std::string> order_;
};
