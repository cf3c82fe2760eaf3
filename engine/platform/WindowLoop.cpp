#include "engine/platform/WindowLoop.h"

#include <chrono>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Window.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"

namespace rl {

namespace {
int64_t NowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

WindowLoop::WindowLoop(World& world, Window& window, Renderer& renderer) : world_(world), window_(window), renderer_(renderer) {}

bool WindowLoop::Step() {
    int64_t now = NowMicros();
    double delta = previous_ < 0 ? 0.0 : double(now - previous_) * 1e-6;
    previous_ = now;
    if (beforeEvents) beforeEvents(float(delta));
    if (!window_.PumpEvents()) return false;
    Screen::SetSize(window_.DrawableWidth(), window_.DrawableHeight());
    world_.Frame(delta);
    if (afterFrame) afterFrame();
    renderer_.RenderFrame(world_);
    ++frames_;
    lastFrameMs_ = double(NowMicros() - now) * 1e-3;
    seconds_ += lastFrameMs_ * 1e-3;
    return true;
}

int WindowLoop::Run(const WindowLoopSettings& s) {
    // A screenshot is of the last frame: the frame limit's, or the first frame whose game time
    // reaches the seconds limit; with neither, of the first frame.
    int64_t limit = s.frames >= 0 ? s.frames : (s.screenshot.empty() || s.seconds >= 0 ? -1 : 1);
    while (limit < 0 || int64_t(frames_) < limit) {
        if (s.seconds >= 0 && world_.time.gameTime >= s.seconds) break;
        if (!Step()) break;
        bool last = (limit >= 0 && int64_t(frames_) == limit) || (s.seconds >= 0 && world_.time.gameTime >= s.seconds);
        if (last && !s.screenshot.empty()) {
            // Read before presenting: afterwards the back buffer's contents are undefined.
            std::vector<uint8_t> rgba;
            int w = 0, h = 0;
            if (!renderer_.ReadPixels(rgba, w, h) || !ImageFile::WritePng(s.screenshot, rgba, w, h)) return 1;
            Log::Info(Str("Screenshot of frame ", frames_, " written to ", s.screenshot));
        }
        window_.SwapBuffers();
    }
    if (frames_ > 0 && seconds_ > 0)
        Log::Info(Str("Drew ", frames_, " frames, ", seconds_ * 1000.0 / double(frames_), " ms per frame on average"));
    return 0;
}

}  // namespace rl
