/*
 * Holds the process-wide pointer to the store in use, which it does not own, and the rules for
 * which keys are secret and how a secret is masked.
 */
#include "platform/store/PreferenceStore.h"

#include <cassert>

namespace {
PreferenceStore*& CurrentStore() {
    static PreferenceStore* store = nullptr;
    return store;
}
} // namespace

PreferenceStore& PreferenceStore::Current() {
    assert(CurrentStore() != nullptr && "no preference store is open");
    return *CurrentStore();
}

void PreferenceStore::SetCurrent(PreferenceStore* store) {
    CurrentStore() = store;
}

bool PreferenceStore::IsSecretKey(const std::string& key) {
    return key == "api_token" || key == "parental_control_pwd";
}

std::string PreferenceStore::MaskedSecret(const std::string& value) {
    // Count UTF-8 characters, not bytes: continuation bytes are 10xxxxxx.
    std::size_t characters = 0;
    for (unsigned char c : value) {
        // Adds one for each byte that does not continue a character: "é" is C3 A9 and only C3
        // counts.
        characters += (c & 0xC0) != 0x80;
    }
    return "<secret:" + std::to_string(characters) + " chars>";
}
