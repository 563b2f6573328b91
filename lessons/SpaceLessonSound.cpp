/*
 * Looks the content utility up anew on each call and checks the index against its clip count
 * before reading the clip.
 */
#include "lessons/SpaceLessonSound.h"

#include "toolkit/UtilityContent.h"

void PlaySpaceLessonClip(std::size_t index, bool loop) {
    UtilityContent* utility = UtilityContent::Instance();
    if (!utility || index >= utility->Clips().size())
        return;
    if (loop)
        utility->PlaySound(utility->Clips()[index], true);
    else
        utility->PlaySound(utility->Clips()[index]);
}
