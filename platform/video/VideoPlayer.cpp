/*
 * Plays a video by pairing a decoder with a clock and moving decoded frames into a texture. Play
 * opens a local path at once or starts a download that BeginFrame opens later; HandOverFrames then
 * drives each active player once per application frame. There BeginFrame waits for the stream's
 * details, advances the clock, feeds sound, corrects the clock by what was heard and shows the
 * newest due frame. position_, lastShownAt_ and stalled_ tie picture and sound together.
 * RefreshDecoding has to follow a change of play state, or the decoder and the stream keep running
 * by the old one.
 */
#include "platform/video/VideoPlayer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/components/AudioBackend.h"
#include "platform/engine/components/AudioSource.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/Texture.h"
#include "platform/http/WebRequest.h"
#include "platform/video/VideoDecoder.h"

namespace {

// Every player alive, for HandOverFrames; players add and remove themselves.
std::vector<VideoPlayer*>& Players() {
    // Built on first use, so a player constructed during static start-up still finds it. There is
    // no lock: players must be made, destroyed and advanced on one thread.
    static std::vector<VideoPlayer*> players;
    return players;
}

constexpr std::size_t kDownloadLimit = 512u * 1024u * 1024u;

bool IsRemote(const std::string& address) {
    return address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
}

// A downloaded video's file: named by a hash of its address, never by the address itself.
std::filesystem::path DownloadPath(const std::string& address) {
    // The hash is stable within one run of the program, which is enough for BeginFrame to work out
    // the same path again from source_.
    std::ostringstream name;
    name << "arclass-video-" << std::hex << std::hash<std::string>{}(address) << ".media";
    return std::filesystem::temp_directory_path() / name.str();
}

std::string& ClipFolder() {
    static std::string folder;
    return folder;
}

std::string LocalPath(const std::string& address) {
    const std::string path = address.rfind("file://", 0) == 0 ? address.substr(7) : address;
    if (ClipFolder().empty() || std::filesystem::path(path).is_absolute())
        return path;
    return (std::filesystem::path(ClipFolder()) / path).string();
}

} // namespace

VideoPlayer::VideoPlayer() {
    Players().push_back(this);
}

VideoPlayer::~VideoPlayer() {
    std::erase(Players(), this);
}

void VideoPlayer::Awake() {
    if (!targetTexture)
        targetTexture = GetComponent<RawImage>();
    if (!audioSource)
        audioSource = GetComponent<AudioSource>();
    if (playOnAwake && !url.empty())
        Play();
}

void VideoPlayer::OnEnable() {
    RefreshDecoding();
}

void VideoPlayer::OnDisable() {
    RefreshDecoding();
}

void VideoPlayer::OnDestroy() {
    StopDecoder();
    download_.reset();
}

void VideoPlayer::SetUrl(std::string address) {
    url = std::move(address);
}

void VideoPlayer::SetClip(const VideoClip& clip) {
    url = clip.path;
}

void VideoPlayer::Play() {
    // Resuming keeps the decoder and the position, so a url changed while paused is not picked up
    // until a fresh start.
    if (state_ == State::Paused) {
        state_ = State::Playing;
        if (AudioSource* sound = audioSource.Get())
            sound->UnPause();
        RefreshDecoding();
        return;
    }
    // Playing the same address again does nothing; a changed url falls through and restarts from
    // zero.
    if (state_ == State::Playing && source_ == url)
        return;
    StopDecoder();
    download_.reset();
    state_ = State::Playing;
    source_ = url;
    position_ = 0;
    frame_ = 0;
    prepared_ = false;
    preparedRaised_ = false;
    if (url.empty())
        return Fail("no address");
    if (IsRemote(url)) {
        download_ = WebRequest::Get(url);
        download_->SetBodyLimit(kDownloadLimit);
        download_->SetDownloadFile(DownloadPath(url));
        download_->SendWebRequest();
        return;
    }
    Open(LocalPath(url));
}

void VideoPlayer::Pause() {
    if (state_ != State::Playing)
        return;
    state_ = State::Paused;
    if (AudioSource* sound = audioSource.Get())
        sound->Pause();
    RefreshDecoding();
}

void VideoPlayer::Stop() {
    StopDecoder();
    download_.reset();
    state_ = State::Stopped;
    position_ = 0;
    frame_ = 0;
    prepared_ = false;
    if (AudioSource* sound = audioSource.Get())
        sound->Stop();
}

void VideoPlayer::frame(std::int64_t index) {
    if (!decoder_ || !prepared_ || frameRate_ <= 0)
        return;
    const std::int64_t last = frameCount_ > 0 ? static_cast<std::int64_t>(frameCount_) - 1 : 0;
    index = std::clamp<std::int64_t>(index, 0, last);
    decoder_->Seek(index);
    frame_ = index;
    position_ = index / frameRate_;
    // Pretends the frame before was just shown, so the clock cannot run past the target until it
    // arrives. At 25 frames a second, index 50 gives position 2.00 and lastShownAt_ 1.96.
    lastShownAt_ = position_ - 1 / frameRate_;
    if (sound_) {
        sound_->Clear();
        soundStarted_ = false;
    }
}

void VideoPlayer::HandOverFrames() {
    const double delta = Time::UnscaledDeltaTime();
    const std::vector<VideoPlayer*> players = Players(); // a notification may add or remove players
    for (VideoPlayer* player : players) {
        // The copy may hold a pointer to a player that an earlier listener destroyed, so it is
        // looked up in the live list before it is touched.
        if (std::find(Players().begin(), Players().end(), player) == Players().end())
            continue;
        if (player->IsActiveAndEnabled())
            player->BeginFrame(delta);
    }
}

void VideoPlayer::SetClipFolder(std::string folder) {
    ClipFolder() = std::move(folder);
}

void VideoPlayer::BeginFrame(double delta) {
    if (download_) {
        if (!download_->IsDone())
            return;
        // Moving the pointer out leaves download_ empty, so the next frame goes straight to the
        // decoder.
        const std::shared_ptr<WebRequest> done = std::move(download_);
        if (done->IsNetworkError() || done->IsHttpError())
            return Fail("download failed: " + done->Error());
        // source_ is the address the download began with; url may have been changed since.
        Open(DownloadPath(source_).string());
    }
    if (!decoder_)
        return;
    if (std::optional<std::string> failure = decoder_->Failure())
        return Fail(*failure);
    if (!prepared_) {
        std::optional<VideoDecoder::Info> info = decoder_->Opened();
        if (!info)
            return;
        prepared_ = true;
        frameRate_ = info->frameRate;
        frameCount_ = info->frameCount;
        // One frame before zero, which holds the clock at 0 until the first picture comes.
        lastShownAt_ = -1 / frameRate_;
        if (info->audioRate > 0) {
            soundRate_ = info->audioRate;
            soundChannels_ = info->audioChannels;
            sound_ = AudioBackend::Current().OpenStream(soundRate_, soundChannels_);
        }
        // With soundOn_ false the later steps do not reach the null stream, and RefreshSound
        // returns early, so sound stays off for this run.
        if (!sound_) {
            decoder_->SetSoundWanted(false); // nothing to hear it on
            soundOn_ = false;
        }
    }
    RefreshSound();
    if (!preparedRaised_) {
        preparedRaised_ = true;
        prepareCompleted.Invoke();
        if (!decoder_)
            return; // a listener stopped the player
    }
    if (state_ != State::Playing)
        return;

    position_ += delta;
    FeedSound();
    // The sound leads while it has more than a frame queued: a track that ends before the
    // picture, or the few samples a rate converter keeps back, must not hold the picture.
    if (soundOn_ && soundStarted_ && sound_->QueuedFrames() > soundRate_ / frameRate_) {
        // If the stream began at 2.0 seconds and 24,000 frames at 48,000 a second have played, the
        // sound is at 2.5. A difference of up to one frame is left alone, so the clock is not
        // moved back and forth for trifles.
        const double heard = soundBase_ + static_cast<double>(sound_->PlayedFrames()) / soundRate_;
        if (std::abs(heard - position_) > 1 / frameRate_)
            position_ = heard;
    }
    std::int64_t index = 0;
    double seconds = 0;
    std::optional<VideoDecoder::Frame> due;
    // Takes each frame whose time has come and keeps the last, so a slow application frame skips
    // pictures instead of falling behind. The small margin absorbs rounding in the summed
    // position.
    while (decoder_->Front(index, seconds) && seconds <= position_ + 1e-6)
        due = decoder_->Pop();
    if (due) {
        lastShownAt_ = due->seconds;
        ShowFrame(due->index, due->width, due->height, std::move(due->rgba));
        stalled_ = false;
    } else if (!decoder_->Finished()) {
        // The decoder is behind (a slow machine, or simulated time): the clock waits for it
        // rather than skipping frames it has not decoded yet, and the sound waits with it.
        stalled_ = position_ > lastShownAt_ + 1 / frameRate_;
        position_ = std::min(position_, lastShownAt_ + 1 / frameRate_);
    }
    RefreshSound();
    if (decoder_->Finished() && position_ + 1e-6 >= lastShownAt_ + 1 / frameRate_) {
        // The last frame has had its time. The decoder stays, so Play can start over.
        state_ = State::Stopped;
        if (AudioSource* sound = audioSource.Get())
            sound->Stop();
        RefreshDecoding();
        // Raised last and after the state is Stopped: a listener that calls Play then gets a fresh
        // run rather than the early return for a video already playing.
        loopPointReached.Invoke();
    }
}

void VideoPlayer::Open(const std::string& path) {
    // Sound is wanted from the first packet, so that its start is not lost while the stream opens.
    soundOn_ = Audible();
    decoder_ = std::make_unique<VideoDecoder>(path, soundOn_, AudioBackend::Current().StreamRate());
    RefreshDecoding();
}

void VideoPlayer::StopDecoder() {
    decoder_.reset();
    stalled_ = false;
    sound_.reset();
    soundOn_ = false;
    soundStarted_ = false;
}

// Leaves the player Stopped and without a decoder, so a later Play is a new attempt. No event is
// raised.
void VideoPlayer::Fail(const std::string& reason) {
    Log::Error("Video could not be played: " + url + ": " + reason);
    StopDecoder();
    download_.reset();
    state_ = State::Stopped;
    prepared_ = false;
}

void VideoPlayer::RefreshDecoding() {
    if (decoder_)
        decoder_->SetRunning(state_ == State::Playing && IsActiveAndEnabled());
    RefreshSound();
}

bool VideoPlayer::Audible() const {
    const AudioSource* source = audioSource.Get();
    return source && !source->mute && source->IsActiveAndEnabled();
}

void VideoPlayer::RefreshSound() {
    if (!sound_ || !decoder_)
        return;
    const bool on = Audible();
    if (on != soundOn_) {
        // Muting drops what was queued; unmuting starts the sound again at the picture.
        soundOn_ = on;
        decoder_->SetSoundWanted(on);
        sound_->Clear();
        soundStarted_ = false;
    }
    sound_->SetPaused(!(soundOn_ && state_ == State::Playing && IsActiveAndEnabled()) || stalled_);
    if (soundOn_)
        sound_->SetVolume(audioSource->volume);
}

void VideoPlayer::FeedSound() {
    if (!soundOn_)
        return;
    for (VideoDecoder::Sound& chunk : decoder_->TakeSound()) {
        std::size_t skip = 0;
        double at = chunk.seconds;
        if (!soundStarted_ && at + 1 / frameRate_ < position_) {
            // The stream starts where the picture is, not with sound it has passed.
            skip = std::min(chunk.samples.size() / soundChannels_,
                            static_cast<std::size_t>((position_ - at) * soundRate_));
            at += static_cast<double>(skip) / soundRate_;
        }
        const std::size_t frames = chunk.samples.size() / soundChannels_ - skip;
        if (frames == 0)
            continue;
        if (!soundStarted_) {
            soundStarted_ = true;
            soundBase_ = at;
            if (at > position_) {
                // Unmuted while the decoder was ahead: the sound of the frames it had made is
                // gone, so silence stands in for it and the clock starts at the picture.
                const std::vector<std::int16_t> gap(static_cast<std::size_t>((at - position_) * soundRate_) *
                                                    soundChannels_);
                sound_->Queue(gap.data(), gap.size() / soundChannels_);
                // With sound at 2.0, the picture at 1.5 and 48,000 a second, 24,000 silent frames
                // are queued and the base becomes 1.5. It is worked out from the rounded gap, so
                // it matches what was queued.
                soundBase_ = at - static_cast<double>(gap.size() / soundChannels_) / soundRate_;
            }
        }
        sound_->Queue(chunk.samples.data() + skip * soundChannels_, frames);
    }
}

void VideoPlayer::ShowFrame(std::int64_t index, int width, int height, std::vector<std::uint8_t> pixels) {
    frame_ = index;
    if (!texture_ || texture_->width != width || texture_->height != height) {
        texture_ = std::make_shared<Texture>();
        texture_->name = "video:" + url;
        texture_->width = width;
        texture_->height = height;
    }
    texture_->pixels = std::move(pixels);
    // The same texture object is reused while the size holds, so the version is what marks new
    // pixels.
    ++texture_->version;
    if (RawImage* image = targetTexture.Get())
        image->texture = texture_;
}

void VideoPlayer::Describe(TypeBuilder<VideoPlayer>& b) {
    b.ARCLASS_FIELD(VideoPlayer, url)
        .ARCLASS_FIELD(VideoPlayer, targetTexture)
        .ARCLASS_FIELD(VideoPlayer, audioSource)
        .ARCLASS_FIELD(VideoPlayer, playOnAwake)
        .ARCLASS_OPERATION(VideoPlayer, Play)
        .ARCLASS_OPERATION(VideoPlayer, Pause)
        .ARCLASS_OPERATION(VideoPlayer, Stop)
        .ARCLASS_OPERATION(VideoPlayer, SetUrl);
}
