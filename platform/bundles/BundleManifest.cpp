/*
 * Turns the text of a bundle's manifest into a BundleManifest and back. Parse checks the format
 * first, then reads the file list, and only then the assets and targets, because both must name
 * entries of that list. ToJsonText writes the same keys that Parse reads, and PrefabOf looks up a
 * template in the result.
 */
#include "platform/bundles/BundleManifest.h"

#include "platform/json/JsonNode.h"
#include "platform/json/JsonWriter.h"

#include <algorithm>

bool BundleManifest::Parse(std::string_view text, BundleManifest& manifest, std::string& error) {
    JsonNode root = JsonNode::Parse(text);
    if (!root.IsObject()) {
        error = "manifest.json is not a JSON object";
        return false;
    }
    // The format is settled before any other key is read, so another format is reported as such
    // and not as a missing field. The fallback of -1 cannot equal kFormatVersion.
    if (!root["format"].IsNumber() || root["format"].AsInt(-1) != kFormatVersion) {
        error = "manifest.json has format " + root["format"].AsString() + "; this build reads format " +
                std::to_string(kFormatVersion);
        return false;
    }
    JsonNode name = root["name"];
    JsonNode assets = root["assets"];
    JsonNode files = root["files"];
    if (!name.IsString() || name.AsString().empty()) {
        error = "manifest.json has no \"name\"";
        return false;
    }
    if (!assets.IsObject() || !files.IsArray()) {
        error = "manifest.json needs an \"assets\" object and a \"files\" array";
        return false;
    }
    // Filled apart from the caller's manifest, which stays untouched when a later check fails.
    BundleManifest result;
    result.format = kFormatVersion;
    result.name = name.AsString();
    for (const JsonNode& file : files.Elements()) {
        if (!file.IsString()) {
            error = "manifest.json \"files\" holds something other than a file name";
            return false;
        }
        result.files.push_back(file.AsString());
    }
    // The prefab must match an entry of "files" exactly: with only "heart.json" listed, an asset
    // naming "Heart.json" fails the whole manifest. An empty "files" list therefore passes only
    // with no assets.
    for (const std::string& key : assets.Keys()) {
        JsonNode prefab = assets[key];
        if (!prefab.IsString() ||
            std::find(result.files.begin(), result.files.end(), prefab.AsString()) == result.files.end()) {
            error = "manifest.json asset \"" + key + "\" does not name a file of the \"files\" list";
            return false;
        }
        result.assets.emplace_back(key, prefab.AsString());
    }
    // Optional: without the key the list stays empty and the manifest is still valid.
    if (JsonNode targets = root["targets"]; !targets.IsNull()) {
        if (!targets.IsArray()) {
            error = "manifest.json \"targets\" is not an array";
            return false;
        }
        for (const JsonNode& target : targets.Elements()) {
            // A width that is not given falls back to 0, which the check below refuses. That check
            // is written as a negated comparison so that it refuses NaN too.
            Target t{target["name"].AsString(), target["image"].AsString(), target["width"].AsDouble(0)};
            if (t.name.empty() ||
                std::find(result.files.begin(), result.files.end(), t.image) == result.files.end() ||
                !(t.width > 0)) {
                error = "manifest.json target \"" + t.name +
                        "\" needs a name, an image of the \"files\" list and a width above 0";
                return false;
            }
            result.targets.push_back(std::move(t));
        }
    }
    manifest = std::move(result);
    return true;
}

// Writes the format as it is held: a manifest built in code starts with 0, which Parse refuses, so
// set kFormatVersion first.
std::string BundleManifest::ToJsonText() const {
    JsonWriter assetsJson = JsonWriter::Object();
    for (const auto& [asset, prefab] : assets)
        assetsJson.Set(asset, prefab);
    JsonWriter filesJson = JsonWriter::Array();
    for (const std::string& file : files)
        filesJson.Push(file);
    JsonWriter manifest = JsonWriter::Object()
                              .Set("format", format)
                              .Set("name", name)
                              .Set("assets", assetsJson)
                              .Set("files", filesJson);
    // Left out when empty, which Parse reads back as an empty list.
    if (!targets.empty()) {
        JsonWriter targetsJson = JsonWriter::Array();
        for (const Target& t : targets)
            targetsJson.Push(
                JsonWriter::Object().Set("name", t.name).Set("image", t.image).Set("width", t.width));
        manifest.Set("targets", targetsJson);
    }
    return manifest.Dump();
}

// Compares names exactly, in order, and returns the first match. The pointer leads into this
// manifest's own list, so it is good only until that list changes or the manifest goes away.
const std::string* BundleManifest::PrefabOf(const std::string& assetName) const {
    for (const auto& [asset, prefab] : assets) {
        if (asset == assetName)
            return &prefab;
    }
    return nullptr;
}
