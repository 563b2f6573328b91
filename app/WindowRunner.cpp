/*
 * Parses the window's command-line options and runs the engine in an SDL window until it is
 * closed, the application quits, a requested screenshot is taken or a script ends. Each pass
 * gathers input, updates the screen state, runs a frame, then presents it. With a driver attached,
 * its commands run the engine's frames after the first, one command per pass. The driver and both
 * streams are held as plain pointers, so they must outlive the run.
 */
#include "app/WindowRunner.h"

#include <charconv>
#include <chrono>
#include <istream>
#include <ostream>

#include <SDL.h>

#include "app/AutomationDriver.h"
#include "platform/ar/ArCamera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/components/Camera.h"
#include "platform/render/CameraBackgroundPass.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/ImageFiles.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/SdlInputMapper.h"
#include "platform/render/SdlWindow.h"

namespace {
// The whole text has to be a number: "12px" fails, although out already holds 12 by then.
bool ParseInt(const std::string& text, int& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}
} // namespace

// Arguments not known here are passed over without an error. On failure, options may already hold
// values from earlier arguments.
bool ParseWindowOptions(const std::vector<std::string>& args, WindowOptions& options, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool hasValue = i + 1 < args.size();
        if (a == "--fullscreen") {
            options.fullScreen = true;
        } else if (a == "--no-vsync") {
            options.vsync = false;
        } else if (a == "--size") {
            auto x = hasValue ? args[i + 1].find('x') : std::string::npos;
            // The separator test comes first: it also covers a missing value, so args[i + 1] is
            // not touched past the end. For "1280x720" x is 4, which leaves "1280" and "720".
            if (x == std::string::npos || !ParseInt(args[i + 1].substr(0, x), options.width) ||
                !ParseInt(args[i + 1].substr(x + 1), options.height) || options.width < 64 ||
                options.height < 64 || options.width > 16384 || options.height > 16384) {
                error = "--size needs WIDTHxHEIGHT, for example 1280x720";
                return false;
            }
            ++i;
        } else if (a == "--quality") {
            if (!hasValue || (args[i + 1] != "full" && args[i + 1] != "basic")) {
                error = "--quality needs full or basic";
                return false;
            }
            // The increment takes the value along, so the loop does not look at it as an option.
            options.quality = args[++i] == "basic" ? RenderQuality::Basic : RenderQuality::Full;
        } else if (a == "--screenshot") {
            if (!hasValue) {
                error = "--screenshot needs a file name";
                return false;
            }
            options.screenshot = args[++i];
        } else if (a == "--after-frames") {
            if (!hasValue || !ParseInt(args[i + 1], options.afterFrames) || options.afterFrames < 1) {
                error = "--after-frames needs a positive number";
                return false;
            }
            ++i;
        }
    }
    return true;
}

void WindowRunner::Drive(AutomationDriver& driver, std::istream& script, std::ostream& answers) {
    driver_ = &driver;
    script_ = &script;
    answers_ = &answers;
}

// Skips blank lines and runs the next command. False means the script has ended or the driver is
// finished, and the caller then leaves its loop.
bool WindowRunner::DriveOneCommand() {
    std::string line;
    while (std::getline(*script_, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        *answers_ << driver_->Execute(line) << '\n' << std::flush;
        return !driver_->Finished();
    }
    return false;
}

int WindowRunner::Run() {
    WindowSettings settings;
    settings.width = options_.width;
    settings.height = options_.height;
    settings.fullScreen = options_.fullScreen;
    // A screenshot run does not wait for the display's refresh.
    settings.vsync = options_.vsync && options_.screenshot.empty();
    auto window = SdlWindow::Open(settings);
    if (!window)
        return 1;
    GlRenderer renderer;
    renderer.SetQuality(options_.quality);
    if (!renderer.Ok())
        return 1;
    SceneRenderer sceneRenderer(renderer);
    // The AR scene's camera picture behind the main camera's 3D content.
    CameraBackgroundPass cameraPicture(renderer);
    sceneRenderer.SetBackground([&](const Camera& camera) {
        ArCamera* ar = ArCamera::Current();
        // Other cameras get no picture, even while an AR camera is current.
        if (!ar || &camera != Camera::Main())
            return;
        if (auto picture = ar->Picture())
            cameraPicture.Draw(picture->rgba.data(), picture->width, picture->height, picture->serial,
                               renderer.Width(), renderer.Height());
    });
    SdlInputMapper input(engine_.GetInput());
    engine_.AddService(&sceneRenderer);
    engine_.ScreenState().fullScreen = options_.fullScreen;
    if (driver_) {
        // Captures the local renderer by reference, which is why the function is taken back after
        // the loop.
        driver_->SetScreenshotter([&renderer](const std::string& file, std::string& error) {
            if (WritePng(file, renderer.Width(), renderer.Height(), renderer.ReadPixels()))
                return true;
            error = "cannot write " + file;
            return false;
        });
    }

    const auto start = std::chrono::steady_clock::now();
    auto now = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    int exitCode = 0;
    for (int frame = 1; !input.QuitRequested() && !engine_.QuitRequested(); ++frame) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window->Handle(), &ww, &wh);
        // Both sizes are passed on because SDL's window units can differ from pixels on
        // high-density displays.
        input.SetGeometry(ww, wh, window->Width(), window->Height());
        SDL_Event event;
        // The queue is emptied before publishing, so a frame sees all the input that had arrived
        // by then.
        while (SDL_PollEvent(&event))
            input.Handle(event, now());
        input.Publish(now());
        // Behaviours may ask for full screen; the window follows.
        window->SetFullScreen(engine_.ScreenState().fullScreen);
        // Set before the frame runs, so that it works with the current size after a resize.
        engine_.ScreenState().width = window->Width();
        engine_.ScreenState().height = window->Height();
        sceneRenderer.SetTargetSize(window->Width(), window->Height());
        // A frame between two commands would see none of a scripted finger, which reads as a lift:
        // a swipe would end after its first touch. Only the first frame, which opens the start
        // scene, comes before the script's own.
        if (!driver_ || frame == 1)
            engine_.Frame();
        // Frames count from 1, so an afterFrames of 3 captures the third pass. The pixels are read
        // before the loop would present and swap.
        if (!options_.screenshot.empty() && frame >= options_.afterFrames) {
            auto pixels = renderer.ReadPixels();
            if (WritePng(options_.screenshot, renderer.Width(), renderer.Height(), pixels)) {
                Log::Info("Screenshot written: " + options_.screenshot);
            } else {
                exitCode = 1;
            }
            break;
        }
        renderer.PresentToWindow(window->Width(), window->Height());
        window->Swap();
        // Runs after the swap, so what the command's frames leave in the renderer is presented in
        // the next pass.
        if (driver_ && !DriveOneCommand())
            break;
    }
    if (driver_) {
        // The driver belongs to the caller and outlives this call, while the renderer the function
        // refers to does not.
        driver_->SetScreenshotter(nullptr);
        if (driver_->StoppedOnError())
            exitCode = 1;
    }
    // The engine holds the address of a local object, so it has to let go of it before this
    // function returns.
    engine_.RemoveService(&sceneRenderer);
    return exitCode;
}
