#pragma once

#include "platform/render/GlRenderer.h"

#include <iosfwd>
#include <string>
#include <vector>

class AutomationDriver;
class Engine;

// What the windowed mode takes from the command line.
struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    bool vsync = true;
    // Basic: diffuse light only, no image lighting or ground shadows, for weak devices.
    RenderQuality quality = RenderQuality::Full;
    // With a file, the back buffer of frame `afterFrames` is written there as
    // PNG and the program quits.
    std::string screenshot;
    int afterFrames = 1;
};

// Reads --size WxH, --fullscreen, --no-vsync, --quality full|basic, --screenshot FILE and
// --after-frames N; other arguments are left for the caller. False with a
// message for a bad value.
bool ParseWindowOptions(const std::vector<std::string>& args, WindowOptions& options, std::string& error);

// The windowed loop: SDL events become engine input, each engine frame is drawn
// by the scene renderer and shown with vsync. Ends on quit (Application::Quit,
// the window's close button) with everything released in order. The engine
// should run on a RealClock here.
class WindowRunner {
  public:
    WindowRunner(Engine& engine, WindowOptions options) : engine_(engine), options_(std::move(options)) {}
    // Feeds `driver` one command line of `script` per pass of the window loop, answers on
    // `answers`, and gives it the window's screenshots; the run then ends with the
    // script, as a headless one does. As there, the commands step the frames (the window
    // shows the last after each), so no frame of the window's own falls between two of them.
    void Drive(AutomationDriver& driver, std::istream& script, std::ostream& answers);
    // The process exit code: 0, or 1 when no window could be opened, the screenshot
    // failed or a driven command stopped the run on its error.
    int Run();

  private:
    // Runs the next command; false when the script or the driver is done.
    bool DriveOneCommand();

    Engine& engine_;
    WindowOptions options_;
    AutomationDriver* driver_ = nullptr;
    std::istream* script_ = nullptr;
    std::ostream* answers_ = nullptr;
};
