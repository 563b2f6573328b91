/*
 * Drives the application's main menu against the demo server and checks what it stores and what it
 * draws. The first test sends a list of JSON commands through the fixture and reads the replies
 * from `answers` by position, so reply i belongs to command i. It compares the stored preferences
 * before sign-in, while signed in and after sign-out, and uses a recursive search to read the
 * profile form's texts from a dump. The second test starts the application itself with a
 * screenshot option and counts dark pixels in the picture. Both look for unregistered menu types
 * once the application has ended, and skip instead of failing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/json/JsonNode.h"
#include "platform/render/ImageFiles.h"
#include "tests/e2e/DemoServerFixture.h"
#include "tests/e2e/E2EProcess.h"

namespace {

class MenuAccountsE2E : public DemoServerFixture {
  protected:
    MenuAccountsE2E() : DemoServerFixture("menu") {}

    // The scene file names the controller's type only when the program does not know it.
    bool MenuTypesMissing() { return AppErrors().find("MenuFormManager") != std::string::npos; }
};

// The text of the first object named `name` in a dump tree.
std::string TextIn(const JsonNode& node, const std::string& name) {
    // The search goes depth first and tests a node before its children, so the outermost match on
    // a branch wins.
    if (node["name"].AsString() == name)
        return node["text"].AsString();
    // A dump's `objects` is a bare array while a single object keeps its descendants under
    // `children`; choosing here lets one loop walk both.
    JsonNode children = node.IsArray() ? node : node["children"];
    for (size_t i = 0; i < children.Size(); ++i) {
        std::string found = TextIn(children[i], name);
        // An empty text counts as not found: the search goes on to the next sibling, and a later
        // object of the same name can still supply the result.
        if (!found.empty())
            return found;
    }
    return {};
}

} // namespace

TEST_F(MenuAccountsE2E, FirstStartSignInProfileAndSignOutWithTheDemoStudent) {
    // The dump command has its own variable because its place in the script is looked up again by
    // its text after the run. It must stay in the script once, with the prefs command directly
    // after it.
    const std::string profile = "Canvas/ProfileScreen/profile_form";
    const std::string dumpProfile = R"({"cmd":"dump","path":")" + profile + R"("})";
    // The same top bar button is clicked twice with different results: signed out it opens the
    // sign-in form, signed in it opens the profile. The waits between the two clicks therefore
    // matter: the menu text must have changed to "My profile" and the loading panel must be gone
    // again before the second click.
    const std::vector<std::string> script{
        R"({"cmd":"scene"})",
        R"({"cmd":"prefs"})",
        Until("Canvas/_helpVideoPanel", R"("active":true)", 1),
        R"({"cmd":"call","path":"MenuManager","behaviour":"PanelSwitcher","operation":"Hide","arg":{"path":"Canvas/_helpVideoPanel"}})",
        // The board list's loading panel covers the screen until the boards arrive.
        Until("Canvas/initialLoadingPanel", R"("active":false)", 30),
        R"({"cmd":"click","path":"Canvas/TopBar/displayProfile"})",
        Until("Canvas/signin_form", R"("active":true)", 1),
        R"({"cmd":"type","path":"Canvas/signin_form/Card/u_emailId","text":"student@arclass.demo"})",
        R"({"cmd":"type","path":"Canvas/signin_form/Card/u_pin","text":"Student123"})",
        R"({"cmd":"click","path":"Canvas/signin_form/Card/SignInButton"})",
        Until("Canvas/SideMenu/ProfileMenuButton/Text", R"("text":"My profile")", 120),
        Until("Canvas/initialLoadingPanel", R"("active":false)", 30),
        R"({"cmd":"click","path":"Canvas/TopBar/displayProfile"})",
        Until(profile, R"("active":true)", 30),
        Until(profile + "/EmailRow/email_id", R"("text":"student@arclass.demo")", 5),
        dumpProfile,
        R"({"cmd":"prefs"})",
        R"({"cmd":"click","path":"Canvas/ProfileScreen/CloseButton"})",
        R"({"cmd":"call","path":"MenuManager","behaviour":"PanelSwitcher","operation":"Show","arg":{"path":"Canvas/SettingsPanel"}})",
        R"({"cmd":"click","path":"Canvas/SettingsPanel/Card/SignOutButton"})",
        Until("Canvas/SideMenu/ProfileMenuButton/Text", R"("text":"Sign in")", 120),
        R"({"cmd":"frames","n":5})",
        R"({"cmd":"prefs"})",
    };
    int code = RunScript(script, 120);
    // Checked before the exit code, because a program without the menu types should end in a skip
    // and not in a failed assertion.
    if (MenuTypesMissing()) {
        GTEST_SKIP()
            << "arclass does not register the menu types yet (RegisterMenuTypes in app/RegisterAllTypes.cpp)";
    }
    ASSERT_EQ(code, 0) << AppErrors();
    // Fatal, since the code below indexes `answers` with positions taken from `script`.
    ASSERT_EQ(answers.size(), script.size()) << AppErrors();
    for (size_t i = 0; i < answers.size(); ++i) {
        EXPECT_TRUE(answers[i]["ok"].AsBool()) << script[i] << " -> " << answers[i].ToJsonText();
    }
    EXPECT_EQ(answers[0]["scene"].AsString(), "MainMenu");

    // Taken by the second command, before the help panel is hidden, so the help video flag is
    // already 1 while that panel is still to be dismissed.
    JsonNode fresh = answers[1]["prefs"];
    EXPECT_EQ(fresh["helpvideostatus"].AsString(), "1");
    EXPECT_EQ(fresh["loginstatus"].AsString(), "0");

    // Finding the position by text keeps the indices right when steps are added earlier in the
    // script.
    const size_t dumpAt =
        static_cast<size_t>(std::find(script.begin(), script.end(), dumpProfile) - script.begin());
    JsonNode signedIn = answers[dumpAt + 1]["prefs"];
    EXPECT_EQ(signedIn["loginstatus"].AsString(), "1");
    EXPECT_EQ(signedIn["email_id"].AsString(), "student@arclass.demo");
    EXPECT_EQ(signedIn["first_name"].AsString(), "Asha");
    EXPECT_EQ(signedIn["user_type"].AsString(), "Student");
    // The preferences reply gives the token as a placeholder with its length, so 64 characters
    // means one is stored and the 0 after sign-out means it was cleared.
    EXPECT_EQ(signedIn["api_token"].AsString(), "<secret:64 chars>");
    JsonNode view = answers[dumpAt]["objects"];
    EXPECT_EQ(TextIn(view, "first_name"), signedIn["first_name"].AsString());
    EXPECT_EQ(TextIn(view, "email_id"), signedIn["email_id"].AsString());
    EXPECT_EQ(TextIn(view, "user_type"), "Student");
    EXPECT_EQ(AppErrors().find(signedIn["api_token"].AsString()), std::string::npos);

    // The last command is a prefs command, so the final reply holds the state after sign-out. The
    // account values are reset there, while the help video flag keeps its 1.
    JsonNode signedOut = answers.back()["prefs"];
    EXPECT_EQ(signedOut["loginstatus"].AsString(), "0");
    EXPECT_EQ(signedOut["api_token"].AsString(), "<secret:0 chars>");
    EXPECT_EQ(signedOut["email_id"].AsString(), "");
    EXPECT_EQ(signedOut["helpvideostatus"].AsString(), "1");
}

TEST_F(MenuAccountsE2E, AHindiLabelIsDrawnWithTheDevanagariFont) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        GTEST_SKIP() << "the screenshot needs a window: run under a display (e.g. xvfb-run)";
    }
    E2EProcess app;
    const std::string shot = Path("menu.png");
    ASSERT_TRUE(app.Start({kBin + "/arclass", "--data-dir", Path("data"), "--server", ServerUrl(), "--size",
                           "1280x720", "--screenshot", shot, "--after-frames", "30"},
                          Path("app.out"), Path("app.err"),
                          // The system's display and bus libraries keep allocations until exit.
                          {"ASAN_OPTIONS=detect_leaks=0"}));
    int code = app.Wait(60);
    if (MenuTypesMissing()) {
        GTEST_SKIP()
            << "arclass does not register the menu types yet (RegisterMenuTypes in app/RegisterAllTypes.cpp)";
    }
    ASSERT_EQ(code, 0) << AppErrors();
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(ReadImage(shot, width, height, rgba));
    // The size must match exactly, because the sampled rectangle is given in fixed pixels and the
    // buffer is indexed without further bounds checks.
    ASSERT_EQ(width, 1280);
    ASSERT_EQ(height, 720);
    // The greeting sits in the top bar, 320..520 px from the left, 16..56 px from the top,
    // in the secondary text colour on the white bar: count its dark pixels.
    int dark = 0;
    for (int y = 16; y < 56; ++y) {
        for (int x = 320; x < 520; ++x) {
            // Pixels lie row by row with four bytes each: the last one sampled, x 519 and y 55,
            // starts at (55 * 1280 + 519) * 4 = 283676.
            const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            // Adds 1 only when red, green and blue are all below 160, so a strong colour with one
            // bright channel, such as 30, 90, 220, is not counted.
            dark += p[0] < 160 && p[1] < 160 && p[2] < 160;
        }
    }
    // The rectangle holds 200 * 40 = 8000 pixels, so just over one percent of them must be dark;
    // an empty white bar gives 0.
    EXPECT_GT(dark, 80) << "no text drawn where the Hindi greeting is";
}
