#pragma once

#include "content/DemoModule.h"

#include <filesystem>
#include <string>

// Builds a demo module's bundle: the manifest, every hand-written file under
// `<sources>/<bundleFile>/` (prefabs, timelines), the generated model and thumbnail.
// The same sources always give the same archive bytes.
class ContentBuilder {
  public:
    ContentBuilder(std::filesystem::path sources, std::filesystem::path output)
        : sources_(std::move(sources)), output_(std::move(output)) {}

    // Writes `<output>/<bundleFile>.zip`; false, with `error` saying why, when a
    // source is missing or the archive cannot be written.
    bool Build(const DemoModule& module, std::string& error) const;
    std::filesystem::path BundlePath(const DemoModule& module) const {
        return output_ / (module.bundleFile + ".zip");
    }

  private:
    std::filesystem::path sources_;
    std::filesystem::path output_;
};
