#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "viewing/CommonData.h"

class AudioSource;
class Button;
class SceneObject;
class Slider;
class Text;
class VideoPlayer;
struct VideoClip;

// The open module's video list and its in-scene player with play/pause, mute, replay, a
// seek bar in frames and the elapsed and total times. A list entry's template has a
// button as child 0 (its image takes the thumbnail, its child 1 a "Time" text), the title
// text in child 1 and a "TopicBy" text in child 2.
class VideoController : public Behaviour {
  public:
    Ref<SceneObject> m_videoThumbnailInstance;
    Ref<SceneObject> m_thumbnailParent;
    Ref<SceneObject> m_videoScreen;
    Ref<VideoPlayer> m_video;
    Ref<Button> m_pause; // shows its icon on its first child's image
    Ref<Button> m_mute;  // likewise
    Ref<Button> m_replay;
    Ref<Slider> m_slider;
    std::string m_playIcon; // sprite names
    std::string m_pauseIcon;
    std::string m_soundOn;
    std::string m_soundOff;
    Ref<Text> m_screenDisplayCurrentTime;
    Ref<Text> m_screenDisplayTotalTime;

    Ref<AudioSource> m_ac;
    bool m_startvideo = false;

    static void Describe(TypeBuilder<VideoController>& b);

    void Start() override;
    void Update() override;

    // Rebuilds the list from the record.
    void InstantiateVideos(const VideoDetail& detail);
    void SetVideoUrl(std::string url);
    void SetVideoToPlayer(const VideoClip& clip);
    void ReplayVideo();
    void PlayPause();
    void MuteUnmute();
    void SliderValueChanged();

    // "/ MM:SS" of a length, minutes within the hour (the hour is not shown).
    static std::string TotalTimeText(double seconds);
    // "MM:SS" of a position, minutes not wrapped at the hour.
    static std::string ElapsedTimeText(double seconds);

  private:
    void ResetControls();
    void Prepared();
    void Ended();
    void ShowIcon(const Ref<Button>& button, const std::string& sprite);

    bool listening_ = false;
};
