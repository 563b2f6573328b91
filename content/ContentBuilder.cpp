#include "content/ContentBuilder.h"

#include "platform/bundles/BundleManifest.h"
#include "platform/bundles/BundleWriter.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

bool ReadFile(const std::filesystem::path& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}

} // namespace

bool ContentBuilder::Build(const DemoModule& module, std::string& error) const {
    const std::filesystem::path folder = sources_ / module.bundleFile;
    std::error_code ec;
    std::vector<std::string> sourceFiles;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec)) {
        if (entry.is_regular_file())
            sourceFiles.push_back(entry.path().lexically_relative(folder).generic_string());
    }
    if (ec) {
        error = "cannot read the sources in " + folder.string() + ": " + ec.message();
        return false;
    }
    // Directory order differs between machines; the archive must not.
    std::sort(sourceFiles.begin(), sourceFiles.end());

    BundleManifest manifest;
    manifest.format = BundleManifest::kFormatVersion;
    manifest.name = module.bundleName;
    manifest.assets = module.assets;
    manifest.files = sourceFiles;
    manifest.files.push_back(module.modelFile);
    manifest.files.push_back(module.thumbnailFile);
    for (const auto& [asset, prefab] : module.assets) {
        if (std::find(sourceFiles.begin(), sourceFiles.end(), prefab) == sourceFiles.end()) {
            error = "module " + module.bundleFile + ": no prefab " + prefab + " for " + asset + " in " +
                    folder.string();
            return false;
        }
    }

    BundleWriter writer;
    writer.Add("manifest.json", manifest.ToJsonText());
    for (const std::string& file : sourceFiles) {
        std::string bytes;
        if (!ReadFile(folder / file, bytes)) {
            error = "cannot read " + (folder / file).string();
            return false;
        }
        writer.Add(file, std::move(bytes));
    }
    writer.Add(module.modelFile, module.buildModel());
    writer.Add(module.thumbnailFile, module.drawThumbnail().EncodePng());

    std::filesystem::create_directories(output_, ec);
    return writer.Write(BundlePath(module).string(), error);
}
