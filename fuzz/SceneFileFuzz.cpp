// Scene and prefab files against the engine's registered types.
#include "platform/engine/Log.h"
#include "platform/engine/components/ComponentRegistration.h"
#include "platform/engine/registry/Registry.h"
#include "platform/engine/ui/UiRegistration.h"
#include "platform/scenes/SceneFile.h"

#include <cstdint>
#include <string_view>

// Reads the input as a scene file, with the UI and scene component types known to the global
// registry. Registration runs once per process, on the first call, because all later inputs share
// that registry; the file object is new for each input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = [] {
        Log::SetConsoleEnabled(false);
        RegisterUiTypes(Registry::Global());
        RegisterSceneComponentTypes(Registry::Global());
        return true;
    }();
    (void)registered;
    SceneFile file;
    std::string error;
    file.Read(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json", error);
    return 0;
}
