/*
 * Plays generated clips with a VideoPlayer inside an engine whose fixed clock moves 1/60 s per
 * frame, and checks what reaches the screen, the log and the audio device. PlayerFixture builds
 * the scene and notes the frame indices that appear while RunUntil steps the engine. FakeSink
 * takes the place of the device, so the sound tests can compare queued and played samples with the
 * player's time. Decoding runs on its own thread, so the tests wait for conditions and not for
 * fixed frame counts, except where nothing may move.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/components/AudioBackend.h"
#include "platform/engine/components/AudioSource.h"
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

// An audio device on the engine clock: it plays what was queued at the stream's rate while
// not paused, and keeps every sample it was given.
struct FakeSink : AudioBackend {
    // Holds no state of its own: every counter lives in the sink, so a test can still read them
    // after the player has let go of the stream.
    struct Stream : AudioStream {
        FakeSink& sink;
        explicit Stream(FakeSink& s) : sink(s) {}
        void Queue(const std::int16_t* samples, std::size_t frames) override {
            // A frame has one sample for each channel, so the copy takes frames times channels
            // values while `queued` counts frames alone.
            sink.samples.insert(sink.samples.end(), samples, samples + frames * sink.channels);
            sink.queued += frames;
        }
        void Clear() override {
            ++sink.clears;
            // Both counters restart at zero, which makes the played time count from the clear. The
            // recorded samples stay, so a test can cut out what came after a seek.
            sink.queued = sink.played = 0;
        }
        void SetPaused(bool paused) override {
            PlayedFrames(); // what played up to now counts at the old state
            sink.paused = paused;
        }
        void SetVolume(float volume) override { sink.volume = volume; }
        // Playing is worked out on demand: each call adds the time since the last call, times the
        // rate. At 16000 Hz one engine frame of 1/60 s adds 266.67 frames, and `played` keeps the
        // fraction that the returned integer drops.
        std::uint64_t PlayedFrames() const override {
            const double now = Time::UnscaledNow();
            // Capped at what was queued, so a stream that runs dry stands still and does not catch
            // up when more arrives.
            if (!sink.paused)
                sink.played = std::min<double>(static_cast<double>(sink.queued),
                                               sink.played + (now - sink.lastNow) * sink.rate);
            // Moved on while paused too; otherwise the pause would count as played time after
            // resuming.
            sink.lastNow = now;
            return static_cast<std::uint64_t>(sink.played);
        }
        // The cap in PlayedFrames keeps this unsigned difference from going below zero.
        std::uint64_t QueuedFrames() const override { return sink.queued - PlayedFrames(); }
    };
    // The sink keeps the format and counts the openings, which lets a test check that one clip
    // opens one stream. The stream refers back to the sink, so the sink has to outlive it.
    std::unique_ptr<AudioStream> OpenStream(int sampleRate, int channelCount) override {
        rate = sampleRate;
        channels = channelCount;
        ++opened;
        lastNow = Time::UnscaledNow();
        return std::make_unique<Stream>(*this);
    }
    // Installed for as long as the sink lives. The tests declare the sink before the fixture, so
    // the player and its stream are destroyed first.
    FakeSink() { AudioBackend::Install(this); }
    ~FakeSink() override { AudioBackend::Install(nullptr); }

    int rate = 0;
    int channels = 0;
    int opened = 0;
    int clears = 0;
    bool paused = true;
    // Negative until SetVolume is called, so it can't be mistaken for a volume that was set.
    float volume = -1;
    std::uint64_t queued = 0;
    mutable double played = 0;
    mutable double lastNow = 0;
    std::vector<std::int16_t> samples;
};

// Members are destroyed in reverse order: `handover` goes before `engine`, which is why the
// destructor takes the service out of the engine first. The folder and the log sink outlive the
// engine and its player.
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

    AudioSource* sound = nullptr;

    explicit PlayerFixture(bool withSound = false) {
        Log::SetConsoleEnabled(false);
        engine.AddService(&handover);
        SceneObject* o = engine.ActiveScene().CreateObject("Player");
        o->AddComponent<RectTransform>();
        image = o->AddComponent<RawImage>();
        if (withSound) {
            sound = o->AddComponent<AudioSource>();
            sound->playOnAwake = false;
            sound->volume = 0.8f;
        }
        player = o->AddComponent<VideoPlayer>();
        player->prepareCompleted.AddListener([this] { ++prepared; });
        player->loopPointReached.AddListener([this] { ++ended; });
    }
    ~PlayerFixture() { engine.RemoveService(&handover); }

    // Runs frames (the decoder works on its own thread meanwhile) until `done` holds.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 200000) {
        return engine.RunUntil(
            [&] {
                // Looked at once per check and noted only when the index changes, so a frame that
                // stays on screen for several engine frames appears once. Nothing is noted until
                // the image has a texture.
                if (shown.empty() || shown.back() != player->frame())
                    if (image->texture)
                        shown.push_back(player->frame());
                return done();
            },
            maxFrames);
    }
    // One component of the first pixel is enough because the generated pictures are grey; -1 means
    // no texture.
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
    // The exact list rules out skipped, repeated and swapped frames, which a check of the last
    // index would miss.
    EXPECT_EQ(f.shown, (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_FALSE(f.player->isPlaying());
    EXPECT_EQ(f.image->texture->width, 32);
    // The ramp rises by ten levels per frame, so frame 11 is 110. The margin of 6 allows for lossy
    // coding and still tells it from its neighbours at 100 and 120.
    EXPECT_NEAR(f.Grey(), 110, 6);
    EXPECT_NEAR(f.player->time(), 1.2, 0.02); // the last frame had its tenth of a second

    // With the list empty, the first index seen is noted whatever it is, so a leftover 11 from the
    // first run would fail the check of front().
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
    // 120 steps are two seconds, in which a running clip of ten frames per second would show
    // twenty more frames.
    f.engine.RunUntil([] { return false; }, 120);
    EXPECT_EQ(f.player->frame(), at);
    EXPECT_EQ(f.player->time(), time);

    f.player->Play();
    // Play has ended the pause, so from here only the inactive object can hold the time still.
    f.player->Object().SetActive(false);
    f.engine.RunUntil([] { return false; }, 120);
    EXPECT_EQ(f.player->time(), time);
    f.player->Object().SetActive(true);

    f.player->frame(20);
    f.shown.clear();
    // Waiting for 21 shows that playback goes on after the seek, and explains the grey of 210
    // below.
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
        // Empties the captured log so that an earlier address can't satisfy this one's check.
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

namespace {
// How well `samples` follow a sine of `hertz` that starts at sample `from`: 1 is exactly.
double ToneMatch(const std::vector<std::int16_t>& samples, double hertz, int rate, std::size_t from) {
    double dot = 0, power = 0, reference = 0;
    for (std::size_t n = 0; n < samples.size(); ++n) {
        const double expected = std::sin(2 * 3.14159265358979 * hertz * static_cast<double>(n + from) / rate);
        dot += samples[n] * expected;
        power += static_cast<double>(samples[n]) * samples[n];
        reference += expected * expected;
    }
    return power > 0 ? dot / std::sqrt(power * reference) : 0;
}

// How much of `samples` is a sine of `hertz`, whatever its phase: 1 is all of it.
double ToneShare(const std::vector<std::int16_t>& samples, double hertz, int rate) {
    const double quarter = rate / hertz / 4; // a quarter period later the sine is a cosine
    const double sine = ToneMatch(samples, hertz, rate, 0);
    // For 440 Hz at 16000 a quarter period is 9.09 samples, rounded to 9. Sine and cosine parts
    // combine like the sides of a right triangle, so the unknown phase drops out.
    const double cosine = ToneMatch(samples, hertz, rate, static_cast<std::size_t>(quarter + 0.5));
    return std::sqrt(sine * sine + cosine * cosine);
}
} // namespace

TEST(VideoPlayerSoundTest, TheClipsSoundReachesTheStreamInOrderAndIsTheClock) {
    FakeSink sink;
    PlayerFixture f(true);
    const std::string file = f.folder / "tone.mp4";
    ASSERT_TRUE(WriteToneVideo(file, 12, 10, 16000, 440));
    f.player->SetUrl(file);
    f.player->Play();
    double worstDrift = 0;
    ASSERT_TRUE(f.RunUntil([&] {
        // Compared only while unplayed sound is left, since a dry stream stops and says nothing
        // about drift.
        if (sink.queued > 0 && f.player->isPlaying() && sink.queued > sink.played)
            worstDrift = std::max(worstDrift, std::abs(sink.played / sink.rate - f.player->time()));
        return f.ended > 0;
    }));
    EXPECT_EQ(sink.opened, 1);
    EXPECT_EQ(sink.rate, 16000);
    EXPECT_EQ(sink.channels, 1);
    EXPECT_FLOAT_EQ(sink.volume, 0.8f);
    // 1.2 s of tone, give or take the encoder's last block.
    EXPECT_NEAR(static_cast<double>(sink.samples.size()), 19200.0, 1024.0);
    // In order and none lost: the whole track is one unbroken 440 Hz sine from its start.
    EXPECT_GT(ToneMatch(sink.samples, 440, 16000, 0), 0.95);
    EXPECT_LE(worstDrift, 0.1 + 1e-6) << "picture and sound more than a frame apart";
    EXPECT_TRUE(sink.paused) << "the end stops the sound";
}

TEST(VideoPlayerSoundTest, MutedPausedOrHiddenPlayersQueueNoSoundAndASeekStartsItThere) {
    FakeSink sink;
    PlayerFixture f(true);
    const std::string file = f.folder / "tone.mp4";
    ASSERT_TRUE(WriteToneVideo(file, 30, 10, 16000, 440));
    f.player->SetUrl(file);

    f.sound->mute = true;
    f.player->Play();
    ASSERT_TRUE(f.RunUntil([&] { return f.player->frame() >= 5; }));
    EXPECT_EQ(sink.samples.size(), 0u) << "muted";

    f.sound->mute = false; // the sound starts where the picture is
    // Nothing was queued while muted, so `played` starts from zero here and can be compared with
    // the time since unmuting.
    ASSERT_TRUE(f.RunUntil([&] { return sink.queued > 0; }, 1000));
    const double unmutedAt = f.player->time();
    ASSERT_TRUE(f.RunUntil([&] { return f.player->frame() >= 10; }));
    EXPECT_NEAR(sink.played / 16000, f.player->time() - unmutedAt, 0.1 + 1e-6) << "heard since unmuting";
    // The sound of the frames decoded while muted is gone: silence until the tone goes on.
    const auto voice =
        std::find_if(sink.samples.begin(), sink.samples.end(), [](std::int16_t v) { return v != 0; });
    EXPECT_LT(voice - sink.samples.begin(), 16000 * 0.35);
    // ToneShare, because the phase at which the tone comes back is unknown. Had all samples been
    // silent, the range would be empty and the share 0.
    EXPECT_GT(ToneShare(std::vector<std::int16_t>(voice, sink.samples.end()), 440, 16000), 0.9);

    f.player->Pause();
    // Checked before another engine frame runs: the pause has to reach the stream within the call
    // itself.
    EXPECT_TRUE(sink.paused);
    std::size_t before = sink.samples.size();
    f.engine.RunUntil([] { return false; }, 120);
    EXPECT_EQ(sink.samples.size(), before) << "paused";
    f.player->Play();
    f.player->Object().SetActive(false);
    EXPECT_TRUE(sink.paused);
    before = sink.samples.size();
    f.engine.RunUntil([] { return false; }, 120);
    EXPECT_EQ(sink.samples.size(), before) << "hidden";
    f.player->Object().SetActive(true);
    EXPECT_FALSE(sink.paused);

    const int clears = sink.clears;
    f.player->frame(25);
    EXPECT_EQ(sink.clears, clears + 1);
    before = sink.samples.size();
    ASSERT_TRUE(f.RunUntil([&] { return f.player->frame() >= 27; }));
    const std::vector<std::int16_t> afterSeek(sink.samples.begin() + static_cast<std::ptrdiff_t>(before),
                                              sink.samples.end());
    EXPECT_GT(afterSeek.size(), 0u);
    EXPECT_GT(ToneShare(afterSeek, 440, 16000), 0.9) << "the sound goes on from the seek";
    // Frame 25 at ten per second lies at 2.5 s, and the clear set `played` back to zero.
    EXPECT_NEAR(sink.played / 16000 + 2.5, f.player->time(), 0.1 + 1e-6) << "the clock starts at the seek";
}

TEST(VideoPlayerSoundTest, ASoundTrackShorterThanThePictureDoesNotHoldIt) {
    FakeSink sink;
    PlayerFixture f(true);
    const std::string file = f.folder / "short-sound.mp4";
    // The last argument ends the tone after 8 of 20 frames, 0.8 s into a picture of 2 s. A player
    // that only followed the sound would stop there, and the limit of 5000 steps turns that into a
    // failure.
    ASSERT_TRUE(WriteToneVideo(file, 20, 10, 16000, 440, 8));
    f.player->SetUrl(file);
    f.player->Play();
    ASSERT_TRUE(f.RunUntil([&] { return f.ended > 0; }, 5000)) << "held at " << f.player->time() << " s";
    EXPECT_EQ(f.shown.back(), 19);
    EXPECT_NEAR(static_cast<double>(sink.samples.size()) / 16000, 0.8, 0.07);
}
