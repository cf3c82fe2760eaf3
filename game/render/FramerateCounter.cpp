#include "game/render/FramerateCounter.h"

#include <string>

#include "engine/core/Time.h"

namespace Pelotan {

void FramerateCounter::Describe(rl::FieldTable<FramerateCounter>& f) {
    f.Add("updateInterval", &FramerateCounter::updateInterval)
        .Add("fpsText", &FramerateCounter::fpsText)
        .Add("accum", &FramerateCounter::accum)
        .Add("frames", &FramerateCounter::frames)
        .Add("timeleft", &FramerateCounter::timeleft)
        .Add("color", &FramerateCounter::color);
}

void FramerateCounter::OnFirstFrame() {
    fpsText = GetComponent<rl::Text>();
    timeleft = updateInterval;
}

void FramerateCounter::OnUpdate() {
    // Real frame time, so the read-out goes on (at 0) while the game is paused.
    const rl::Time& time = GetTime();
    const float dt = time.unscaledDelta;
    if (dt <= 0) return;  // the very first frame has no length to count
    timeleft -= dt;
    accum += time.timeScale / dt;
    ++frames;
    if (timeleft > 0) return;
    const float fps = frames > 0 ? accum / float(frames) : 0.0f;
    if (fps > 30) color = rl::Color::Green();
    else if (fps > 20 && fps < 30) color = rl::Color::Yellow();
    else if (fps < 20) color = rl::Color::Red();
    if (rl::Text* t = fpsText.Get()) {
        t->text = std::to_string(int(fps)) + " FPS";
        t->color = color;
    }
    timeleft = updateInterval;
    accum = 0;
    frames = 0;
}

}  // namespace Pelotan
