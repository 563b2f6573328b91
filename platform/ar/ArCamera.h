#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ar/ArTypes.h"

// What the AR scene's behaviours ask of the AR layer: its start, the camera's focus, why
// the camera is not running, and the pictures to look for. ArSession is the real one;
// tests put in their own.
class ArCamera {
  public:
    enum class FocusMode { CONTINUOUS_AUTO };

    static ArCamera* Current();
    static void SetCurrent(ArCamera* camera);

    // Called on the main thread once the camera gives pictures (at the next frame if it
    // already does); a handle for Unregister.
    virtual int RegisterStartedCallback(std::function<void()> callback) = 0;
    virtual void UnregisterStartedCallback(int handle) = 0;
    // True when the camera takes the mode.
    virtual bool SetFocusMode(FocusMode mode) = 0;
    // Why the camera is not running; empty while it runs or before it is asked for.
    virtual std::string CameraError() const = 0;
    // The pictures to look for (the open module's); replaces the ones before.
    virtual void LoadTargets(std::vector<ImageTarget> targets) = 0;
    // The latest camera picture, for the background; null before the first.
    virtual std::shared_ptr<const CameraPicture> Picture() const = 0;

  protected:
    ~ArCamera() = default;
};
