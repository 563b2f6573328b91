#pragma once

#include "content/PngImage.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One demo module's bundle: what the content tool generates for it and where its
// hand-written files (prefabs in the scene format) live under content/modules/.
struct DemoModule {
    std::string bundleFile; // "human_heart" -> bundles/human_heart.zip, and content/modules/human_heart/
    std::string bundleName; // the manifest's "name"
    // Template name -> prefab file inside the bundle.
    std::vector<std::pair<std::string, std::string>> assets;
    std::string modelFile;                   // path inside the bundle
    std::function<std::string()> buildModel; // the .glb bytes
    std::string thumbnailFile;
    std::function<PngImage()> drawThumbnail;
    // Printed pictures that the AR scene anchors the model to (docs/bundle-format.md).
    struct Target {
        std::string name;   // the manifest's target name; the picture is targets/<name>.png
        std::uint32_t seed; // the generated picture's pattern
        double width;       // printed width, metres
        std::string title;  // written across the picture
    };
    std::vector<Target> targets;

    // The modules the demo catalogue (server/demo/modules.json) names.
    static std::vector<DemoModule> All();
};
