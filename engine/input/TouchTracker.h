#pragma once
#include <cstdint>
#include <vector>

#include "engine/input/Touch.h"

namespace rl {

// Follows fingers from down to up and reports each one once per frame with its phase. A finger put
// down and lifted within one frame is reported as Began, then as Ended in the next frame, so readers
// see both phases.
class TouchTracker {
public:
    // Starts a new frame: drops fingers that ended last frame, clears this frame's movement.
    void BeginFrame(float dt);
    // sourceId is the device's own finger number (SDL finger id, the mouse, a script's id).
    void Down(int64_t sourceId, Vector2 position);
    void Move(int64_t sourceId, Vector2 position);
    void Up(int64_t sourceId, Vector2 position);
    void Cancel(int64_t sourceId);
    void CancelAll();

    const std::vector<Touch>& Touches() const { return touches_; }
    size_t Count() const { return touches_.size(); }
    bool Contains(int64_t sourceId) const { return Find(sourceId) != nullptr; }

private:
    struct Finger {
        int64_t sourceId;
        bool began = false, moved = false, ended = false, canceled = false, endPending = false;
        float sinceMove = 0;
    };
    Finger* Find(int64_t sourceId);
    const Finger* Find(int64_t sourceId) const;
    int FreeFingerId() const;
    void Refresh(size_t i);

    std::vector<Touch> touches_;    // parallel to fingers_
    std::vector<Finger> fingers_;
};

}  // namespace rl
