#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "core/CoreRegistration.h"
#include "menu/MenuRegistration.h"
#include "platform/scenes/SceneFile.h"
#include "tests/catalogue/CatalogueFixture.h"

#ifndef ARCLASS_SOURCE_DIR
#define ARCLASS_SOURCE_DIR "."
#endif

namespace {

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The main menu with the catalogue part placed into its containers: each container takes
// the components and children of the part's object of the same name.
std::string MainMenuWithPart() {
    using Json = nlohmann::ordered_json;
    Json menu = Json::parse(ReadText(ARCLASS_SOURCE_DIR "/scenes/MainMenu.json"));
    Json part = Json::parse(ReadText(ARCLASS_SOURCE_DIR "/scenes/parts/MainMenuCatalogue.json"));
    for (Json& canvas : menu["objects"]) {
        if (canvas["name"] != "Canvas") continue;
        for (Json& container : canvas["children"]) {
            for (const Json& piece : part["objects"]) {
                if (piece["name"] != container["name"]) continue;
                for (const char* key : {"components", "children"}) {
                    if (!piece.contains(key)) continue;
                    for (const Json& item : piece[key]) container[key].push_back(item);
                }
            }
        }
    }
    for (Json& object : menu["objects"]) {
        if (object["name"] == "MenuManager")
            object["components"].push_back({{"type", "DownloadingItems"},
                                            {"fields",
                                             {{"categoryContainer", {{"path", "Canvas/CataloguePanel/Rows/Content"}}},
                                              {"categotyPanel", {{"path", "Canvas/CataloguePanel/Templates/RowTemplate"}}},
                                              {"itemPanel", {{"path", "Canvas/CataloguePanel/Templates/ItemTemplate"}}}}}});
    }
    return menu.dump();
}

struct SceneFilesTest : CatalogueFixture, ::testing::Test {
    SceneFilesTest() {
        RegisterCoreTypes(Registry::Global());
        RegisterMenuTypes(Registry::Global());
    }
};

} // namespace

TEST_F(SceneFilesTest, GamePlayNormalModeReadsAndBuilds) {
    SceneFile file;
    std::string error;
    ASSERT_TRUE(file.Read(ReadText(ARCLASS_SOURCE_DIR "/scenes/GamePlayNormalMode.json"), "GamePlayNormalMode", error))
        << error;
    std::vector<SceneObject*> created;
    ASSERT_TRUE(file.Build(SceneNow(), nullptr, created, error)) << error;
    EXPECT_NE(SceneNow().Find("Canvas/ContentManagerButtons/m_assessmentBtn"), nullptr);
}

TEST_F(SceneFilesTest, CataloguePartReadsInsideTheMainMenu) {
    SceneFile file;
    std::string error;
    ASSERT_TRUE(file.Read(MainMenuWithPart(), "MainMenu+MainMenuCatalogue", error)) << error;
}
