/*
 * Adds one to a stored counter each time the component starts and passes the new total to the
 * rating prompt.
 */
#include "catalogue/RatingGameManager.h"

#include "core/GenericConstant.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/rating/AppRatingPrompt.h"
#include "platform/store/PreferenceStore.h"

void RatingGameManager::Start() {
    Init();
}

void RatingGameManager::Init() {
    PreferenceStore& store = PreferenceStore::Current();
    // A missing key reads as 0, so the first start stores and passes on 1.
    const int count = store.GetInt(GenericConstant::GAME_OPEN_COUNTER_KEY, 0) + 1;
    store.SetInt(GenericConstant::GAME_OPEN_COUNTER_KEY, count);
    AppRatingPrompt::Current().Init(count);
}

void RatingGameManager::Describe(TypeBuilder<RatingGameManager>& b) {
    b.ARCLASS_OPERATION(RatingGameManager, Init);
}
