#include "core/CoreRegistration.h"

#include "core/AppLocalDBManager.h"
#include "core/ChangeScreenOrientation.h"
#include "core/Common.h"
#include "core/CommonController.h"
#include "core/Loader.h"
#include "core/SceneFading.h"
#include "platform/engine/registry/Registry.h"
#include "toolkit/ImageFader.h"

void RegisterCoreTypes(Registry& registry) {
    // devicePlatform is a build setting, not scene data.
    registry.Add<AppLocalDBManager>("AppLocalDBManager");

    registry.Add<Common>("Common")
        .Field("sceneFading", &Common::sceneFading)
        .Operation("SelectedGoName", static_cast<void (Common::*)(std::string)>(&Common::SelectedGoName));

    registry.Add<CommonController>("CommonController")
        .Field("m_sceneSwitchMode", &CommonController::m_sceneSwitchMode)
        .Field("sceneLoadingTime", &CommonController::sceneLoadingTime)
        .Field("sceneNameAsParam", &CommonController::sceneNameAsParam)
        .Operation("LoadMenuItems", &CommonController::LoadMenuItems)
        .Operation("LoadScene", &CommonController::LoadScene)
        .Operation("ReplayMenuItems", &CommonController::ReplayMenuItems)
        .Operation("ReplayScene", &CommonController::ReplayScene)
        .Operation("LoadSceneByNameParam", &CommonController::LoadSceneByNameParam)
        .Operation("LoadGamePlayScene", &CommonController::LoadGamePlayScene)
        .Operation("LoadMainMenu", &CommonController::LoadMainMenu)
        .Operation("LoadCurrentActiveScene", &CommonController::LoadCurrentActiveScene)
        .Operation("SwitchSceneByName", &CommonController::SwitchSceneByName);

    registry.Add<SceneFading>("SceneFading").Field("fadingSpeed", &SceneFading::fadingSpeed);
    registry.Add<Loader>("Loader");
    registry.Add<ChangeScreenOrientation>("ChangeScreenOrientation");
}
