/*
 * Translates between layer names, numbers and bit masks through one table shared by the whole
 * program, where an empty string marks an unnamed layer.
 */
#include "platform/engine/physics/LayerMask.h"

#include <array>

namespace {
std::array<std::string, LayerMask::kLayerCount>& Names() {
    // Built on the first call, so the names are ready whichever caller comes first.
    static std::array<std::string, LayerMask::kLayerCount> names = [] {
        std::array<std::string, LayerMask::kLayerCount> n;
        n[0] = "Default";
        n[5] = "UI";
        return n;
    }();
    return names;
}
} // namespace

int LayerMask::NameToLayer(std::string_view name) {
    for (int layer = 0; layer < kLayerCount; ++layer) {
        // Without the empty check, an empty name would match the first unnamed layer.
        if (!name.empty() && Names()[static_cast<size_t>(layer)] == name)
            return layer;
    }
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    return layer >= 0 && layer < kLayerCount ? Names()[static_cast<size_t>(layer)] : std::string();
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (std::string_view name : names) {
        const int layer = NameToLayer(name);
        // Shifting by -1 would be undefined. "Default" and "UI" give 1 | 32 = 33.
        if (layer >= 0)
            mask |= 1u << layer;
    }
    return static_cast<int>(mask);
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer >= 0 && layer < kLayerCount)
        Names()[static_cast<size_t>(layer)] = std::move(name);
}
