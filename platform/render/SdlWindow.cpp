/*
 * Brings up SDL video, a window and an OpenGL 3.3 core context in that order, and takes them down
 * in reverse. Open() does the steps that can fail and undoes the finished ones when a later one
 * fails, so a constructed SdlWindow holds both a window and a context, which its destructor
 * releases.
 */
#include "platform/render/SdlWindow.h"

#include <SDL.h>

#include "platform/engine/Log.h"

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowSettings& settings) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("Window: video is not available: ") + SDL_GetError());
        return nullptr;
    }
    // SDL uses these attributes when it creates the window and the context, so they have to be set
    // before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.hidden)
        flags |= SDL_WINDOW_HIDDEN;
    if (settings.fullScreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, settings.width, settings.height, flags);
    if (!window) {
        Log::Error(std::string("Window: cannot open a window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        Log::Error(std::string("Window: no OpenGL 3.3 core context: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    // The swap interval applies to the current context, which SDL_GL_CreateContext has just made
    // current.
    SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
    SDL_StartTextInput();
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<SdlWindow>(new SdlWindow(window, context, settings.fullScreen));
}

SdlWindow::SdlWindow(SDL_Window* window, void* context, bool fullScreen)
    : window_(window), context_(context), fullScreen_(fullScreen) {}

SdlWindow::~SdlWindow() {
    SDL_StopTextInput();
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Asks SDL on each call, so a resize needs no bookkeeping here; on a high-density screen a window
// 1280 points wide may give 2560.
int SdlWindow::Width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int SdlWindow::Height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

void SdlWindow::SetFullScreen(bool fullScreen) {
    if (fullScreen == fullScreen_)
        return;
    // The desktop kind of full screen keeps the display's own mode; 0 goes back to a window.
    SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    fullScreen_ = fullScreen;
}

void SdlWindow::Swap() {
    SDL_GL_SwapWindow(window_);
}
