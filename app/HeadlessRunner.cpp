/*
 * Runs an automation script against an engine that has no window, one command line in and one
 * answer line out. The services are declared outside the inner block so that they outlive the
 * engine they are attached to, and they are detached before it is destroyed.
 */
#include "app/HeadlessRunner.h"

#include <iostream>
#include <string>

#include "app/AppServices.h"
#include "app/AutomationDriver.h"
#include "app/RealTimePacer.h"
#include "platform/engine/Engine.h"
#include "platform/store/PreferenceStore.h"

int HeadlessRunner::Run(std::istream& script, std::ostream& answers) {
    AppServices services(options_);
    int code = 0;
    {
        Engine engine(std::make_unique<FixedStepClock>(options_.fixedDt));
        services.Attach(engine);
        AutomationDriver driver(engine);
        driver.SetPrefsSource([&services] { return services.Store().Dump(true); });
        if (options_.realTime)
            driver.SetFramePacer(RealTimePacer());

        auto load = SceneManager::LoadSceneAsync(options_.startScene);
        // The load is asynchronous, so its result is read only after a frame has run.
        engine.Frame();
        if (!load->Succeeded()) {
            std::cerr << "arclass: the start scene '" << options_.startScene
                      << "' did not load (scene folder " << options_.sceneDir << ")\n";
            code = 1;
        }
        std::string line;
        while (code == 0 && !driver.Finished() && std::getline(script, line)) {
            if (line.find_first_not_of(" \t\r") == std::string::npos)
                continue;
            // Flushed per answer, so a program on a pipe can read it before sending its next
            // command.
            answers << driver.Execute(line) << '\n' << std::flush;
        }
        if (driver.StoppedOnError())
            code = 1;
        services.Detach(engine);
    }
    return code;
}
