/*
 * Drives a video player and the controls over it. Enabling the object replays the video, and
 * Update then compares the current frame with the frame count until the last frame is reached,
 * where it hides the play/pause control and stops watching. Play_Or_Pause and Replay switch the
 * watching on again through isCalculateFrame.
 */
#include "viewing/HelpVideoProgress.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/video/VideoPlayer.h"
#include "toolkit/ImageFader.h"

namespace {
constexpr double kControlsSeconds = 3.0;
}

void HelpVideoProgress::OnEnable() {
    Replay();
}

void HelpVideoProgress::Update() {
    VideoPlayer* player = videoPlayer.Get();
    if (!isCalculateFrame || !player)
        return;
    _videoCurrentFrame = player->frame();
    _videoFrameCount = static_cast<std::int64_t>(player->frameCount());
    SceneObject* control = play_pause ? &play_pause->Object() : nullptr;
    // Frames count from 0: with 300 frames the control stays visible up to frame 298 and is hidden
    // at 299. While the frame count is still 0 neither branch applies, so the watching goes on.
    if (_videoCurrentFrame < _videoFrameCount - 1) {
        if (control && !control->ActiveSelf())
            control->SetActive(true);
    } else if (_videoFrameCount > 0) {
        if (control)
            control->SetActive(false);
        isCalculateFrame = false;
    }
}

void HelpVideoProgress::OnPointerDown(PointerEventData&) {
    // Ends the wait of an earlier press, so its fade-out cannot cut this one short: presses at 0
    // and 2 seconds fade the panel out at 5, not at 3.
    StopTask(fade_);
    fade_ = StartTask(ShowControls());
}

void HelpVideoProgress::Play_Or_Pause() {
    isCalculateFrame = true;
    VideoPlayer* player = videoPlayer.Get();
    if (!player)
        return;
    if (player->isPlaying()) {
        // The icon shows what the next press will do, hence the play icon while pausing.
        ShowIcon(playIcon);
        player->Pause();
    } else if (player->isPaused()) {
        ShowIcon(pauseIcon);
        player->Play();
    }
}

void HelpVideoProgress::Replay() {
    VideoPlayer* player = videoPlayer.Get();
    if (!player)
        return;
    // Stopped first, so that a video in mid-play starts over instead of carrying on.
    player->Stop();
    ShowIcon(pauseIcon);
    player->Play();
    isCalculateFrame = true;
}

void HelpVideoProgress::Stop() {
    if (VideoPlayer* player = videoPlayer.Get())
        player->Stop();
}

Task HelpVideoProgress::ShowControls() {
    ImageFader* fader = controlPanelFader.Get();
    if (!fader)
        co_return;
    fader->FadeInCall();
    co_await WaitSeconds(kControlsSeconds);
    if (ImageFader* still = controlPanelFader.Get())
        still->FadeOutCall();
}

void HelpVideoProgress::ShowIcon(const std::string& sprite) {
    // An empty sprite name keeps the icon as it is.
    if (Image* icon = play_pause.Get(); icon && !sprite.empty())
        icon->sprite = Sprite::Named(sprite);
}

void HelpVideoProgress::Describe(TypeBuilder<HelpVideoProgress>& b) {
    b.ARCLASS_FIELD(HelpVideoProgress, videoPlayer)
        .ARCLASS_FIELD(HelpVideoProgress, play_pause)
        .ARCLASS_FIELD(HelpVideoProgress, playIcon)
        .ARCLASS_FIELD(HelpVideoProgress, pauseIcon)
        .ARCLASS_FIELD(HelpVideoProgress, controlPanelFader)
        .ARCLASS_OPERATION(HelpVideoProgress, Play_Or_Pause)
        .ARCLASS_OPERATION(HelpVideoProgress, Replay)
        .ARCLASS_OPERATION(HelpVideoProgress, Stop);
}
