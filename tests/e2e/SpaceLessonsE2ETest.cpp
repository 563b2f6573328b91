#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/json/JsonNode.h"
#include "tests/e2e/DemoServerFixture.h"
#include "tests/e2e/E2EProcess.h"

namespace {

const std::string kRocket = "ContentParent/RocketLaunch";
const std::string kMoon = "ContentParent/MoonLander";

class SpaceLessonsE2E : public DemoServerFixture {
  protected:
    SpaceLessonsE2E() : DemoServerFixture("space") {}

    void ExpectAllOk(const std::vector<std::string>& script) {
        ASSERT_EQ(answers.size(), script.size()) << AppErrors();
        for (size_t i = 0; i < answers.size(); ++i)
            EXPECT_TRUE(answers[i]["ok"].AsBool())
                << i << ": " << script[i] << " -> " << answers[i].ToJsonText();
    }
};

std::string Touch(int x, int y, const char* phase) {
    return R"({"cmd":"touch","touches":[{"id":0,"x":)" + std::to_string(x) + R"(,"y":)" + std::to_string(y) +
           R"(,"phase":")" + phase + R"("}]})";
}

// From the main menu to a Space module's caution panel: signed in, the first class, the Space row
// scrolled into view (it starts below the screen), the module's card and its launch control.
std::vector<std::string> OpenSpaceModule(const std::string& name) {
    const std::string entry = "Canvas/CataloguePanel/Rows/Content/Space/Items/" + name;
    std::vector<std::string> steps =
        Steps({PastTheHelpVideoSteps(),
               SignInSteps(),
               {Until("Canvas/ClassStrip/Classes/ClassTemplate", R"("active":true)", 10),
                Click("Canvas/ClassStrip/Classes/ClassTemplate"), R"({"cmd":"wait","seconds":1})",
                Until(entry, R"("active":true)", 10), Touch(96, 250, "Began"), Touch(96, 300, "Moved"),
                Touch(96, 350, "Moved")}});
    for (int frame = 0; frame < 12; ++frame)
        steps.push_back(Touch(96, 350, "Stationary"));
    for (const std::string& step :
         {Touch(96, 350, "Ended"), std::string(R"({"cmd":"wait","seconds":1})"), Click(entry),
          Until("Canvas/contentDescriptionPopup/Card/launchGO", R"("active":true)", 5),
          Click("Canvas/contentDescriptionPopup/Card/launchGO"),
          std::string(R"({"cmd":"until","scene":"GamePlayNormalMode","timeout":20})"),
          Until("Canvas/CautionPanel", R"("active":true)", 2), Click("Canvas/CautionPanel/Card/OK")})
        steps.push_back(step);
    return steps;
}

// A world coordinate (0 x, 1 y, 2 z) of a dumped object.
double At(const JsonNode& dump, int axis) {
    return dump["objects"][0]["position"][axis].AsDouble();
}

} // namespace

// The countdown counts on screen, the engines ignite, the boosters leave the rocket (they become
// objects of their own at the scene's top) and fall away, the rocket lifts off, and its
// satellite circles the Earth once the fairing has gone.
TEST_F(SpaceLessonsE2E, TheRocketCountsDownIgnitesDropsItsBoostersAndLiftsOff) {
    const std::string count = kRocket + "/CountdownCanvas/CountdownPanel/Count";
    const std::string rocket = kRocket + "/RocketLaunch/Rocket";
    std::vector<std::string> script =
        Steps({OpenSpaceModule("Rocket Launch"),
               {Until(count, R"("text":"9")", 3),
                Until(kRocket + "/CountdownCanvas/CountdownPanel", R"("active":true)", 0.1),
                Until(count, R"("text":"1")", 9), Until(rocket + "/Ignition", R"("active":true)", 2),
                Until(rocket + "/CoreFlame", R"("active":true)", 0.1),
                Until(kRocket + "/CountdownCanvas/CountdownPanel", R"("active":false)", 0.1),
                Until(rocket + "/BoosterLeft", R"("active":true)", 0.1),
                Until("BoosterLeft", R"("active":true)", 1.5), Until("BoosterRight", R"("active":true)", 0.1),
                Until(rocket + "/BoosterLeft", R"("active":false)", 0.1)}});
    const size_t detached = script.size();
    script.push_back(Dump("BoosterLeft"));
    script.push_back(Dump(rocket));
    script.push_back(R"({"cmd":"wait","seconds":1})");
    const size_t falling = script.size();
    script.push_back(Dump("BoosterLeft"));
    script.push_back(R"({"cmd":"wait","seconds":2.5})");
    const size_t flying = script.size();
    script.push_back(Dump(rocket));
    script.push_back(Until("BoosterLeft", R"("active":false)", 4));
    script.push_back(Until(kRocket + "/RocketLaunch/OrbitView", R"("active":true)", 4));
    const size_t orbit = script.size();
    script.push_back(Dump(kRocket + "/RocketLaunch/OrbitView/Satellite"));
    script.push_back(R"({"cmd":"wait","seconds":1})");
    script.push_back(Dump(kRocket + "/RocketLaunch/OrbitView/Satellite"));

    ASSERT_EQ(RunScript(script, 180), 0) << AppErrors();
    ExpectAllOk(script);
    if (HasFailure())
        return;
    // The booster falls away outwards and down; the rocket climbs.
    EXPECT_LT(At(answers[falling], 0), At(answers[detached], 0) - 0.05);
    EXPECT_LT(At(answers[falling], 1), At(answers[detached], 1) - 0.05);
    EXPECT_GT(At(answers[flying], 1), At(answers[detached + 1], 1) + 0.2);
    const double moved = std::hypot(At(answers[orbit + 2], 0) - At(answers[orbit], 0),
                                    At(answers[orbit + 2], 2) - At(answers[orbit], 2));
    EXPECT_GT(moved, 0.3);
}

// The transfer: the switch works while the hint shows that the craft is in the zone, and the craft
// heads for the Moon. Then the landing: the thruster is offered, fired, and the lander, left to
// come down on its own over the landing area, lands softly and the rover drives out.
TEST_F(SpaceLessonsE2E, TheCraftSwitchesToTheMoonPathAndTheLanderLandsSoftly) {
    const std::string transfer = kMoon + "/MoonLander/Transfer";
    const std::string landing = kMoon + "/MoonLander/Landing";
    const std::string lander = landing + "/Lander";
    std::vector<std::string> script =
        Steps({OpenSpaceModule("Moon Lander"),
               {Until(kMoon + "/TransferCanvas/SwitchHint", R"("active":true)", 12),
                Click(kMoon + "/TransferCanvas/SwitchPath"),
                Until(transfer + "/PathZoneMarker", R"("active":false)", 0.1)}});
    const size_t switched = script.size();
    script.push_back(Dump(transfer + "/CraftOrbit/Chandrayaan"));
    script.push_back(R"({"cmd":"wait","seconds":3})");
    script.push_back(Dump(transfer + "/CraftOrbit/Chandrayaan"));
    for (const std::string& step :
         {Click(kMoon + "/TransferCanvas/GoToLanding"), Until(landing, R"("active":true)", 1),
          Until(kMoon + "/LandingCanvas/Joystick", R"("active":true)", 0.1),
          Until(transfer, R"("active":false)", 0.1),
          Until(kMoon + "/LandingCanvas/FireThruster", R"("active":true)", 6),
          Click(kMoon + "/LandingCanvas/FireThruster"),
          Until(lander + "/ThrusterFlame", R"("active":true)", 0.1),
          Until(landing + "/LandingMarker", R"("active":true)", 0.1),
          Until(kMoon + "/LandingCanvas/FireThruster", R"("active":false)", 3),
          Until(kMoon + "/LandingCanvas/LandingSuccess", R"("active":true)", 30),
          Until(lander + "/LandingDust", R"("active":true)", 2),
          Until(kMoon + "/LandingCanvas/Joystick", R"("active":false)", 0.1),
          std::string(R"({"cmd":"wait","seconds":4})")})
        script.push_back(step);
    const size_t landed = script.size();
    script.push_back(Dump(kMoon + "/LandingCanvas/GameOver"));
    script.push_back(Dump(lander));
    script.push_back(Dump(lander + "/Rover"));
    script.push_back(R"({"cmd":"logs"})");

    ASSERT_EQ(RunScript(script, 180), 0) << AppErrors();
    ExpectAllOk(script);
    if (HasFailure())
        return;
    // On the way to the Moon, on its right.
    EXPECT_GT(At(answers[switched + 2], 0), At(answers[switched], 0) + 0.5);
    EXPECT_FALSE(answers[landed]["objects"][0]["active"].AsBool());
    // Out of the lander and onto the ground beside it.
    EXPECT_GT(At(answers[landed + 2], 0) - At(answers[landed + 1], 0), 0.6);
    EXPECT_TRUE(HasLine(answers[landed + 3], "Successfully soft landed!"));
}

// Steered away from the landing area with the stick, the lander touches down on bare ground: the
// crash panel shows, the success one does not.
TEST_F(SpaceLessonsE2E, ALanderSteeredOffTheLandingAreaCrashes) {
    const std::string landing = kMoon + "/MoonLander/Landing";
    std::vector<std::string> script =
        Steps({OpenSpaceModule("Moon Lander"),
               {Until(kMoon + "/TransferCanvas/GoToLanding", R"("active":true)", 10),
                Click(kMoon + "/TransferCanvas/GoToLanding"),
                Until(kMoon + "/LandingCanvas/Joystick", R"("active":true)", 1), R"({"cmd":"frames","n":2})",
                Dump(kMoon + "/LandingCanvas/Joystick")}});
    const size_t stick = script.size() - 1;
    // The stick's base is 176 pixels wide around (136, 152): held nearly full right for 6 s, which
    // takes the lander well past the landing area whatever its drawn drift.
    script.push_back(Touch(222, 152, "Began"));
    for (int frame = 0; frame < 360; ++frame)
        script.push_back(Touch(222, 152, "Stationary"));
    script.push_back(Touch(222, 152, "Ended"));
    for (const std::string& step : {Until(kMoon + "/LandingCanvas/GameOver", R"("active":true)", 30),
                                    Dump(kMoon + "/LandingCanvas/LandingSuccess"), Dump(landing + "/Lander"),
                                    std::string(R"({"cmd":"logs"})")})
        script.push_back(step);
    const size_t crashed = script.size() - 3;

    ASSERT_EQ(RunScript(script, 180), 0) << AppErrors();
    ExpectAllOk(script);
    if (HasFailure())
        return;
    EXPECT_NEAR(At(answers[stick], 0), 136, 1);
    EXPECT_NEAR(At(answers[stick], 1), 152, 1);
    EXPECT_FALSE(answers[crashed]["objects"][0]["active"].AsBool());
    // Beyond the landing area's half width (0.5, shown 2.5 times as large) and on the surface.
    EXPECT_GT(At(answers[crashed + 1], 0), 1.5);
    EXPECT_LT(At(answers[crashed + 1], 0), 4.25);
    EXPECT_FALSE(HasLine(answers[crashed + 2], "Successfully soft landed!"));
}
