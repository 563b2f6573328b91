#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/AutomationDriver.h"
#include "app/RealTimePacer.h"
#include "platform/engine/Engine.h"

namespace {

using Clock = RealTimePacer::Clock;

// A wall clock that moves only when the pacer sleeps or the test says so.
struct FakeWall {
    Clock::time_point now{};
    std::vector<double> sleeps; // seconds each sleep waited
    RealTimePacer Pacer() {
        return RealTimePacer([this] { return now; },
                             [this](Clock::time_point until) {
                                 sleeps.push_back(std::chrono::duration<double>(until - now).count());
                                 now = until;
                             });
    }
    double Seconds() const { return std::chrono::duration<double>(now.time_since_epoch()).count(); }
};

struct PacedDriver {
    Engine engine{std::make_unique<FixedStepClock>(0.02)};
    FakeWall wall;
    AutomationDriver driver{engine};
    PacedDriver() { driver.SetFramePacer(wall.Pacer()); }
};

} // namespace

TEST(RealTimePacer, AWaitTakesAsLongOnTheWallClockAsInSimulatedTime) {
    PacedDriver d;
    EXPECT_EQ(d.driver.Execute(R"({"cmd":"wait","seconds":1})"), R"({"ok":true,"frames":50})");
    // The first frame starts the pacing; each later one waits out its step.
    EXPECT_NEAR(d.wall.Seconds(), 0.98, 1e-9);
    ASSERT_EQ(d.wall.sleeps.size(), 49u);
    for (double s : d.wall.sleeps)
        EXPECT_NEAR(s, 0.02, 1e-9);
    EXPECT_EQ(d.driver.Execute(R"({"cmd":"frames","n":5})"), R"({"ok":true,"frames":5})");
    EXPECT_NEAR(d.wall.Seconds(), 1.08, 1e-9);
}

TEST(RealTimePacer, SlowFramesAndPausesBetweenCommandsAreNotMadeUpByHurrying) {
    PacedDriver d;
    d.driver.Execute(R"({"cmd":"frames","n":2})");
    d.wall.now += std::chrono::seconds(10); // the script took its time
    d.wall.sleeps.clear();
    d.driver.Execute(R"({"cmd":"wait","seconds":0.2})");
    // The first frame after the pause is late and runs at once; the other nine are paced.
    ASSERT_EQ(d.wall.sleeps.size(), 9u);
    EXPECT_NEAR(d.wall.Seconds(), 10.02 + 0.18, 1e-9);
}

TEST(RealTimePacer, OnlyTheRealTimeOptionAsksForPacing) {
    for (bool paced : {false, true}) {
        std::vector<const char*> argv{"arclass", "--headless", "--script", "-"};
        if (paced)
            argv.push_back("--real-time");
        AppOptions options;
        std::string error;
        ASSERT_TRUE(ParseAppOptions(static_cast<int>(argv.size()), argv.data(), options, error)) << error;
        EXPECT_EQ(options.realTime, paced);
    }
}
