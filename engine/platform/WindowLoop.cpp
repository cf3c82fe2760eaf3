#include "engine/platform/WindowLoop.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/FramePacer.h"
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
    return true;
}

void WindowLoop::Record(int64_t start, int64_t swapStart, int64_t end) {
    lastFrameMs_ = double(end - start) * 1e-3;
    seconds_ += lastFrameMs_ * 1e-3;
    if (firstDrawn_ < 0) firstDrawn_ = start;
    if (start - firstDrawn_ < 1000000) return;
    settledMs_.push_back(lastFrameMs_);
    const RenderStats& s = renderer_.Stats();
    phaseSums_.shadowMs += s.shadowMs;
    phaseSums_.opaqueMs += s.opaqueMs;
    phaseSums_.transparentMs += s.transparentMs;
    phaseSums_.overlayMs += s.overlayMs;
    phaseSums_.upscaleMs += s.upscaleMs;
    phaseSums_.shadowCasters += s.shadowCasters;
    phaseSums_.shadowCastersRedrawn += s.shadowCastersRedrawn;
    phaseSums_.drawCalls += s.drawCalls;
    swapSums_ += double(end - swapStart) * 1e-3;
}

void WindowLoop::LogSummary() const {
    if (frames_ == 0 || seconds_ <= 0) return;
    Log::Info(Str("Drew ", frames_, " frames, ", seconds_ * 1000.0 / double(frames_),
                  " ms per frame on average (whole frames, presenting included)"));
    if (settledMs_.empty()) return;
    std::vector<double> sorted = settledMs_;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double ms : sorted) sum += ms;
    const double n = double(sorted.size());
    Log::Info(Str("After the first second: ", sorted.size(), " frames, mean ", sum / n, " ms, median ", sorted[sorted.size() / 2],
                  " ms, worst ", sorted.back(), " ms, ", std::count_if(sorted.begin(), sorted.end(), [](double ms) { return ms > 33.0; }),
                  " frames over 33 ms; per frame ", double(phaseSums_.drawCalls) / n, " draw calls, ",
                  double(phaseSums_.shadowCasters) / n, " shadow casters of which ", double(phaseSums_.shadowCastersRedrawn) / n,
                  " drawn"));
    // Which frames were the worst (counted from the first drawn one): a hitch at the same frame in
    // every run is a first use of something, a run of slow frames is a costly view.
    std::vector<size_t> order(settledMs_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    const size_t shown = std::min<size_t>(5, order.size());
    std::partial_sort(order.begin(), order.begin() + ptrdiff_t(shown), order.end(),
                      [&](size_t a, size_t b) { return settledMs_[a] > settledMs_[b]; });
    std::string worst;
    for (size_t i = 0; i < shown; ++i)
        worst += Str(i ? ", " : "", "frame ", frames_ - settledMs_.size() + order[i] + 1, " ", settledMs_[order[i]], " ms");
    Log::Info(Str("Worst frames after the first second: ", worst));
    if (!renderer_.timePhases) return;
    const RenderStats& p = phaseSums_;
    double drawn = p.shadowMs + p.opaqueMs + p.transparentMs + p.overlayMs + p.upscaleMs + swapSums_;
    Log::Info(Str("Frame split after the first second, ms per frame: shadow ", p.shadowMs / n, ", opaque ", p.opaqueMs / n,
                  ", transparent ", p.transparentMs / n, ", UI ", p.overlayMs / n, ", upscale ", p.upscaleMs / n, ", swap ",
                  swapSums_ / n, ", rest (game, culling, events) ", (sum - drawn) / n));
}

int WindowLoop::Run(const WindowLoopSettings& s) {
    // A screenshot is of the last frame: the frame limit's, or the first frame whose game time
    // reaches the seconds limit, or the one that met the stop condition; with none of them, of the first frame.
    const bool open = s.screenshot.empty() || s.seconds >= 0 || s.stopWhen;
    int64_t limit = s.frames >= 0 ? s.frames : (open ? -1 : 1);
    while (limit < 0 || int64_t(frames_) < limit) {
        if (s.seconds >= 0 && world_.time.runTime >= s.seconds) break;
        const bool skip = s.fastForward && s.fastForward();
        const int64_t start = NowMicros();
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
        const int64_t swapStart = NowMicros();
        window_.SwapBuffers();
        if (!skip) FramePacer::WaitOut(start, NowMicros());
        // A frame drawn after skipped ones started its clock afresh; only whole drawn frames count.
        if (!skip) Record(start, swapStart, NowMicros());
        if (stop) break;
    }
    LogSummary();
    return 0;
}

}  // namespace rl
