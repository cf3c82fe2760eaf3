/*
 * Turns one process-wide target rate into a sleep at the end of a frame; the static calls share
 * that rate through an atomic.
 */
#include "engine/platform/FramePacer.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace rl {

namespace {
std::atomic<int> g_targetFrameRate{0};
}

void FramePacer::SetTargetFrameRate(int framesPerSecond) { g_targetFrameRate = framesPerSecond > 0 ? framesPerSecond : 0; }

int FramePacer::TargetFrameRate() { return g_targetFrameRate; }

int64_t FramePacer::WaitMicros(int64_t frameStart, int64_t now) {
    const int rate = g_targetFrameRate;
    if (rate <= 0) return 0;
    // At 60 a frame's share is 16666 microseconds, so one that took 10000 waits 6666.
    const int64_t due = frameStart + 1000000 / rate;
    return due > now ? due - now : 0;
}

void FramePacer::WaitOut(int64_t frameStart, int64_t now) {
    if (int64_t wait = WaitMicros(frameStart, now); wait > 0) std::this_thread::sleep_for(std::chrono::microseconds(wait));
}

}  // namespace rl
