/*
 * Drives the parental control switch and its PIN panel through a menu built in memory, and checks
 * what ends up in the store, the log and the scene. The fixture's extend hook builds the switch
 * and the panel, which share one ToggleController. A test opens the menu, shows the panel and
 * confirms a PIN. An accepted PIN starts the switch's animation, and the stored flag changes only
 * when that animation ends, so the number of frames stepped matters. The animation's progress is a
 * static member, shared beyond one switch.
 */
#include <gtest/gtest.h>

#include "menu/SetParentalControl.h"
#include "menu/ToggleController.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/store/PinHash.h"
#include "tests/menu/MenuFixture.h"

namespace {

const Color kOn{0, 1, 0, 1};
const Color kOff{1, 0, 0, 1};

// Adds a settings panel with the switch and the PIN panel to the base menu. The sizes are picked
// to give round positions: half the track (50) less half the handle (20) less the offset (5) puts
// the handle at 25 when on and -25 when off.
struct ParentalFixture : MenuFixture {
    ParentalFixture() {
        store.SetInt("helpvideostatus", 1);
        // Assigned in the constructor but meant to run when the menu is built, so a test can still
        // change stored values between creating the fixture and opening the menu.
        extend = [](Scene& scene, SceneObject& menu) {
            SceneObject* settings = scene.CreateObject("SettingsPanel", &menu);
            SceneObject* switchObject = scene.CreateObject("ParentalSwitch", settings);
            // The switch stays inactive while its parts are created and wired, so by the time it
            // is activated below the controller has its track, handle, colours and texts.
            switchObject->SetActive(false);
            auto* track = switchObject->AddComponent<RectTransform>();
            track->SetSizeDelta({100, 40});
            auto* toggle = switchObject->AddComponent<ToggleController>();
            toggle->toggle = track;
            toggle->toggleBgImage = switchObject->AddComponent<Image>();
            SceneObject* handle = scene.CreateObject("handle", switchObject);
            handle->AddComponent<RectTransform>()->SetSizeDelta({40, 40});
            handle->AddComponent<Image>();
            toggle->handle = handle;
            toggle->handleOffset = 5;
            // With speed 1 each blend advances the progress by one frame's time, which is what
            // makes the frame counts in the tests exact.
            toggle->speed = 1;
            toggle->onColorBg = kOn;
            toggle->offColorBg = kOff;
            toggle->m_onTextGO = scene.CreateObject("On", switchObject);
            toggle->m_offTextGO = scene.CreateObject("Off", switchObject);
            switchObject->SetActive(true);

            SceneObject* panel = scene.CreateObject("m_parentalControlPanel", settings);
            // The panel is left inactive after wiring. ShowPanel activates it later, so its
            // start-up work sees the state of the switch at that moment.
            panel->SetActive(false);
            auto* p = panel->AddComponent<SetParentalControl>();
            p->m_parentalControlPanel = panel;
            p->m_hrsDropdown = scene.CreateObject("m_hrsDropdown", panel)->AddComponent<Dropdown>();
            p->m_pinField = Field(scene, panel, "m_pinField");
            p->m_confPinField = Field(scene, panel, "m_confPinField");
            // The panel and the switch are tied together here: a PIN accepted by the panel sets
            // this same controller in motion.
            p->m_toggleController = toggle;
        };
    }
    ToggleController& Switch() { return Get<ToggleController>("SettingsPanel/ParentalSwitch"); }
    SetParentalControl& Panel() { return Get<SetParentalControl>("SettingsPanel/m_parentalControlPanel"); }
    // Steps one frame after activating, so that work the panel does on its first frame is finished
    // before a test looks at it.
    void ShowPanel() {
        Find("SettingsPanel/m_parentalControlPanel")->SetActive(true);
        Frames(1);
    }
    // Fills both fields and then calls the handler directly, without a tap on a button. When the
    // switch is on the confirm field is hidden, and callers pass an empty string for it.
    void Confirm(const std::string& pin, const std::string& confirm) {
        Type("SettingsPanel/m_parentalControlPanel/m_pinField", pin);
        Type("SettingsPanel/m_parentalControlPanel/m_confPinField", confirm);
        Panel().SetParentalController();
    }
    // Holds after an accepted PIN and after a refused one alike, so both outcomes are checked with
    // it.
    bool PinFieldsEmpty() {
        return Get<InputField>("SettingsPanel/m_parentalControlPanel/m_pinField").GetText().empty() &&
               Get<InputField>("SettingsPanel/m_parentalControlPanel/m_confPinField").GetText().empty();
    }
    float HandleX() { return Get<RectTransform>("SettingsPanel/ParentalSwitch/handle").AnchoredPosition().x; }
};

// One message covers a wrong length, a mismatch and a PIN that differs from the stored one, so a
// test that expects it must arrange the input so that just one cause applies.
const char* kRefusal = "Pin and Confirm Pin does not match and pin must be 4 digit integers";

} // namespace

TEST(ParentalControl, AnAcceptedPinStoresItAndTheFlagFlipsWhenTheAnimationEnds) {
    ParentalFixture f;
    f.Open();
    // 100 / 2 - 40 / 2 - 5 = 25. The off position is its mirror image, where the handle rests
    // while nothing is stored.
    EXPECT_FLOAT_EQ(f.Switch().onPosX, 25);
    EXPECT_FLOAT_EQ(f.HandleX(), -25);
    EXPECT_FALSE(f.Active("SettingsPanel/ParentalSwitch/On"));
    f.ShowPanel();
    EXPECT_EQ(f.Get<Dropdown>("SettingsPanel/m_parentalControlPanel/m_hrsDropdown").options.size(), 23u);
    EXPECT_TRUE(f.Active("SettingsPanel/m_parentalControlPanel/m_confPinField"));
    f.Confirm("1234", "1234");
    EXPECT_TRUE(f.PinFieldsEmpty());
    // Kept as a hash that only confirms the PIN.
    const std::string stored = f.store.GetString("parental_control_pwd");
    // An encoded Argon2 hash carries its own salt, so the text differs from run to run. The test
    // looks at the prefix and asks Matches for a verdict instead of comparing with a fixed string.
    EXPECT_TRUE(stored.starts_with("$argon2id$")) << stored;
    EXPECT_TRUE(PinHash::Matches(stored, "1234"));
    EXPECT_FALSE(PinHash::Matches(stored, "1235"));
    EXPECT_FALSE(f.Active("SettingsPanel/m_parentalControlPanel"));
    EXPECT_TRUE(f.logs.Contains("switching called"));
    // Three blends of speed x 0.02 s a frame: past 1 on the 17th frame.
    f.Frames(16);
    // After 16 frames the progress is 16 x 3 x 0.02 = 0.96, so the switch is still moving and the
    // flag must not be stored yet.
    EXPECT_EQ(f.store.GetInt("parental_control"), 0);
    EXPECT_TRUE(f.Switch().switching);
    // The 17th frame brings the progress to 1.02, which ends the animation and stores the flag.
    f.Frames(1);
    EXPECT_EQ(f.store.GetInt("parental_control"), 1);
    EXPECT_FALSE(f.Switch().switching);
    EXPECT_TRUE(f.Switch().isOn);
    EXPECT_TRUE(f.Switch().GetToggleStatus);
    EXPECT_FLOAT_EQ(f.HandleX(), 25);
    EXPECT_TRUE(f.Active("SettingsPanel/ParentalSwitch/On"));
    EXPECT_FALSE(f.Active("SettingsPanel/ParentalSwitch/Off"));
    // The background blend runs before the last advance of the shared progress, so it
    // stops 2 % short of the "on" colour.
    EXPECT_NEAR(f.Get<Image>("SettingsPanel/ParentalSwitch").color.g, 0.98f, 1e-4);
    EXPECT_TRUE(f.logs.Contains("Toggle status true"));
    // The progress is static, so it has to return to zero here. A leftover value would make the
    // next animation start part of the way through.
    EXPECT_FLOAT_EQ(ToggleController::t, 0);
    EXPECT_FALSE(f.LoggedPart("1234"));
}

// A refusal must leave the panel open, the switch at rest and the stored PIN empty, while the
// typed digits are still cleared.
TEST(ParentalControl, AWrongPinIsRefusedWithTheLogLineAndNothingChanges) {
    struct Case {
        const char* pin;
        const char* confirm;
    };
    // Too short, too long, two valid PINs that differ, and nothing at all. In the first two and
    // the last the fields agree, so only the length can cause the refusal. Each case gets a fresh
    // fixture, so a log line from one cannot satisfy the next.
    for (const Case& c : std::vector<Case>{{"123", "123"}, {"12345", "12345"}, {"1234", "4321"}, {"", ""}}) {
        SCOPED_TRACE(c.pin);
        ParentalFixture f;
        f.Open();
        f.ShowPanel();
        f.Confirm(c.pin, c.confirm);
        EXPECT_TRUE(f.logs.Contains(kRefusal));
        EXPECT_TRUE(f.PinFieldsEmpty());
        EXPECT_TRUE(f.Active("SettingsPanel/m_parentalControlPanel"));
        EXPECT_FALSE(f.Switch().switching);
        EXPECT_EQ(f.store.GetString("parental_control_pwd"), "");
    }
}

// Turning the control off asks for the PIN once: the confirm field and the hours list are hidden,
// and the typed PIN is compared with the stored one.
TEST(ParentalControl, WhileOnOnlyTheStoredPinTurnsItOff) {
    ParentalFixture f;
    // Both values are stored before the menu opens, so the switch comes up already on.
    AppLocalDBManager::ParentalControlStatus(true);
    AppLocalDBManager::ParentalTogglePassword("4321");
    f.Open();
    f.ShowPanel();
    EXPECT_TRUE(f.Switch().isOn);
    EXPECT_FALSE(f.Active("SettingsPanel/m_parentalControlPanel/m_confPinField"));
    EXPECT_FALSE(f.Active("SettingsPanel/m_parentalControlPanel/m_hrsDropdown"));
    // A well-formed PIN that is not the stored one, which shows that four digits alone are not
    // enough here.
    f.Confirm("1234", "");
    EXPECT_TRUE(f.logs.Contains(kRefusal));
    EXPECT_FALSE(f.Switch().switching);
    f.Confirm("4321", "");
    EXPECT_TRUE(f.Switch().switching);
    // At 0.02 s a frame this is 20 frames, more than the 17 the animation takes.
    f.Seconds(0.4);
    EXPECT_EQ(f.store.GetInt("parental_control"), 0);
    // Switching off clears the flag but leaves the stored PIN as it was.
    EXPECT_EQ(f.store.GetString("parental_control_pwd"), "4321");
    EXPECT_FLOAT_EQ(f.HandleX(), -25);
}

// The direct call skips the animation: state, handle and colour are final without a single frame
// in between. The colour is exactly the on colour, unlike the 0.98 an animated switch reaches, and
// the stored flag stays 0.
TEST(ParentalControl, SwitchToggleApiSetsTheStateAtOnceWithoutStoringIt) {
    ParentalFixture f;
    f.Open();
    f.Switch().SwitchToggleAPI(true);
    EXPECT_TRUE(f.Switch().isOn);
    EXPECT_FLOAT_EQ(f.HandleX(), 25);
    EXPECT_EQ(f.Get<Image>("SettingsPanel/ParentalSwitch").color, kOn);
    EXPECT_EQ(f.store.GetInt("parental_control"), 0);
}
