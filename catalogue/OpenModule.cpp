#include "catalogue/OpenModule.h"

#include "core/AppLocalDBManager.h"
#include "core/GenericConstant.h"
#include "platform/store/PreferenceStore.h"

std::string OpenModule::ContentId() { return PreferenceStore::Current().GetString(GenericConstant::CONTENT_ID_KEY); }

std::string OpenModule::ApiToken() { return AppLocalDBManager::ApiToken(); }
