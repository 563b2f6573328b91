#pragma once

#include "platform/device/AppSettings.h"

// The settings this run uses: the build defaults until the application installs the ones
// it loaded (settings file, `--server`) at start-up. Tests install their own.
class ActiveSettings {
  public:
    static const AppSettings& Current();
    static void Set(AppSettings settings);
};
