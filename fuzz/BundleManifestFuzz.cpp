// A bundle's manifest text.
#include "platform/bundles/BundleManifest.h"

#include <cstdint>
#include <string_view>

// Hands the raw bytes to the manifest parser and drops its verdict, so a rejected manifest is a
// normal outcome.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    BundleManifest manifest;
    std::string error;
    BundleManifest::Parse(std::string_view(reinterpret_cast<const char*>(data), size), manifest, error);
    return 0;
}
