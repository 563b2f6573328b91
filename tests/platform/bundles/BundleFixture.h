/*
 * Builds small bundle archives in memory for the bundle tests and lists the files of a folder.
 * MakeBundle packs prefab texts, usually from EmptyPrefab, with a matching manifest through
 * BundleWriter, and returns the finished file's bytes.
 */
#pragma once

#include "platform/bundles/BundleManifest.h"
#include "platform/bundles/BundleWriter.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TempFolder.h"

inline std::vector<std::string> FileNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // With an error code the iterator starts at its end if the folder cannot be opened, so a
    // missing folder gives an empty list. The order of names is unspecified.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// The bytes of a bundle archive named `name` whose templates map to the given prefab
// texts (template "X" -> "prefabs/X.json"), plus any extra files.
inline std::string MakeBundle(const std::string& name,
                              const std::vector<std::pair<std::string, std::string>>& prefabs,
                              const std::vector<std::pair<std::string, std::string>>& extraFiles = {}) {
    BundleManifest manifest;
    manifest.format = BundleManifest::kFormatVersion;
    manifest.name = name;
    BundleWriter writer;
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& [asset, text] : prefabs) {
        manifest.assets.emplace_back(asset, "prefabs/" + asset + ".json");
        files.emplace_back("prefabs/" + asset + ".json", text);
    }
    files.insert(files.end(), extraFiles.begin(), extraFiles.end());
    for (const auto& [path, bytes] : files)
        manifest.files.push_back(path);
    // The manifest is turned into text here, so every asset and path has to be in it by now.
    writer.Add("manifest.json", manifest.ToJsonText());
    for (const auto& [path, bytes] : files)
        writer.Add(path, bytes);

    TempFolder folder;
    std::string error;
    std::filesystem::path file = folder.Path() / "bundle.zip";
    // A failed write returns this text in place of an archive.
    if (!writer.Write(file.string(), error))
        return "unwritable: " + error;
    return ReadFileBytes(file);
}

// A prefab in the scene format: one object with no components.
inline std::string EmptyPrefab(const std::string& objectName) {
    // The name is inserted unescaped, so it must not contain quotes or backslashes.
    return R"({"objects": [{"name": ")" + objectName + R"("}]})";
}
