#pragma once

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

// The display as behaviours see it. The window layer reads the flags and applies
// what the desktop allows (orientation is recorded only).
class Screen {
  public:
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;

    static int Width();
    static int Height();
    static float Dpi();
    static int SleepTimeout();
    static void SetSleepTimeout(int timeout);
    static ScreenOrientation Orientation();
    static void SetOrientation(ScreenOrientation orientation);
    static bool FullScreen();
    static void SetFullScreen(bool fullScreen);

    struct State {
        int width = 1280;
        int height = 720;
        float dpi = 96;
        int sleepTimeout = kSystemSetting;
        ScreenOrientation orientation = ScreenOrientation::AutoRotation;
        bool fullScreen = false;
    };
};
