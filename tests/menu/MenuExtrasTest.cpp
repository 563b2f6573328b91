/*
 * Tests the opening and closing of the menu buttons and the popup for push messages, each on the
 * menu scene built in code. The fixture sets `extend` in its constructor, and the scene build
 * calls it later, while the menu is still inactive, so the added components have their fields
 * before they wake. Tests therefore call Open first and then reach the added objects by their path
 * under the menu.
 */
#include <gtest/gtest.h>

#include "menu/MenuAnimationController.h"
#include "menu/PushNotificationHandler.h"
#include "platform/engine/components/Animator.h"
#include "platform/push/LocalPushMessaging.h"
#include "tests/menu/MenuFixture.h"

namespace {

struct ExtrasFixture : MenuFixture {
    ExtrasFixture() {
        // Marks the help video as already shown, so the menu starts without it.
        store.SetInt("helpvideostatus", 1);
        extend = [](Scene& scene, SceneObject& menu) {
            // Sits on the menu object itself, which is why the test fetches it with an empty path.
            auto* animation = menu.AddComponent<MenuAnimationController>();
            for (const char* name : {"ProfileButton", "ColorButton", "SettingsButton"}) {
                SceneObject* button = scene.CreateObject(name, &menu);
                button->AddComponent<Animator>();
                animation->menus.push_back(button->AddComponent<Button>());
                // Starts hidden, so that the test can tell that OpenMenu is what shows the button.
                button->SetActive(false);
            }
            SceneObject* holder = scene.CreateObject("Push", &menu);
            auto* push = holder->AddComponent<PushNotificationHandler>();
            push->m_notificationPopup = scene.CreateObject("m_notificationPopup", holder);
            push->m_notificationPopup->SetActive(false);
            push->t1 = scene.CreateObject("t1", holder)->AddComponent<Text>();
            push->t2 = scene.CreateObject("t2", holder)->AddComponent<Text>();
        };
    }
};

} // namespace

TEST(MenuAnimationController, OpensAndClosesTheThreeButtons) {
    ExtrasFixture f;
    f.Open();
    auto& animation = f.Get<MenuAnimationController>("");
    animation.OpenMenu();
    // Pairs each button with its animator parameter. The parameter is not simply the button's name
    // with a suffix: "SettingsButton" goes with "SettingOpenClose".
    const std::vector<std::pair<const char*, const char*>> buttons{{"ProfileButton", "ProfileOpenClose"},
                                                                   {"ColorButton", "ColorOpenClose"},
                                                                   {"SettingsButton", "SettingOpenClose"}};
    for (auto [name, parameter] : buttons) {
        EXPECT_TRUE(f.Active(name));
        EXPECT_TRUE(f.Get<Animator>(name).GetBool(parameter)) << parameter;
    }
    animation.CloseMenu();
    for (auto [name, parameter] : buttons)
        EXPECT_FALSE(f.Get<Animator>(name).GetBool(parameter));
    // Closing clears the animator parameters at once but hides the buttons later: they are still
    // active after 0.22 s and inactive after 0.22 + 0.04 = 0.26 s.
    f.Seconds(0.22);
    EXPECT_TRUE(f.Active("ProfileButton"));
    f.Seconds(0.04);
    for (auto [name, parameter] : buttons)
        EXPECT_FALSE(f.Active(name));
}

TEST(PushNotificationHandler, ShowsANotificationThatArrivesWhileOpenAndNeverLogsTheToken) {
    // Declared outside the inner block so that it outlives the menu, and a message can still be
    // delivered once the menu is destroyed.
    LocalPushMessaging service;
    PushMessaging::SetCurrent(&service);
    {
        ExtrasFixture f;
        f.Open();
        service.DeliverToken("secret-registration-token");
        EXPECT_FALSE(f.LoggedPart("secret-registration-token"));
        EXPECT_FALSE(f.Active("Push/m_notificationPopup"));

        // The flag marks a notification that was already opened: it is logged with its sender, but
        // no popup appears.
        service.DeliverMessage({"sender-1", true, PushNotification{"Opened", "Already seen"}});
        EXPECT_TRUE(f.logs.Contains("Received registration message: sender-1"));
        EXPECT_FALSE(f.Active("Push/m_notificationPopup"));
        // A message without a notification has nothing to show, so the popup stays hidden even
        // though the flag is false.
        service.DeliverMessage({"sender-2", false, std::nullopt});
        EXPECT_FALSE(f.Active("Push/m_notificationPopup"));

        service.DeliverMessage({"sender-3", false, PushNotification{"New module", "The heart is here"}});
        EXPECT_TRUE(f.Active("Push/m_notificationPopup"));
        EXPECT_EQ(f.Label("Push/t1"), "New module");
        EXPECT_EQ(f.Label("Push/t2"), "The heart is here");
    }
    // The menu is gone: nothing of it is called any more.
    service.DeliverMessage({"sender-4", false, PushNotification{"After", "the scene"}});
    // The service is a local object, so the global pointer to it is cleared before it goes out of
    // scope.
    PushMessaging::SetCurrent(nullptr);
}
