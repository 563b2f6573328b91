// The answers the main menu reads about the user, through the shipped scene: sign-in (the token, the
// user data, a teacher's class), the profile refresh (its challenge result too), the profile update,
// the PIN change and the PIN reset. The menu's start-up requests get the same answer when a sign-in
// reloads it (the first open answers them with the first input).
#include "core/AppLocalDBManager.h"
#include "fuzz/ShippedScene.h"
#include "menu/ChangePin.h"
#include "menu/ForgetPin.h"
#include "menu/MenuFormManager.h"
#include "menu/UpdateProfile.h"
#include "menu/UserSignIn.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/ui/InputField.h"

#include <cstdint>
#include <string_view>

namespace {
void Type(ShippedScene& menu, const std::string& path, const std::string& text) {
    if (auto* field = menu.Get<InputField>(path))
        field->SetText(text);
}

template <class Form> Form* Opened(ShippedScene& menu, const std::string& path) {
    SceneObject* form = menu.Find(path);
    if (!form)
        return nullptr;
    form->SetActive(true);
    return form->GetComponent<Form>();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view answer(reinterpret_cast<const char*>(data), size);
    ShippedScene& menu = ShippedScene::Instance();
    AppLocalDBManager::LoginStatus(false);
    if (SceneManager::ActiveSceneName() != "MainMenu")
        menu.Open("MainMenu", answer);

    if (auto* signIn = Opened<UserSignIn>(menu, "Canvas/signin_form")) {
        Type(menu, "Canvas/signin_form/Card/u_emailId", "student@arclass.test");
        Type(menu, "Canvas/signin_form/Card/u_pin", "Student123");
        signIn->SendSignInRequest();
        menu.Run(answer, 8);
    }

    // Whatever sign-in made of it, the forms of a signed-in user.
    AppLocalDBManager::LoginStatus(true);
    AppLocalDBManager::ApiToken("token");
    AppLocalDBManager::UserType("Teacher");
    AppLocalDBManager::Collaboration("1");
    if (MenuFormManager* manager = MenuFormManager::Instance.Get()) {
        manager->GetUserProfileData();
        menu.Run(answer, 4);
    }
    if (auto* update = Opened<UpdateProfile>(menu, "Canvas/updateProfile_form")) {
        Type(menu, "Canvas/updateProfile_form/Card/first_name", "Asha");
        update->SendUpdateProfileRequest();
        menu.Run(answer, 4);
    }
    if (auto* change = Opened<ChangePin>(menu, "Canvas/changepin_form")) {
        Type(menu, "Canvas/changepin_form/Card/old_pin", "Student123");
        Type(menu, "Canvas/changepin_form/Card/new_pin", "Student456");
        Type(menu, "Canvas/changepin_form/Card/confirm_new_pin", "Student456");
        change->SendChangePinRequest();
        menu.Run(answer, 4);
    }
    if (auto* reset = Opened<ForgetPin>(menu, "Canvas/forgotpin_form")) {
        Type(menu, "Canvas/forgotpin_form/Card/u_emailId", "student@arclass.test");
        reset->SendChangePinRequest();
        menu.Run(answer, 4);
    }
    return 0;
}
