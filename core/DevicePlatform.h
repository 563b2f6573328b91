#pragma once

#include <optional>
#include <string_view>

// The AR platform of a build; fixed per build, never changed at run time.
enum class DevicePlatform { AndroidVuforia = 0, IOSVuforia = 1, ARCore = 2, ARKit = 3 };

// "AndroidVuforia", "IOSVuforia", "ARCore" or "ARKit": the value sent as "X-PLATFORM-KEY".
// A value outside the four gives the empty text.
std::string_view DevicePlatformName(DevicePlatform platform);
// The value of one of the four names; nothing for any other text.
std::optional<DevicePlatform> DevicePlatformFromName(std::string_view name);
