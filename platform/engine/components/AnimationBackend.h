#pragma once

#include <memory>
#include <string_view>

#include "platform/engine/components/AnimatorController.h"

class SceneObject;

// Poses a model's nodes from its animations. The animator and the legacy
// animation player keep all state and timing in the engine and ask the backend
// only to load controllers by name, tell clip lengths and sample a clip. The
// default backend knows nothing and poses nothing.
class AnimationBackend {
  public:
    virtual ~AnimationBackend() = default;

    // A controller by the name scene files use; null when unknown.
    virtual std::shared_ptr<const AnimatorController> LoadController(std::string_view /*name*/) {
        return nullptr;
    }
    // Seconds of the named clip of the model under `root`; 0 when unknown.
    virtual float ClipLength(const SceneObject& /*root*/, std::string_view /*clip*/) { return 0; }
    // Poses the nodes under `root` at `seconds` into the clip.
    virtual void Sample(SceneObject& /*root*/, std::string_view /*clip*/, float /*seconds*/) {}

    // The backend in use; never null.
    static AnimationBackend& Current();
    // Installs a backend (null puts the default back). The caller keeps ownership.
    static void Install(AnimationBackend* backend);
};
