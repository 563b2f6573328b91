// A downloaded archive opened as a bundle and every file of it read and checked.
#include "platform/bundles/AssetBundle.h"
#include "platform/engine/Log.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = [] {
        Log::SetConsoleEnabled(false);
        return "/tmp/arclass-fuzz-archive-" + std::to_string(::getpid()) + ".zip";
    }();
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);
    std::string error;
    if (auto bundle = AssetBundle::Open(path, 1024 * 1024, error))
        bundle->VerifyFiles(error);
    std::remove(path.c_str());
    return 0;
}
