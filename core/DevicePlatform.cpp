/*
 * Converts between platform values and their names through one table indexed by the enum value, so
 * ARCore = 2 reads the third entry.
 */
#include "core/DevicePlatform.h"

#include <array>

namespace {
// The order must match the enum's numbers.
constexpr std::array<std::string_view, 4> kNames{"AndroidVuforia", "IOSVuforia", "ARCore", "ARKit"};
} // namespace

std::string_view DevicePlatformName(DevicePlatform platform) {
    // A negative value becomes a huge index, so one upper-bound test covers both ends.
    auto index = static_cast<size_t>(platform);
    return index < kNames.size() ? kNames[index] : std::string_view{};
}

std::optional<DevicePlatform> DevicePlatformFromName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name)
            return static_cast<DevicePlatform>(i);
    }
    return std::nullopt;
}
