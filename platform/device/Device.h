#pragma once

#include "platform/device/AppSettings.h"

#include <string>

// Facts about this device and installation, and the system browser.
class Device {
  public:
    // The folder of the installation's data (`--data-dir`); set once at start-up,
    // before the identifier is first read. It holds the fallback identifier.
    static void SetDataFolder(std::string folder);

    // An identifier for this device that is stable across runs and specific to this
    // application: a keyed hash of /etc/machine-id (never the machine id itself), or,
    // on a system without one, a random identifier kept in the data folder. 32 hex
    // digits. Computed once per run.
    static std::string DeviceUniqueIdentifier();
    // The computation behind it, for a given machine id file and data folder.
    static std::string DeriveIdentifier(const std::string& machineIdFile, const std::string& dataFolder);

    // The version text of the build (the CMake project version).
    static std::string ApplicationVersion();

    // Opens an http or https address in the system browser (`xdg-open` with the address
    // as its only argument, no shell). Anything else is refused with a log line.
    // True when the opener was started.
    static bool OpenURL(const std::string& url);
    // The opener program; tests and headless runs replace `xdg-open`.
    static void SetBrowserCommand(std::string program);
};
