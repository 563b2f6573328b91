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
    for (const std::string& key : assets.Keys()) {
        JsonNode prefab = assets[key];
        if (!prefab.IsString() ||
            std::find(result.files.begin(), result.files.end(), prefab.AsString()) == result.files.end()) {
            error = "manifest.json asset \"" + key + "\" does not name a file of the \"files\" list";
            return false;
        }
        result.assets.emplace_back(key, prefab.AsString());
    }
    manifest = std::move(result);
    return true;
}

std::string BundleManifest::ToJsonText() const {
    JsonWriter assetsJson = JsonWriter::Object();
    for (const auto& [asset, prefab] : assets)
        assetsJson.Set(asset, prefab);
    JsonWriter filesJson = JsonWriter::Array();
    for (const std::string& file : files)
        filesJson.Push(file);
    return JsonWriter::Object()
        .Set("format", format)
        .Set("name", name)
        .Set("assets", assetsJson)
        .Set("files", filesJson)
        .Dump();
}

const std::string* BundleManifest::PrefabOf(const std::string& assetName) const {
    for (const auto& [asset, prefab] : assets) {
        if (asset == assetName)
            return &prefab;
    }
    return nullptr;
}
