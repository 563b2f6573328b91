#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Log.h"

class Engine;
class JsonNode;
class JsonWriter;
class SceneObject;

// Drives the engine from one JSON command per line and answers one JSON line
// each (docs/automation.md). Time moves only when a command runs frames, so a
// script sees the same frames on every run. A window loop can feed the same
// driver; only the screenshot needs it.
class AutomationDriver {
  public:
    // The preference store's keys and values, secrets masked.
    using PrefsSource = std::function<std::vector<std::pair<std::string, std::string>>()>;
    // Writes the current frame to `file`; false with a message when it cannot.
    using Screenshotter = std::function<bool(const std::string& file, std::string& error)>;
    // Called after each frame the driver runs with the unscaled simulated time; a pacer
    // holds the frame back until the wall clock has caught up (--real-time).
    using FramePacer = std::function<void(double simulatedSeconds)>;
    // The wall clock an `until` also waits on (tests give their own).
    using WallClock = std::function<std::chrono::steady_clock::time_point()>;

    explicit AutomationDriver(Engine& engine);

    void SetPrefsSource(PrefsSource source) { prefs_ = std::move(source); }
    void SetScreenshotter(Screenshotter screenshotter) { screenshot_ = std::move(screenshotter); }
    void SetFramePacer(FramePacer pacer) { pacer_ = std::move(pacer); }
    void SetWallClock(WallClock clock) { wallClock_ = std::move(clock); }

    // Runs one command line and returns its answer (no newline).
    std::string Execute(std::string_view line);
    // After `quit`, after the application quit, or after a failed command that
    // asked to stop on error.
    bool Finished() const;
    bool StoppedOnError() const { return stoppedOnError_; }

  private:
    struct Result;
    // One command: its "cmd" name and the member that runs it.
    struct Command {
        std::string_view name;
        Result (AutomationDriver::*run)(const JsonNode& command);
    };
    static const std::vector<Command>& Commands();

    Result Run(const JsonNode& command);
    Result Frames(const JsonNode& command);
    Result Wait(const JsonNode& command);
    Result Until(const JsonNode& command);
    Result Click(const JsonNode& command);
    Result Press(SceneObject& object, const std::string& commandName);
    Result Type(const JsonNode& command);
    Result Key(const JsonNode& command);
    Result Touch(const JsonNode& command);
    Result Drag(const JsonNode& command);
    Result Call(const JsonNode& command);
    Result Dump(const JsonNode& command);
    Result SceneName(const JsonNode& command);
    Result Prefs(const JsonNode& command);
    Result Logs(const JsonNode& command);
    Result Screenshot(const JsonNode& command);
    Result Quit(const JsonNode& command);

    // Runs frames; returns how many ran.
    int Step(int frames);
    // Runs frames until `done` holds (true) or `seconds` of unscaled simulated time and
    // as many seconds of wall-clock time have passed (false): simulated time runs far
    // ahead of a real server, whose answer must still be able to arrive. Without
    // `done`, until the simulated time has passed. Adds the frames run.
    bool StepFor(double seconds, const std::function<bool()>& done, int& frames);
    SceneObject* FindObject(const JsonNode& command, std::string& error, const char* key = "path") const;
    bool ClickPoint(SceneObject& object, float& x, float& y, std::string& error) const;
    JsonWriter DumpObject(const SceneObject& object) const;

    Engine& engine_;
    CapturingLogSink logs_;
    PrefsSource prefs_;
    Screenshotter screenshot_;
    FramePacer pacer_;
    WallClock wallClock_ = [] { return std::chrono::steady_clock::now(); };
    bool quit_ = false;
    bool stoppedOnError_ = false;
};
