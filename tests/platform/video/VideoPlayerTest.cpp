#include <gtest/gtest.h>

#include <fstream>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Texture.h"
#include "platform/video/VideoPlayer.h"
#include "tests/support/GeneratedVideo.h"
#include "tests/support/TempFolder.h"

namespace {

// Hands frames over at the start of every frame, as the application does.
struct Handover : FrameService {
    void BeginFrame() override { VideoPlayer::HandOverFrames(); }
};

struct PlayerFixture {
    TempFolder folder;
    CapturingLogSink logs;
    Engine engine{std::make_unique<FixedStepClock>(1.0 / 60)};
    Handover handover;
    VideoPlayer* player = nullptr;
    RawImage* image = nullptr;
    std::vector<std::int64_t> shown; // each new frame index on screen
    int prepared = 0;
    int ended = 0;

    PlayerFixture() {
        Log::SetConsoleEnabled(false);
        engine.AddService(&handover);
        SceneObject* o = engine.ActiveScene().CreateObject("Player");
        o->AddComponent<RectTransform>();
        image = o->AddComponent<RawImage>();
        player = o->AddComponent<VideoPlayer>();
        player->prepareCompleted.AddListener([this] { ++prepared; });
        player->loopPointReached.AddListener([this] { ++ended; });
    }
    ~PlayerFixture() { engine.RemoveService(&handover); }

    // Runs frames (the decoder works on its own thread meanwhile) until `done` holds.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 200000) {
        return engine.RunUntil(
            [&] {
                if (shown.empty() || shown.back() != player->frame())
                    if (image->texture)
                        shown.push_back(player->frame());
                return done();
            },
            maxFrames);
    }
    int Grey() const { return image->texture ? image->texture->pixels[0] : -1; }
};

} // namespace

TEST(VideoPlayerTest, PlaysEveryFrameInOrderToTheEndAndStartsOverOnPlay) {
    PlayerFixture f;
    const std::string file = f.folder / "ramp.mp4";
    ASSERT_TRUE(WriteGreyRampVideo(file, 12));
    f.player->SetUrl(file);
    f.player->Play();
    EXPECT_TRUE(f.player->isPlaying());
    ASSERT_TRUE(f.RunUntil([&] { return f.ended > 0; }));
    EXPECT_EQ(f.prepared, 1);
    EXPECT_EQ(f.ended, 1);
    EXPECT_EQ(f.player->frameCount(), 12u);
    EXPECT_DOUBLE_EQ(f.player->frameRate(), 10.0);
    EXPECT_EQ(f.shown, (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_FALSE(f.player->isPlaying());
    EXPECT_EQ(f.image->texture->width, 32);
    EXPECT_NEAR(f.Grey(), 110, 6);
    EXPECT_NEAR(f.player->time(), 1.2, 0.02); // the last frame had its tenth of a second

    f.shown.clear();
    f.player->Play();
    ASSERT_TRUE(f.RunUntil([&] { return f.ended > 1; }));
    EXPECT_EQ(f.prepared, 2);
    EXPECT_EQ(f.shown.front(), 0);
    EXPECT_EQ(f.shown.back(), 11);
}

TEST(VideoPlayerTest, APausedOrHiddenPlayerStandsStillAndASeekJumps) {
    PlayerFixture f;
    const std::string file = f.folder / "ramp.mp4";
    ASSERT_TRUE(WriteGreyRampVideo(file, 30));
    f.player->SetUrl(file);
    f.player->Play();
    ASSERT_TRUE(f.RunUntil([&] { return f.player->frame() >= 3; }));
    f.player->Pause();
    EXPECT_TRUE(f.player->isPaused());
    const std::int64_t at = f.player->frame();
    const double time = f.player->time();
    f.engine.RunUntil([] { return false; }, 120);
    EXPECT_EQ(f.player->frame(), at);
    EXPECT_EQ(f.player->time(), time);

    f.player->Play();
    f.player->Object().SetActive(false);
    f.engine.RunUntil([] { return false; }, 120);
    EXPECT_EQ(f.player->time(), time);
    f.player->Object().SetActive(true);

    f.player->frame(20);
    f.shown.clear();
    ASSERT_TRUE(f.RunUntil([&] { return f.player->frame() >= 21; }));
    EXPECT_EQ(f.shown.front(), 20);
    EXPECT_NEAR(f.Grey(), 210, 6);
}

TEST(VideoPlayerTest, AnUnplayableAddressLogsWhyAndLeavesThePlayerStopped) {
    PlayerFixture f;
    const std::string corrupt = f.folder / "corrupt.mp4";
    std::ofstream(corrupt) << std::string(4096, 'x');
    for (const std::string& address : {corrupt, f.folder / "missing.mp4", std::string()}) {
        SCOPED_TRACE(address);
        f.logs.Take();
        f.player->SetUrl(address);
        f.player->Play();
        f.RunUntil([&] { return !f.player->isPlaying(); }, 100000);
        EXPECT_FALSE(f.player->isPlaying());
        bool logged = false;
        for (const auto& line : f.logs.Take())
            logged |= line.level == LogLevel::Error &&
                      line.text.rfind("Video could not be played: " + address, 0) == 0;
        EXPECT_TRUE(logged);
    }
    EXPECT_EQ(f.prepared, 0);
    EXPECT_EQ(f.ended, 0);
    EXPECT_FALSE(f.image->texture);
}
