/*
 * Builds scenes from the JSON files in the source tree and checks that objects and components the
 * game depends on come out of them. The component types are registered in the fixture's
 * constructor, so they are known before a test builds a file. One test goes through reading and
 * building as separate steps, the other through the single loading call; both then look objects up
 * by their slash-separated path.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "catalogue/DownloadingItems.h"
#include "catalogue/GetContentByClass.h"
#include "challenge/ChallengeRegistration.h"
#include "core/CoreRegistration.h"
#include "menu/MenuRegistration.h"
#include "platform/scenes/SceneFile.h"
#include "tests/catalogue/CatalogueFixture.h"
#include "toolkit/ToolkitRegistration.h"

#ifndef ARCLASS_SOURCE_DIR
// Without a value from the build, scene paths are relative to the working directory, as in
// "./scenes/MainMenu.json".
#define ARCLASS_SOURCE_DIR "."
#endif

namespace {

// A file that cannot be opened gives an empty string, not an error, so a wrong path first shows up
// when the text is parsed.
std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct SceneFilesTest : CatalogueFixture, ::testing::Test {
    SceneFilesTest() {
        RegisterCoreTypes(Registry::Global());
        RegisterMenuTypes(Registry::Global());
        RegisterToolkitTypes(Registry::Global());
        RegisterChallengeTypes(Registry::Global());
    }
};

} // namespace

TEST_F(SceneFilesTest, GamePlayNormalModeReadsAndBuilds) {
    SceneFile file;
    std::string error;
    // The directory is joined to the path as adjacent string literals, so the macro must expand to
    // a quoted literal.
    ASSERT_TRUE(file.Read(ReadText(ARCLASS_SOURCE_DIR "/scenes/GamePlayNormalMode.json"),
                          "GamePlayNormalMode", error, ARCLASS_SOURCE_DIR "/scenes"))
        << error;
    std::vector<SceneObject*> created;
    ASSERT_TRUE(file.Build(SceneNow(), nullptr, created, error)) << error;
    EXPECT_NE(SceneNow().Find("Canvas/ContentManagerButtons/m_assessmentBtn"), nullptr);
}

TEST_F(SceneFilesTest, TheMainMenuBuildsWithItsCataloguePartsIncluded) {
    std::string error;
    ASSERT_TRUE(LoadSceneFile(ARCLASS_SOURCE_DIR "/scenes/MainMenu.json", SceneNow(), error)) << error;
    EXPECT_NE(SceneNow().Find("Canvas/CataloguePanel/Templates/ItemTemplate"), nullptr);
    EXPECT_NE(SceneNow().Find("Canvas/ClassStrip")->GetComponent<GetContentByClass>(), nullptr);
    EXPECT_NE(SceneNow().Find("MenuManager")->GetComponent<DownloadingItems>(), nullptr);
}
