/*
 * Checks the two tree rules in two ways. The first two tests run them over the real source tree,
 * where the joined report must be empty. The others build a small tree in a temporary folder,
 * plant files in it and compare what comes back. Both checks take only a root path and return
 * lines of text, so the same functions serve both uses.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"
#include "tests/tree/TreeRules.h"

namespace {

// Ends each entry with a newline, so an empty list becomes "" and a failed comparison prints the
// broken rules themselves instead of a count.
std::string Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

// A small tree: one file per folder the rules tell apart, each including `include`.
struct SmallTree {
    TempFolder folder;
    // Creates the parent folders first, so a test can name a path in a folder that does not exist
    // yet.
    void Write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((folder.Path() / rel).parent_path());
        WriteFileBytes(folder.Path() / rel, text);
    }
    SmallTree() {
        Write("platform/engine/Log.h", "#pragma once\n");
        Write("platform/json/JsonNode.h", "#pragma once\n");
        Write("app/AppOptions.h", "#pragma once\n");
        Write("server/Reply.h", "#pragma once\n");
    }
};

} // namespace

TEST(TreeRules, TheRepositoryKeepsItsIncludeRules) {
    EXPECT_EQ(Lines(CheckIncludeRules(ARCLASS_SOURCE_DIR)), "");
}

TEST(TreeRules, EverySourceFileIsListedInABuild) {
    EXPECT_EQ(Lines(CheckSourcesListed(ARCLASS_SOURCE_DIR)), "");
}

TEST(TreeRules, EachRuleNamesTheFileAndLineThatBreaksIt) {
    struct Case {
        std::string file;
        std::string include;
        std::string broken; // a part of the one reported line, or empty for none
    };
    // The expected text is only a part of the report, enough to tell which rule spoke. The bench
    // row for app/RegisterAllTypes.h names a header SmallTree does not write, and still expects no
    // report.
    const std::vector<Case> cases{
        {"platform/engine/Scene.h", "<vector>", ""},
        {"platform/engine/Scene.h", "\"platform/engine/Log.h\"", ""},
        {"platform/engine/Scene.h", "\"Log.h\"", ""}, // beside the file
        {"platform/engine/Scene.h", "\"platform/json/JsonNode.h\"",
         "platform/engine/Scene.h:2: platform/engine"},
        {"platform/engine/Scene.h", "<unistd.h>", "includes <unistd.h>"},
        {"platform/engine/ui/Text.h", "<SDL.h>", "includes <SDL.h>"},
        {"menu/Form.cpp", "\"platform/json/JsonNode.h\"", ""},
        {"menu/Form.cpp", "<nlohmann/json.hpp>", "third-party header <nlohmann/json.hpp>"},
        {"lessons/Step.h", "<curl/curl.h>", "third-party header <curl/curl.h>"},
        {"catalogue/Item.cpp", "\"httplib.h\"", "no file of this tree"},
        {"menu/Form.cpp", "\"app/AppOptions.h\"", "only app/ and tests/app/"},
        {"platform/http/WebRequest.cpp", "\"server/Reply.h\"", "only server/ and tests/server/"},
        {"tests/menu/FormTest.cpp", "\"app/AppOptions.h\"", "only app/"},
        {"tests/app/OptionsTest.cpp", "\"app/AppOptions.h\"", ""},
        {"bench/SceneBench.cpp", "\"app/RegisterAllTypes.h\"", ""},
        {"bench/ServerBench.cpp", "\"server/Reply.h\"", "only server/"},
        {"tests/server/ReplyTest.cpp", "\"server/Reply.h\"", ""},
        {"app/main.cpp", "\"app/AppOptions.h\"", ""},
        {"platform/http/Curl.cpp", "<curl/curl.h>", ""}, // adapters wrap their library
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " includes " + c.include);
        // A fresh tree for each row keeps the file planted by one row from adding a second report
        // to the next.
        SmallTree tree;
        tree.Write(c.file, "// one\n#include " + c.include + "\n");
        std::vector<std::string> broken = CheckIncludeRules(tree.folder.Path());
        if (c.broken.empty()) {
            EXPECT_EQ(Lines(broken), "");
        } else {
            // This has to be an ASSERT, because broken[0] is read next and an empty list has no
            // such element.
            ASSERT_EQ(broken.size(), 1u) << Lines(broken);
            EXPECT_NE(broken[0].find(c.file + ":2: "), std::string::npos) << broken[0];
            EXPECT_NE(broken[0].find(c.broken), std::string::npos) << broken[0];
        }
    }
}

TEST(TreeRules, ASourceFileNoListNamesIsReported) {
    SmallTree tree;
    // Names in the list are relative to menu/, so sub/Deep.cpp covers menu/sub/Deep.cpp.
    tree.Write("menu/CMakeLists.txt", "arclass_library(arclass_menu SOURCES\n  Form.cpp\n  sub/Deep.cpp)\n");
    tree.Write("menu/Form.cpp", "");
    tree.Write("menu/sub/Deep.cpp", "");
    tree.Write("menu/OldForm.cpp", "");     // "Form.cpp" in the list is not its name
    tree.Write("menu/other/Loose.cpp", ""); // the nearest list is menu's
    tree.Write("build/gen/Made.cpp", "");   // build output is no source
    // The whole text is compared, which also fixes the order of the two lines and shows that
    // build/gen/Made.cpp is absent.
    EXPECT_EQ(
        Lines(CheckSourcesListed(tree.folder.Path())),
        "menu/OldForm.cpp: not named in menu/CMakeLists.txt (every target lists its sources by name)\n"
        "menu/other/Loose.cpp: not named in menu/CMakeLists.txt (every target lists its sources by name)\n");
}
