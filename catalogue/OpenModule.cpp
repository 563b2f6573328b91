/*
 * Reads the id and token from the live content manager at each call and keeps no copy, so results
 * follow the manager's current state.
 */
#include "catalogue/OpenModule.h"

#include "viewing/ContentManager.h"

std::string OpenModule::ContentId() {
    const ContentManager* manager = ContentManager::Instance();
    return manager ? manager->ContentId() : std::string();
}

std::string OpenModule::ApiToken() {
    const ContentManager* manager = ContentManager::Instance();
    return manager ? manager->ApiToken() : std::string();
}

bool OpenModule::HasToken() {
    return ApiToken().find_first_not_of(" \t\r\n\v\f") != std::string::npos;
}
