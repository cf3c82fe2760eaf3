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

bool WindowLoop::Step(bool skipDrawing) {
    int64_t now = NowMicros();
    double delta = skipDrawing ? 1.0 / 60.0 : (previous_ < 0 ? 0.0 : double(now - previous_) * 1e-6);
    // After skipped frames the real clock starts afresh rather than catching up.
    previous_ = skipDrawing ? -1 : now;
    if (beforeEvents) beforeEvents(float(delta));
    if (!window_.PumpEvents()) return false;
    Screen::SetSize(window_.DrawableWidth(), window_.DrawableHeight());
    world_.Frame(delta);
    if (afterFrame) afterFrame();
    if (skipDrawing) return true;
    renderer_.RenderFrame(world_);
    ++frames_;
    lastFrameMs_ = double(NowMicros() - now) * 1e-3;
    seconds_ += lastFrameMs_ * 1e-3;
    return true;
}

int WindowLoop::Run(const WindowLoopSettings& s) {
    // A screenshot is of the last frame: the frame limit's, or the first frame whose game time
    // reaches the seconds limit, or the one that met the stop condition; with none of them, of the first frame.
    const bool open = s.screenshot.empty() || s.seconds >= 0 || s.stopWhen;
    int64_t limit = s.frames >= 0 ? s.frames : (open ? -1 : 1);
    while (limit < 0 || int64_t(frames_) < limit) {
        if (s.seconds >= 0 && world_.time.runTime >= s.seconds) break;
        const bool skip = s.fastForward && s.fastForward();
        if (!Step(skip)) break;
        const bool stop = s.stopWhen && s.stopWhen();
        if (skip) {
            if (!stop) continue;
            renderer_.RenderFrame(world_);  // the last frame is always drawn
            ++frames_;
        }
        bool last = stop || (limit >= 0 && int64_t(frames_) == limit) || (s.seconds >= 0 && world_.time.runTime >= s.seconds);
        if (last && !s.screenshot.empty()) {
            // Read before presenting: afterwards the back buffer's contents are undefined.
            std::vector<uint8_t> rgba;
            int w = 0, h = 0;
            if (!renderer_.ReadPixels(rgba, w, h) || !ImageFile::WritePng(s.screenshot, rgba, w, h)) return 1;
            Log::Info(Str("Screenshot of frame ", frames_, " written to ", s.screenshot));
        }
        window_.SwapBuffers();
        if (stop) break;
    }
    if (frames_ > 0 && seconds_ > 0)
        Log::Info(Str("Drew ", frames_, " frames, ", seconds_ * 1000.0 / double(frames_), " ms per frame on average"));
    return 0;
}

}  // namespace rl
