#pragma once

#include "content/DemoModule.h"

#include <filesystem>
#include <string>

// Builds a demo module's bundle: the manifest, every hand-written file under
// `<sources>/<bundleFile>/` (prefabs, timelines), the generated model and thumbnail.
// The same sources always give the same archive bytes. A module's image targets are
// scored first: a picture with too few or clustered features is refused. Each target also
// gets a printable A4 page, listed by an index.html.
class ContentBuilder {
  public:
    // `printables`: where the printable target pages go; empty: none are written.
    ContentBuilder(std::filesystem::path sources, std::filesystem::path output,
                   std::filesystem::path printables = {})
        : sources_(std::move(sources)), output_(std::move(output)), printables_(std::move(printables)) {}

    // Writes `<output>/<bundleFile>.zip`; false, with `error` saying why, when a
    // source is missing or the archive cannot be written.
    bool Build(const DemoModule& module, std::string& error) const;
    std::filesystem::path BundlePath(const DemoModule& module) const {
        return output_ / (module.bundleFile + ".zip");
    }
    const std::filesystem::path& PrintablesFolder() const { return printables_; }
    // The printable pages' index, for the modules given.
    bool WritePrintableIndex(const std::vector<DemoModule>& modules, std::string& error) const;

  private:
    std::filesystem::path sources_;
    std::filesystem::path output_;
    std::filesystem::path printables_;
};
