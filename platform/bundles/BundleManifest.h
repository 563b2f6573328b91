#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The "manifest.json" of a bundle (docs/bundle-format.md): which templates the bundle
// offers and which files it holds.
struct BundleManifest {
    static constexpr int kFormatVersion = 1;

    int format = 0;
    std::string name;
    // Template name -> prefab file, in manifest order.
    std::vector<std::pair<std::string, std::string>> assets;
    std::vector<std::string> files;
    // Pictures the AR scene looks for: optional, in manifest order.
    struct Target {
        std::string name;
        std::string image; // a PNG of the files list
        double width = 0;  // printed width, metres
    };
    std::vector<Target> targets;

    // False, with `error` saying what is wrong, for text that is not a manifest of a
    // format this build reads.
    static bool Parse(std::string_view text, BundleManifest& manifest, std::string& error);
    std::string ToJsonText() const;
    // The prefab file of a template, or nothing.
    const std::string* PrefabOf(const std::string& assetName) const;
};
