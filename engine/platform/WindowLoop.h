#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

namespace rl {

class Window;
class World;

struct WindowLoopSettings {
    int64_t frames = -1;     // stop after this many frames (-1: until the window closes)
    double seconds = -1;     // stop after this much game time (-1: no limit)
    std::string screenshot;  // PNG of the last frame (frames, or the first frame when frames is unset)
    // Asked after every frame: true ends the run with that frame as the last one.
    std::function<bool()> stopWhen;
    // Asked before every frame: true runs it on a fixed 1/60 s without drawing it (skipping ahead as
    // fast as the CPU allows, e.g. to the end of a race); the real clock takes over afterwards.
    std::function<bool()> fastForward;
};

// The windowed frame loop: events, the world's frame on the real clock, drawing, presenting.
class WindowLoop {
public:
    WindowLoop(World& world, Window& window, Renderer& renderer);

    // Called at the start of every frame with the real time since the previous one, before the
    // events are read (the input service starts its frame here).
    std::function<void(float unscaledDelta)> beforeEvents;
    // Called after the world's frame, before drawing.
    std::function<void()> afterFrame;

    // Runs until the window closes or a limit is reached. 0, or 1 when the screenshot failed.
    int Run(const WindowLoopSettings& settings);
    // One frame; false once quitting was asked for. A skipped frame runs on a fixed 1/60 s and is
    // neither drawn nor counted in the frame times.
    bool Step(bool skipDrawing = false);

    // Drawn frames.
    uint64_t Frames() const { return frames_; }
    // Real time spent in the frames run through Run so far: whole frames, from reading the events
    // to the end of presenting.
    double Seconds() const { return seconds_; }
    double LastFrameMs() const { return lastFrameMs_; }
    // Whole-frame times of the drawn frames that started after the first second (start-up and the
    // first loads left out), in order.
    const std::vector<double>& SettledFrameMs() const { return settledMs_; }
    // The renderer's per-phase times summed over those frames, and the time spent presenting.
    const RenderStats& SettledPhaseSums() const { return phaseSums_; }
    double SettledSwapMs() const { return swapSums_; }

private:
    World& world_;
    Window& window_;
    Renderer& renderer_;
    uint64_t frames_ = 0;
    double seconds_ = 0;
    double lastFrameMs_ = 0;
    int64_t previous_ = -1;
    int64_t firstDrawn_ = -1;
    std::vector<double> settledMs_;
    RenderStats phaseSums_;
    double swapSums_ = 0;

    void Record(int64_t start, int64_t swapStart, int64_t end);
    void LogSummary() const;
};

}  // namespace rl
