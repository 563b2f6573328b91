#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Layers are numbers 0 to 31 on scene objects; masks have one bit per layer.
// "Default" is layer 0 and "UI" layer 5; a project names the others.
struct LayerMask {
    static constexpr int kLayerCount = 32;

    static int NameToLayer(std::string_view name); // -1 for an unknown name
    static std::string LayerToName(int layer);     // empty when unnamed
    // The mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
    static void SetLayerName(int layer, std::string name);
    static bool Contains(int mask, int layer) {
        return layer >= 0 && layer < kLayerCount && (static_cast<unsigned>(mask) >> layer & 1u) != 0;
    }
};
