/*
 * Turns the command line into one of three runs, tested in this order: camera calibration, the
 * window, or a headless script. Bad options print the usage text and return 2; otherwise the
 * chosen run supplies the exit code. The windowed path reads its options and opens its script
 * before it builds any service, then attaches the services to the engine ahead of the start
 * scene's request. It takes that setup down again once the loop has returned.
 */
#include <fstream>
#include <iostream>

#include "app/AppOptions.h"
#include "app/AppServices.h"
#include "app/AutomationDriver.h"
#include "app/CameraCalibrationFile.h"
#include "app/HeadlessRunner.h"
#include "app/WindowRunner.h"
#include "platform/audio/SdlMixerAudioBackend.h"
#include "platform/device/AppSettings.h"
#include "platform/engine/components/AudioBackend.h"
#include "platform/store/PreferenceStore.h"

namespace {

int RunWindowed(const AppOptions& options) {
    WindowOptions window;
    std::string error;
    if (!ParseWindowOptions(options.windowArgs, window, error)) {
        std::cerr << "arclass: " << error << '\n' << kAppUsage;
        return 2;
    }
    // The runner keeps a pointer to this stream and reads a command per pass, so it has to live
    // until Run returns. For "-" it stays unopened and std::cin is passed instead.
    std::ifstream scriptFile;
    if (!options.script.empty() && options.script != "-") {
        scriptFile.open(options.script);
        if (!scriptFile) {
            std::cerr << "arclass: cannot read the script " << options.script << '\n';
            return 2;
        }
    }
    AppServices services(options);
    SdlMixerAudioBackend audio(options.dataDir);
    AudioBackend::Install(&audio);
    int code = 0;
    {
        // The inner block destroys the engine while the audio backend is still installed and the
        // services still exist.
        Engine engine(std::make_unique<RealClock>());
        services.Attach(engine);
        SceneManager::LoadSceneAsync(options.startScene);
        WindowRunner runner(engine, window);
        AutomationDriver driver(engine);
        // The store is dumped when the driver asks, not copied here.
        driver.SetPrefsSource([&services] { return services.Store().Dump(true); });
        if (!options.script.empty())
            runner.Drive(driver, options.script == "-" ? std::cin : scriptFile, std::cout);
        code = runner.Run();
        services.Detach(engine);
    }
    AudioBackend::Install(nullptr);
    return code;
}

} // namespace

int main(int argc, char** argv) {
    AppOptions options;
    std::string error;
    if (!ParseAppOptions(argc, argv, options, error)) {
        std::cerr << "arclass: " << error << '\n' << kAppUsage;
        return 2;
    }
    if (options.calibrate) {
        // A camera given as an option wins; the settings file is read only without one.
        const std::string camera = options.camera.empty()
                                       ? AppSettings::Load(options.dataDir + "/settings.json").camera
                                       : options.camera;
        return RunCameraCalibration(options, camera);
    }
    if (!options.headless)
        return RunWindowed(options);
    if (options.script.empty()) {
        std::cerr << "arclass: --headless runs a --script\n" << kAppUsage;
        return 2;
    }
    HeadlessRunner runner(options);
    if (options.script == "-")
        return runner.Run(std::cin, std::cout);
    std::ifstream script(options.script);
    if (!script) {
        std::cerr << "arclass: cannot read the script " << options.script << '\n';
        return 2;
    }
    return runner.Run(script, std::cout);
}
