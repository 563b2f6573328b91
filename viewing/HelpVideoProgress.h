#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/EventHandlers.h"

class Image;
class ImageFader;
class VideoPlayer;

// The app's help video: restarts whenever its panel is shown, hides its play/pause
// control on the last frame, and fades its control panel in for three seconds when the
// panel is pressed.
class HelpVideoProgress : public Behaviour, public IPointerDownHandler {
  public:
    Ref<VideoPlayer> videoPlayer;
    Ref<Image> play_pause;
    std::string playIcon; // sprite names
    std::string pauseIcon;
    Ref<ImageFader> controlPanelFader;

    std::int64_t _videoCurrentFrame = 0;
    std::int64_t _videoFrameCount = 0;
    bool isCalculateFrame = false;

    static void Describe(TypeBuilder<HelpVideoProgress>& b);

    void OnEnable() override;
    void Update() override;
    void OnPointerDown(PointerEventData& eventData) override;

    void Play_Or_Pause();
    void Replay();
    void Stop();

  private:
    Task ShowControls();
    void ShowIcon(const std::string& sprite);

    TaskHandle fade_;
};
