/*
 * Keeps a 32-byte key in the Secret Service as hex text, looked up by the same folder attribute
 * that Save files it under. Load tells a failing service from a missing or malformed entry, so
 * that the caller can choose between a fallback and a new key.
 */
#include "platform/store/SecretServiceKey.h"

#include "platform/engine/Log.h"

#include <libsecret/secret.h>
#include <sodium.h>

#include <cstdlib>

namespace {
const SecretSchema* Schema() {
    static const SecretSchema schema = {
        "org.arclass.PreferencesKey",
        SECRET_SCHEMA_NONE,
        {{"folder", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}}};
    return &schema;
}
} // namespace

bool SecretServiceKey::SessionAvailable() {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return bus && *bus;
}

SecretServiceKey::Found SecretServiceKey::Load(const std::string& folder, Key& key) {
    GError* error = nullptr;
    gchar* hex = secret_password_lookup_sync(Schema(), nullptr, &error, "folder", folder.c_str(), nullptr);
    // A null result alone means no entry; only error tells that the lookup itself failed.
    if (error) {
        Log::Warning(std::string("The Secret Service cannot be used: ") + error->message);
        g_error_free(error);
        return Found::NoService;
    }
    if (!hex)
        return Found::No;
    std::size_t length = 0;
    // Only exactly 64 hex digits pass: a shorter text leaves length below 32, and a longer one
    // does not fit in key and fails.
    const bool ok = sodium_hex2bin(key.data(), key.size(), hex, std::char_traits<char>::length(hex), nullptr,
                                   &length, nullptr) == 0 &&
                    length == key.size();
    secret_password_free(hex);
    return ok ? Found::Yes : Found::No;
}

bool SecretServiceKey::Save(const std::string& folder, const Key& key) {
    // Two digits a byte and the terminator: 32 * 2 + 1 = 65.
    char hex[sizeof(Key) * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, key.data(), key.size());
    GError* error = nullptr;
    const gboolean stored =
        secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, "arclass preferences key", hex,
                                   nullptr, &error, "folder", folder.c_str(), nullptr);
    sodium_memzero(hex, sizeof hex);
    if (error) {
        Log::Warning(std::string("The Secret Service cannot keep the preferences key: ") + error->message);
        g_error_free(error);
    }
    return stored;
}
