#include "game/ai/SlideRiding.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace Pelotan {

float SlideRiding::AimOffset(float bendSide, float now, float phase) {
    if (bendSide != 0) return -bendSide * kLine;
    return kLine * std::sin(now * 2 * rl::Mathf::PI / kWeavePeriod + phase);
}

void SlideRiding::Ride(const Reading& r, float& throttle, float& steer) {
    throttle = Throttle(r, throttle, steer);
    steer = Steer(r, steer);
}

float SlideRiding::Throttle(const Reading& r, float demand, float steer) const {
    if (r.reversing || r.speed <= kMinSpeed) return demand;
    const bool sliding = std::fabs(r.travelAngle) >= kSliding;
    // Letting go: off the gas, and no brake on a bike still sideways.
    if (recoverLeft_ > 0 || (sliding && slidFor_ > kHoldTime)) return std::min(demand, 0.0f);
    // Braking a bike that goes sideways throws the rider: once sliding, or in a bend not much too
    // fast, the gas stays open.
    const bool inBend = std::fabs(steer) > kBendSteer && r.speed <= r.wanted * kOverspeed;
    return sliding || inBend ? 1.0f : demand;
}

float SlideRiding::KickBar(float steer) const { return std::clamp(std::fabs(steer) * kKickGain, kKickMin, kKickMax); }

float SlideRiding::Steer(const Reading& r, float steer) {
    const float travel = std::fabs(r.travelAngle);
    const float across = r.speed / 3.6f * std::sin(r.heading * rl::Mathf::Deg2Rad);  // m/s, right positive
    if (recoverLeft_ > 0) {
        recoverLeft_ -= r.dt;
        return steer;
    }
    // A kick, once begun, is held to its side until the tail is out (or kKickTime has passed): the
    // rear only lets go while the bar stays turned.
    if (kickLeft_ > 0) {
        kickLeft_ -= r.dt;
        if (travel < kTailOut && !r.reversing && side_ * across < kAcrossLimit) return side_ * KickBar(steer);
        kickLeft_ = 0;
    }
    const bool kickSpeed = r.speed > kMinSpeed && r.speed <= kTopSpeed * kOverspeed && travel < kTailOut && !r.reversing;
    // A kick turns the bike towards the inside of the bend: only from outside the line.
    const bool bendKick = std::fabs(steer) > kBendSteer && rl::Mathf::Sign(steer) * r.lineOffset <= kKickRoom;
    const bool flick = std::fabs(r.lineOffset) >= kFlickOffset;
    if (kickSpeed && (bendKick || flick) && kickRest_ <= 0) {
        side_ = bendKick ? rl::Mathf::Sign(steer) : -rl::Mathf::Sign(r.lineOffset);
        kickLeft_ = kKickTime;
        kickRest_ = kKickTime * 3;
        return side_ * KickBar(steer);
    }
    if (travel < kTailOut) kickRest_ -= r.dt;
    if (travel < kSliding) {
        side_ = 0;
        slidFor_ = 0;
        return steer;
    }
    slidFor_ += r.dt;
    if (slidFor_ > kHoldTime || std::fabs(across) > kAcrossLimit) {
        recoverLeft_ = kRecoverTime;
        slidFor_ = 0;
        side_ = 0;
        return steer;
    }
    // Held, the bike's own catch keeps the slide angle while the bar stays turned into it; an
    // opposite lock would let the tyre bite and throw the rider.
    if (side_ == 0) side_ = rl::Mathf::Sign(steer);
    return side_ * std::clamp(side_ * steer, kHoldMin, kHoldMax);
}

}  // namespace Pelotan
