// A binary glTF model as a bundle may carry it.
#include "platform/engine/Log.h"
#include "platform/render/GltfModel.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        Log::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
    LoadGltfBinary(data, size, "fuzz.glb");
    return 0;
}
