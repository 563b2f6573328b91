// A model as an author hands it to `arclass-content pack`: what the loader accepts is
// compressed both ways, and the result loaded again, as the packer does.
#include "platform/engine/Log.h"
#include "platform/render/GlbDracoCompression.h"
#include "platform/render/GlbMeshoptCompression.h"
#include "platform/render/GlbQuantization.h"
#include "platform/render/GltfModel.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        Log::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
    if (!LoadGltfBinary(data, size, "fuzz.glb"))
        return 0;
    const std::string glb(reinterpret_cast<const char*>(data), size);
    std::string quantized, meshopt, draco, error;
    if (QuantizeGlbGeometry(glb, quantized, error) && CompressGlbMeshopt(quantized, meshopt, error))
        LoadGltfBinary(reinterpret_cast<const std::uint8_t*>(meshopt.data()), meshopt.size(), "fuzz.glb");
    if (CompressGlbDraco(glb, draco, error))
        LoadGltfBinary(reinterpret_cast<const std::uint8_t*>(draco.data()), draco.size(), "fuzz.glb");
    return 0;
}
