/*
 * Fills the video list from a material record and drives one shared player with its controls.
 * Choosing an entry sets the address, starts playback and resets the controls. The player's
 * prepared notification then sets the total time and the slider's range and lets Update move the
 * slider and the clock, until the end notification swaps the pause button for replay. m_startvideo
 * gates those per-frame updates. Muting depends on Start having found the audio source.
 */
#include "viewing/VideoController.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/components/AudioSource.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/Text.h"
#include "platform/video/VideoPlayer.h"
#include "viewing/MaterialList.h"
#include "viewing/Server.h"

namespace {

// The buffer holds any long long (at most 20 characters with the sign) and its terminator. Two
// digits is a minimum: 7 gives "07", 125 gives "125".
std::string TwoDigits(long long value) {
    char text[24];
    std::snprintf(text, sizeof text, "%02lld", value);
    return text;
}

void SetActive(const Ref<Button>& button, bool active) {
    if (Button* b = button.Get())
        b->Object().SetActive(active);
}

} // namespace

void VideoController::Start() {
    // The sound is looked up on the player's own object; if there is none, m_ac stays unset and
    // MuteUnmute does nothing.
    if (VideoPlayer* player = m_video.Get())
        m_ac = player->GetComponent<AudioSource>();
    if (Button* b = m_pause.Get())
        b->onClick.AddListener([this] { PlayPause(); });
    if (Button* b = m_mute.Get())
        b->onClick.AddListener([this] { MuteUnmute(); });
    if (Button* b = m_replay.Get())
        b->onClick.AddListener([this] { ReplayVideo(); });
}

void VideoController::Update() {
    VideoPlayer* player = m_video.Get();
    if (!m_startvideo || !player || player->frameCount() == 0)
        return;
    // The silent setter matters: with a notifying one, a slider wired to SliderValueChanged would
    // turn each of these updates into a seek.
    if (Slider* slider = m_slider.Get())
        slider->SetValueWithoutNotify(static_cast<float>(player->frame()));
    if (Text* text = m_screenDisplayCurrentTime.Get())
        text->SetText(ElapsedTimeText(player->time()));
}

void VideoController::InstantiateVideos(const VideoDetail& detail) {
    SceneObject* parent = m_thumbnailParent.Get();
    SceneObject* prefab = m_videoThumbnailInstance.Get();
    // Both pointers are dereferenced in the loop without another check, so this relies on Clear
    // returning false when either is null.
    if (!MaterialList::Clear(parent, prefab,
                             "VideoController: the video list or its entry template is not set"))
        return;
    for (const VideoData& video : detail.data) {
        SceneObject& entry = MaterialList::AddEntry(*parent, *prefab, video.title, video.owner);
        SceneObject* open = MaterialList::Child(entry, 0);
        if (!open)
            continue;
        // Each thumbnail loads in its own task, so the entries are built without waiting for their
        // pictures.
        StartTask(Server::GetDownloadTexture(video.thumb, open->GetComponent<RawImage>()));
        if (SceneObject* holder = MaterialList::Child(*open, 1))
            MaterialList::SetChildText(holder->Find("Time"), video.time);
        // The link is copied into the listener because the record is only borrowed for this call,
        // while the click comes later.
        if (Button* button = open->GetComponent<Button>())
            button->onClick.AddListener([this, link = video.link] { SetVideoUrl(link); });
    }
}

void VideoController::SetVideoUrl(std::string url) {
    if (SceneObject* screen = m_videoScreen.Get())
        screen->SetActive(true);
    VideoPlayer* player = m_video.Get();
    if (!player)
        return;
    player->SetUrl(std::move(url));
    if (player->isPlaying())
        player->Stop();
    player->Play();
    ResetControls();
}

// Takes the same course as SetVideoUrl with a clip in place of an address, but leaves
// m_videoScreen as it is.
void VideoController::SetVideoToPlayer(const VideoClip& clip) {
    VideoPlayer* player = m_video.Get();
    if (!player)
        return;
    player->SetClip(clip);
    if (player->isPlaying())
        player->Stop();
    player->Play();
    ResetControls();
}

// Puts the controls in the state of a video that has just begun: pause shown, replay hidden, sound
// on. The mute flag and its icon are reset together so that they agree.
void VideoController::ResetControls() {
    SetActive(m_pause, true);
    ShowIcon(m_pause, m_pauseIcon);
    SetActive(m_replay, false);
    if (Slider* slider = m_slider.Get())
        slider->minValue = 0;
    if (AudioSource* sound = m_ac.Get())
        sound->mute = false;
    ShowIcon(m_mute, m_soundOn);
    // However often the controls are reset, each notification reaches its step once.
    if (VideoPlayer* player = m_video.Get(); player && !listening_) {
        listening_ = true;
        player->prepareCompleted.AddListener([this] { Prepared(); });
        player->loopPointReached.AddListener([this] { Ended(); });
    }
}

void VideoController::Prepared() {
    VideoPlayer* player = m_video.Get();
    if (!player)
        return;
    // The length is frames over rate: 4500 frames at 25 per second give 180 seconds, shown as "/
    // 03:00". A rate of 0 gives a length of 0 instead of a division by zero.
    const double length = player->frameRate() > 0 ? player->frameCount() / player->frameRate() : 0;
    if (Text* text = m_screenDisplayTotalTime.Get())
        text->SetText(TotalTimeText(length));
    // The slider's range is in frames, which lets Update and SliderValueChanged pass frame numbers
    // without converting them.
    if (Slider* slider = m_slider.Get())
        slider->maxValue = static_cast<float>(player->frameCount());
    m_startvideo = true;
}

// Clearing m_startvideo leaves the slider and clock at their last values until ReplayVideo or a
// new Prepared sets it again.
void VideoController::Ended() {
    Log::Info("Video has finished");
    SetActive(m_pause, false);
    SetActive(m_replay, true);
    m_startvideo = false;
}

// Sets m_startvideo itself, so the display resumes without another prepared notification; the
// total time and slider range from the last Prepared stay in use.
void VideoController::ReplayVideo() {
    ResetControls();
    m_startvideo = true;
    if (VideoPlayer* player = m_video.Get())
        player->Play();
}

// The icon shows what the next click will do: the play icon while paused, the pause icon while
// playing. A player that is neither playing nor paused is left alone, so this button does not
// start a stopped video.
void VideoController::PlayPause() {
    VideoPlayer* player = m_video.Get();
    if (!player)
        return;
    if (player->isPlaying()) {
        player->Pause();
        ShowIcon(m_pause, m_playIcon);
    } else if (player->isPaused()) {
        player->Play();
        ShowIcon(m_pause, m_pauseIcon);
    }
}

// Unlike the pause button, this icon shows the present state: m_soundOff while muted.
void VideoController::MuteUnmute() {
    AudioSource* sound = m_ac.Get();
    if (!sound)
        return;
    sound->mute = !sound->mute;
    ShowIcon(m_mute, sound->mute ? m_soundOff : m_soundOn);
}

// The cast drops any fraction, so a slider value of 250.7 seeks to frame 250.
void VideoController::SliderValueChanged() {
    VideoPlayer* player = m_video.Get();
    Slider* slider = m_slider.Get();
    if (player && slider)
        player->frame(static_cast<std::int64_t>(slider->Value()));
}

// The fraction is dropped first, then the hours: 3725.8 seconds become 3725, which is 62 minutes
// and 5 seconds, and 62 % 60 gives "/ 02:05".
std::string VideoController::TotalTimeText(double seconds) {
    const long long whole = static_cast<long long>(seconds);
    return "/ " + TwoDigits(whole / 60 % 60) + ":" + TwoDigits(whole % 60);
}

// The minutes run on past the hour: 3725 seconds give "62:05".
std::string VideoController::ElapsedTimeText(double seconds) {
    const long long whole = static_cast<long long>(seconds);
    return TwoDigits(whole / 60) + ":" + TwoDigits(whole % 60);
}

// The test for children must come before front(), which needs at least one. An empty sprite name
// keeps the icon that is there.
void VideoController::ShowIcon(const Ref<Button>& button, const std::string& sprite) {
    Button* b = button.Get();
    if (!b || sprite.empty() || b->Object().Children().empty())
        return;
    if (Image* icon = b->Object().Children().front()->GetComponent<Image>())
        icon->sprite = Sprite::Named(sprite);
}

// m_ac and m_startvideo are left out; Start and the playback methods set them at run time.
void VideoController::Describe(TypeBuilder<VideoController>& b) {
    b.ARCLASS_FIELD(VideoController, m_videoThumbnailInstance)
        .ARCLASS_FIELD(VideoController, m_thumbnailParent)
        .ARCLASS_FIELD(VideoController, m_videoScreen)
        .ARCLASS_FIELD(VideoController, m_video)
        .ARCLASS_FIELD(VideoController, m_pause)
        .ARCLASS_FIELD(VideoController, m_mute)
        .ARCLASS_FIELD(VideoController, m_replay)
        .ARCLASS_FIELD(VideoController, m_slider)
        .ARCLASS_FIELD(VideoController, m_playIcon)
        .ARCLASS_FIELD(VideoController, m_pauseIcon)
        .ARCLASS_FIELD(VideoController, m_soundOn)
        .ARCLASS_FIELD(VideoController, m_soundOff)
        .ARCLASS_FIELD(VideoController, m_screenDisplayCurrentTime)
        .ARCLASS_FIELD(VideoController, m_screenDisplayTotalTime)
        .ARCLASS_OPERATION(VideoController, SetVideoUrl)
        .ARCLASS_OPERATION(VideoController, ReplayVideo)
        .ARCLASS_OPERATION(VideoController, PlayPause)
        .ARCLASS_OPERATION(VideoController, MuteUnmute)
        .ARCLASS_OPERATION(VideoController, SliderValueChanged);
}
