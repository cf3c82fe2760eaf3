#pragma once
// A window of a fixed size for screenshots and frame timing: no vsync, not resizable, and the
// screen's size set to what it draws. Null when there is no display or no GL 3.3 context.
#include <memory>

#include "engine/platform/Window.h"
#include "engine/render/Screen.h"

namespace rl::test {

inline std::unique_ptr<Window> OpenFixedWindow(int width, int height) {
    WindowSettings ws;
    ws.width = width, ws.height = height, ws.vsync = false, ws.resizable = false;
    auto window = Window::Open(ws);
    if (window) Screen::SetSize(window->DrawableWidth(), window->DrawableHeight());
    return window;
}

}  // namespace rl::test
