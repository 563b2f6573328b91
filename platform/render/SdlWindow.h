#pragma once

#include <memory>
#include <string>

struct SDL_Window;

struct WindowSettings {
    std::string title = "arclass";
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    bool vsync = true;
    // Tests draw off screen; the window exists only to own the OpenGL context.
    bool hidden = false;
};

// The SDL window with its OpenGL 3.3 core context. SDL stays inside SdlWindow.cpp.
class SdlWindow {
  public:
    // Null when SDL video or the context is not available (logged).
    static std::unique_ptr<SdlWindow> Open(const WindowSettings& settings);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Drawable size in pixels.
    int Width() const;
    int Height() const;
    void SetFullScreen(bool fullScreen);
    bool FullScreen() const { return fullScreen_; }
    void Swap();
    SDL_Window* Handle() const { return window_; }

  private:
    SdlWindow(SDL_Window* window, void* context, bool fullScreen);
    SDL_Window* window_;
    void* context_;
    bool fullScreen_;
};
