/*
 * Reads and writes the display state of the current engine; it is fetched anew on each call, so a
 * current engine is needed and nothing is cached here. Setters only store the value.
 */
#include "platform/engine/Screen.h"

#include "platform/engine/Engine.h"

namespace {
Screen::State& S() {
    return Engine::Current().ScreenState();
}
} // namespace

int Screen::Width() {
    return S().width;
}
int Screen::Height() {
    return S().height;
}
float Screen::Dpi() {
    return S().dpi;
}
int Screen::SleepTimeout() {
    return S().sleepTimeout;
}
void Screen::SetSleepTimeout(int timeout) {
    S().sleepTimeout = timeout;
}
ScreenOrientation Screen::Orientation() {
    return S().orientation;
}
void Screen::SetOrientation(ScreenOrientation orientation) {
    S().orientation = orientation;
}
bool Screen::FullScreen() {
    return S().fullScreen;
}
void Screen::SetFullScreen(bool fullScreen) {
    S().fullScreen = fullScreen;
}
