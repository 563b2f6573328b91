/*
 * Hands out the installed rating prompt, or a local one built on first use when the installed
 * pointer is null.
 */
#include "platform/rating/AppRatingPrompt.h"

#include "platform/rating/LocalAppRatingPrompt.h"

namespace {
AppRatingPrompt*& Installed() {
    static AppRatingPrompt* prompt = nullptr;
    return prompt;
}
} // namespace

AppRatingPrompt& AppRatingPrompt::Current() {
    static LocalAppRatingPrompt local;
    return Installed() ? *Installed() : local;
}

void AppRatingPrompt::SetCurrent(AppRatingPrompt* prompt) {
    Installed() = prompt;
}
