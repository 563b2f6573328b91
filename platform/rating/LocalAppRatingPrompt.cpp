/*
 * Stores each start count and logs the missing prompt just once.
 */
#include "platform/rating/LocalAppRatingPrompt.h"

#include "platform/engine/Log.h"

void LocalAppRatingPrompt::Init(int startCount) {
    lastStartCount_ = startCount;
    if (!told_)
        Log::Info("App rating prompt not available on this platform");
    told_ = true;
}
