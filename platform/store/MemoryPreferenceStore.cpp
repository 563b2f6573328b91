/*
 * Holds ints and strings in one map, while a separate list keeps the keys in the order they were
 * first written, which is the order Dump returns. Both setters go through Store, which keeps map
 * and list in step.
 */
#include "platform/store/MemoryPreferenceStore.h"

bool MemoryPreferenceStore::HasKey(const std::string& key) {
    return values_.count(key) != 0;
}

// A value of the other kind is not converted: a key holding the string "5" gives the fallback
// here.
int MemoryPreferenceStore::GetInt(const std::string& key, int fallback) {
    auto found = values_.find(key);
    if (found == values_.end() || !std::holds_alternative<int>(found->second)) {
        return fallback;
    }
    return std::get<int>(found->second);
}

void MemoryPreferenceStore::SetInt(const std::string& key, int value) {
    Store(key, value);
}

std::string MemoryPreferenceStore::GetString(const std::string& key, const std::string& fallback) {
    auto found = values_.find(key);
    if (found == values_.end() || !std::holds_alternative<std::string>(found->second)) {
        return fallback;
    }
    return std::get<std::string>(found->second);
}

void MemoryPreferenceStore::SetString(const std::string& key, const std::string& value) {
    Store(key, value);
}

std::vector<std::pair<std::string, std::string>> MemoryPreferenceStore::Dump(bool maskSecrets) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (const std::string& key : order_) {
        // at() relies on Store having put every listed key in the map.
        const auto& value = values_.at(key);
        std::string text = std::holds_alternative<int>(value) ? std::to_string(std::get<int>(value))
                                                              : std::get<std::string>(value);
        // Numbers are shown even under a secret key.
        if (maskSecrets && IsSecretKey(key) && std::holds_alternative<std::string>(value)) {
            text = MaskedSecret(text);
        }
        entries.emplace_back(key, std::move(text));
    }
    return entries;
}

void MemoryPreferenceStore::Store(const std::string& key, std::variant<int, std::string> value) {
    auto [slot, added] = values_.insert_or_assign(key, std::move(value));
    // Overwriting keeps a key's first position and may change its kind.
    if (added) {
        order_.push_back(key);
    }
}
