/*
 * Packs one module into a zip and, on request, writes printable pages for its image targets. Build
 * lists and sorts the source files, fills the manifest while it checks prefabs and scores targets,
 * and adds the contents to the archive last, so a refused module never reaches the writer.
 * Failures come back as false with a message in `error`. WritePrintableIndex is a separate step
 * that links to the pages by the file names Build gives them.
 */
#include "content/ContentBuilder.h"

#include "platform/ar/TargetPicture.h"
#include "platform/bundles/BundleManifest.h"
#include "platform/bundles/BundleWriter.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream keeps its failure state, so this one test covers both a failed open and a failed
    // write. The data may still be buffered here; the destructor flushes it.
    return static_cast<bool>(out);
}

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
        // Names are kept relative to the folder and with forward slashes on every platform, so
        // that they match the module's prefab paths, such as prefabs/HumanHeart.json.
        if (entry.is_regular_file())
            sourceFiles.push_back(entry.path().lexically_relative(folder).generic_string());
    }
    // If the folder cannot be opened, the iterator starts at its end and the loop makes no pass;
    // only `ec` tells that apart from an empty folder.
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
    // Each prefab has to be among the files found on disk; the generated model and thumbnail do
    // not count, as only `sourceFiles` is searched.
    for (const auto& [asset, prefab] : module.assets) {
        if (std::find(sourceFiles.begin(), sourceFiles.end(), prefab) == sourceFiles.end()) {
            error = "module " + module.bundleFile + ": no prefab " + prefab + " for " + asset + " in " +
                    folder.string();
            return false;
        }
    }

    // The encoded pictures wait here until the manifest is complete, because the manifest goes
    // into the archive ahead of them.
    std::vector<std::pair<std::string, std::string>> targetFiles;
    for (const DemoModule::Target& t : module.targets) {
        const RgbImage picture = MakeTargetPicture(t.seed, 640, 480, t.title);
        const TargetScore score = ScoreTargetPicture(ToGrey(picture));
        if (!score.usable) {
            error = "module " + module.bundleFile + ": target " + t.name + " refused: " + score.message +
                    " (score " + std::to_string(score.score) + " of 100)";
            return false;
        }
        const std::string file = "targets/" + t.name + ".png";
        manifest.files.push_back(file);
        manifest.targets.push_back({t.name, file, t.width});
        targetFiles.emplace_back(file, EncodePng(picture));
        if (printables_.empty())
            continue;
        // The width is in metres and is rounded to whole centimetres for the caption: 0.18 gives
        // 18.5 before the cut, so 18 cm.
        const RgbImage page = MakePrintablePage(picture, t.width,
                                                t.title + ": print at 100 % so the picture is " +
                                                    std::to_string(static_cast<int>(t.width * 100 + 0.5)) +
                                                    " cm wide (score " + std::to_string(score.score) + ")");
        // The result is not tested here: if the folder could not be made, the write below fails
        // and reports it.
        std::error_code dirError;
        std::filesystem::create_directories(PrintablesFolder(), dirError);
        if (!WriteFile(PrintablesFolder() / (module.bundleFile + ".png"), EncodePng(page))) {
            error = "cannot write the printable target of " + module.bundleFile + " in " +
                    PrintablesFolder().string();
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
    // The model and thumbnail are generated only now, after the checks have passed and the sources
    // have been read.
    writer.Add(module.modelFile, module.buildModel());
    writer.Add(module.thumbnailFile, module.drawThumbnail().EncodePng());
    for (auto& [file, bytes] : targetFiles)
        writer.Add(file, std::move(bytes));

    std::filesystem::create_directories(output_, ec);
    return writer.Write(BundlePath(module).string(), error);
}

bool ContentBuilder::WritePrintableIndex(const std::vector<DemoModule>& modules, std::string& error) const {
    if (printables_.empty())
        return true;
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Printable AR "
        "targets</title></head>\n<body style=\"font-family: sans-serif\">\n<h1>Printable AR "
        "targets</h1>\n<p>Print a module's page at 100 % and point the camera at the picture.</p>\n<ul>\n";
    // One entry per target, so a module without targets adds none; the human_heart module links to
    // human_heart.png.
    for (const DemoModule& module : modules) {
        for (const DemoModule::Target& t : module.targets)
            html += "<li><a href=\"" + module.bundleFile + ".png\">" + t.title + "</a></li>\n";
    }
    html += "</ul>\n</body></html>\n";
    std::error_code ec;
    std::filesystem::create_directories(PrintablesFolder(), ec);
    if (!WriteFile(PrintablesFolder() / "index.html", html)) {
        error = "cannot write " + (PrintablesFolder() / "index.html").string();
        return false;
    }
    return true;
}
