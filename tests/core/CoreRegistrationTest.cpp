/*
 * Fills one registry from the core and toolkit registration functions, then looks up types,
 * operations and fields by their exact string names, so a renamed or dropped registration fails
 * here.
 */
#include <gtest/gtest.h>

#include "core/CoreRegistration.h"
#include "platform/engine/registry/Registry.h"
#include "toolkit/ToolkitRegistration.h"

TEST(CoreRegistration, EveryBehaviourWithItsBindableOperations) {
    Registry registry;
    RegisterCoreTypes(registry);
    RegisterToolkitTypes(registry);
    // Some names are listed both plain and with the KaltrixMultiplayer prefix, and both spellings
    // must resolve.
    for (const char* name :
         {"AppLocalDBManager", "Common", "CommonController", "SceneFading", "Loader",
          "ChangeScreenOrientation", "EventManagerUtility", "KaltrixMultiplayer.EventManagerUtility",
          "ImageFader", "MultiplayerImageFader", "KaltrixMultiplayer.MultiplayerImageFader",
          "MeshFaderUtility", "KaltrixMultiplayer.MeshFaderUtility", "MeshFaderChangeMaterialUtility",
          "MeshFadeByChangeMaterial", "MeshHighlightUtility", "ObjectShowHideUtility",
          "KaltrixMultiplayer.ObjectHideAndShowUtility"}) {
        // A missing name does not end the loop, so one run reports all of them.
        EXPECT_NE(registry.Find(name), nullptr) << name;
    }
    const TypeInfo* controller = registry.Find("CommonController");
    // Ends the test on null, because the next lines dereference the pointer.
    ASSERT_NE(controller, nullptr);
    EXPECT_NE(controller->FindOperation("LoadMenuItems"), nullptr);
    EXPECT_NE(controller->FindOperation("LoadSceneByNameParam"), nullptr);
    EXPECT_NE(controller->FindField("sceneLoadingTime"), nullptr);
    EXPECT_NE(registry.Find("Common")->FindOperation("SelectedGoName"), nullptr);
    EXPECT_NE(registry.Find("ImageFader")->FindField("myFadeEvent"), nullptr);
    EXPECT_NE(registry.Find("KaltrixMultiplayer.MeshFaderUtility")->FindOperation("FadeOutCall"), nullptr);
}
