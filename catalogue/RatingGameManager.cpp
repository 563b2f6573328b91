#include "catalogue/RatingGameManager.h"

#include "core/GenericConstant.h"
#include "platform/rating/AppRatingPrompt.h"
#include "platform/store/PreferenceStore.h"

void RatingGameManager::Start() { Init(); }

void RatingGameManager::Init() {
    PreferenceStore& store = PreferenceStore::Current();
    const int count = store.GetInt(GenericConstant::GAME_OPEN_COUNTER_KEY, 0) + 1;
    store.SetInt(GenericConstant::GAME_OPEN_COUNTER_KEY, count);
    AppRatingPrompt::Current().Init(count);
}
