#pragma once

#include <string>
#include <vector>

#include "platform/ar/ArTypes.h"

class BundleAssets;
struct BundleManifest;

// The image targets a bundle's manifest lists, with their pictures decoded to grey. False,
// with `error` naming the target, when a picture is missing or is not a picture.
bool ReadBundleTargets(const BundleManifest& manifest, const BundleAssets& assets,
                       std::vector<ImageTarget>& targets, std::string& error);

// A picture file's bytes (PNG, JPEG) as grey; false when they are no picture.
bool DecodeGreyImage(const std::string& bytes, GreyImage& image);
