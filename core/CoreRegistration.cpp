/*
 * Enters the core behaviours in the engine's registry, each under its class name as text. Every
 * type named here supplies its fields and operations through its own static Describe, so changes
 * to those belong there.
 */
#include "core/CoreRegistration.h"

#include "core/AppLocalDBManager.h"
#include "core/ChangeScreenOrientation.h"
#include "core/Common.h"
#include "core/CommonController.h"
#include "core/Loader.h"
#include "core/SceneFading.h"
#include "platform/engine/registry/Registry.h"

void RegisterCoreTypes(Registry& registry) {
    registry.Describe<AppLocalDBManager>("AppLocalDBManager");
    registry.Describe<Common>("Common");
    registry.Describe<CommonController>("CommonController");
    registry.Describe<SceneFading>("SceneFading");
    registry.Describe<Loader>("Loader");
    registry.Describe<ChangeScreenOrientation>("ChangeScreenOrientation");
}
