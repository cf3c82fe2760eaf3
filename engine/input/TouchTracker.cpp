/*
 * Turns down, move, up and cancel events into one touch per finger and frame. Flags in fingers_
 * record what happened, and Refresh turns them into the public phase at the same index in
 * touches_, so the two vectors must grow and shrink together. BeginFrame has to run before a
 * frame's events, since it removes finished touches and resets the flags.
 */
#include "engine/input/TouchTracker.h"

#include <algorithm>

namespace rl {

void TouchTracker::BeginFrame(float dt) {
    // Removal comes before the flags change, so a finger promoted to Ended below stays readable
    // for a whole frame. Going backwards keeps the indexes still to be visited valid after an
    // erase.
    for (size_t i = fingers_.size(); i-- > 0;) {
        Touch& t = touches_[i];
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            fingers_.erase(fingers_.begin() + long(i));
            touches_.erase(touches_.begin() + long(i));
        }
    }
    for (size_t i = 0; i < fingers_.size(); ++i) {
        Finger& f = fingers_[i];
        f.began = f.moved = false;
        f.sinceMove += dt;
        if (f.endPending) {
            f.endPending = false;
            f.ended = true;
        }
        touches_[i].deltaPosition = {};
        Refresh(i);
    }
}

void TouchTracker::Down(int64_t sourceId, Vector2 position) {
    if (Find(sourceId)) {
        // A second down without an up: the device lost the up; treat it as a move.
        Move(sourceId, position);
        return;
    }
    Touch t;
    t.fingerId = FreeFingerId();
    t.position = position;
    touches_.push_back(t);
    fingers_.push_back(Finger{sourceId});
    fingers_.back().began = true;
    Refresh(fingers_.size() - 1);
}

void TouchTracker::Move(int64_t sourceId, Vector2 position) {
    Finger* f = Find(sourceId);
    if (!f || f->ended || f->canceled || f->endPending) return;
    size_t i = size_t(f - fingers_.data());
    Touch& t = touches_[i];
    if (t.position == position) return;
    // Several moves in one frame add up: x going from 10 to 13 to 18 gives 8.
    t.deltaPosition += position - t.position;
    t.position = position;
    t.deltaTime = f->sinceMove;
    f->sinceMove = 0;
    f->moved = true;
    Refresh(i);
}

void TouchTracker::Up(int64_t sourceId, Vector2 position) {
    Finger* f = Find(sourceId);
    if (!f || f->ended || f->canceled || f->endPending) return;
    Move(sourceId, position);
    // Down and up in frame 5 show Began in 5 and Ended in 6, and the touch is gone in 7.
    if (f->began) f->endPending = true;
    else f->ended = true;
    Refresh(size_t(f - fingers_.data()));
}

void TouchTracker::Cancel(int64_t sourceId) {
    Finger* f = Find(sourceId);
    if (!f || f->ended || f->canceled) return;
    if (f->began) f->endPending = true;  // reported as ended next frame
    else f->canceled = true;
    Refresh(size_t(f - fingers_.data()));
}

void TouchTracker::CancelAll() {
    for (auto& f : fingers_) Cancel(f.sourceId);
}

TouchTracker::Finger* TouchTracker::Find(int64_t sourceId) {
    for (auto& f : fingers_)
        if (f.sourceId == sourceId) return &f;
    return nullptr;
}

const TouchTracker::Finger* TouchTracker::Find(int64_t sourceId) const {
    for (auto& f : fingers_)
        if (f.sourceId == sourceId) return &f;
    return nullptr;
}

int TouchTracker::FreeFingerId() const {
    // Takes the lowest free id: with 0 and 2 in use, the next is 1. An ended touch holds its id
    // until BeginFrame drops it.
    for (int id = 0;; ++id)
        if (std::none_of(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.fingerId == id; })) return id;
}

void TouchTracker::Refresh(size_t i) {
    const Finger& f = fingers_[i];
    Touch& t = touches_[i];
    // The order decides when several flags are set: a finger that lands and moves in one frame is
    // still Began.
    if (f.began) t.phase = TouchPhase::Began;
    else if (f.ended) t.phase = TouchPhase::Ended;
    else if (f.canceled) t.phase = TouchPhase::Canceled;
    else if (f.moved) t.phase = TouchPhase::Moved;
    else t.phase = TouchPhase::Stationary;
}

}  // namespace rl
