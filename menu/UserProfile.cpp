/*
 * Copies stored profile values into labels whenever the view is enabled, then starts loading the
 * picture. The user type label is filled early because the teacher test reads it back, and that
 * test decides whether the two teacher rows are filled and shown.
 */
#include "menu/UserProfile.h"

#include "core/AppLocalDBManager.h"
#include "menu/MenuFormManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace {

// Switches the label's parent, so whatever else sits in the row appears and disappears with the
// value. A missing label or one without a parent is skipped.
void ShowRow(const Ref<Text>& label, bool shown) {
    if (Text* t = label.Get(); t && t->Object().Parent())
        t->Object().Parent()->SetActive(shown);
}

} // namespace

void UserProfile::OnEnable() {
    SetText(first_name, AppLocalDBManager::FirstName());
    SetText(email_id, AppLocalDBManager::EmailId());
    SetText(user_type, AppLocalDBManager::UserType());
    SetText(header_message, AppLocalDBManager::ARChallengeHeaderMessage());
    SetText(score, AppLocalDBManager::ARChallengeScore());
    SetText(time, AppLocalDBManager::ARChallengeTime());
    SetText(percentile, AppLocalDBManager::ARChallengePercentile());
    SetText(footer_message, AppLocalDBManager::ARChallengeFooterMessage());

    // Reads the label and not the store, so it has to follow the SetText for user_type. If that
    // label is missing, the user counts as no teacher and both rows are hidden.
    const bool teacher = user_type && user_type->GetText() == "Teacher";
    if (teacher) {
        SetText(collabration, AppLocalDBManager::Collaboration() == "0" ? "Yes" : "No");
        SetText(class_id, AppLocalDBManager::ClassId());
    }
    // Set on both outcomes, so rows shown for a teacher disappear when another type of user opens
    // the view.
    ShowRow(collabration, teacher);
    ShowRow(class_id, teacher);

    // On the controller, so closing the view does not end the download.
    if (MenuFormManager* menu = MenuFormManager::Instance.Get()) {
        menu->StartTask(menu->GetThumbnail(profile_pic, AppLocalDBManager::AvatarUrl()));
    }
}

void UserProfile::Describe(TypeBuilder<UserProfile>& b) {
    b.ARCLASS_FIELD(UserProfile, first_name)
        .ARCLASS_FIELD(UserProfile, email_id)
        .ARCLASS_FIELD(UserProfile, user_type)
        .ARCLASS_FIELD(UserProfile, collabration)
        .ARCLASS_FIELD(UserProfile, class_id)
        .ARCLASS_FIELD(UserProfile, header_message)
        .ARCLASS_FIELD(UserProfile, score)
        .ARCLASS_FIELD(UserProfile, time)
        .ARCLASS_FIELD(UserProfile, percentile)
        .ARCLASS_FIELD(UserProfile, footer_message)
        .ARCLASS_FIELD(UserProfile, profile_pic);
}
