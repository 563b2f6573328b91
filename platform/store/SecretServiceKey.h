#pragma once

#include <array>
#include <string>

// The preference store's secret key in the desktop's Secret Service (through libsecret), filed under
// the data folder's absolute path, so that a copy of the folder does not carry it. Used only when a
// session bus is announced (DBUS_SESSION_BUS_ADDRESS): without one nothing is started to find it.
class SecretServiceKey {
  public:
    using Key = std::array<unsigned char, 32>;
    enum class Found { Yes, No, NoService };

    static bool SessionAvailable();
    static Found Load(const std::string& folder, Key& key);
    static bool Save(const std::string& folder, const Key& key);
};
