/*
 * Turns a manifest's target entries into grey pictures for the tracker, reading each file through
 * the bundle's assets and decoding it with OpenCV.
 */
#include "platform/ar/BundleTargets.h"

#include <opencv2/imgcodecs.hpp>

#include "platform/bundles/BundleAssets.h"
#include "platform/bundles/BundleManifest.h"

bool DecodeGreyImage(const std::string& bytes, GreyImage& image) {
    // Wraps the bytes without copying them; the cast is needed because cv::Mat takes a non-const
    // pointer, and decoding only reads.
    const cv::Mat raw(1, static_cast<int>(bytes.size()), CV_8UC1, const_cast<char*>(bytes.data()));
    const cv::Mat grey = cv::imdecode(raw, cv::IMREAD_GRAYSCALE);
    if (grey.empty())
        return false;
    image.width = grey.cols;
    image.height = grey.rows;
    image.pixels.assign(grey.datastart, grey.dataend);
    return true;
}

bool ReadBundleTargets(const BundleManifest& manifest, const BundleAssets& assets,
                       std::vector<ImageTarget>& targets, std::string& error) {
    std::vector<ImageTarget> read;
    for (const BundleManifest::Target& t : manifest.targets) {
        ImageTarget target;
        target.name = t.name;
        target.width = t.width;
        std::string bytes;
        if (!assets.ReadFile(t.image, bytes, error))
            return false;
        if (!DecodeGreyImage(bytes, target.picture)) {
            error = "target \"" + t.name + "\": " + t.image + " is not a picture";
            return false;
        }
        read.push_back(std::move(target));
    }
    // Handed over only once every target is decoded, so a failure leaves the caller's list as it
    // was.
    targets = std::move(read);
    return true;
}
