#pragma once

namespace Pelotan {

// How the computer driver rides a Drift race on a bike that slides on the throttle: slow enough to
// turn the bars hard, weaving from side to side on a straight and taking the outside before a bend;
// a short kick of the bars (into the bend, or back across the line from the side of the road) with
// the gas open swings the tail out, the slide is held for a moment with the bar turned its way and
// never braked, then let go: off the gas for a while, so the rear grips again before the road runs out.
// The weave is quick enough that the next kick comes before the drift is banked, so the slides link
// into one long drift; a kick or a slide ends early once the bike points too far across the road.
class SlideRiding {
public:
    static constexpr float kTopSpeed = 55;       // km/h
    static constexpr float kMinSpeed = 40;       // km/h below which nothing slides
    static constexpr float kLine = 5;            // m off the route line: the weave, and the outside of a bend
    static constexpr float kWeavePeriod = 4;     // s of one weave on a straight (a flick every 2 s)
    static constexpr float kFlickOffset = 3.5f;  // m off the line from which a flick back across it starts
    static constexpr float kBendSteer = 0.1f;    // path steering that counts as a bend
    static constexpr float kKickRoom = -2;       // m: a bend kick only from this far outside the line
    static constexpr float kKickTime = 0.6f;     // s a kick is held at most
    static constexpr float kKickGain = 2;        // a kick turns the bar this many times the path's ...
    static constexpr float kKickMin = 0.25f;     // ... within these shares of full bar
    static constexpr float kKickMax = 0.3f;
    static constexpr float kTailOut = 10;        // degrees between heading and travel: the tail is out
    static constexpr float kSliding = 4;         // degrees from which the driver counts a slide
    static constexpr float kHoldMin = 0.15f;     // bar into the slide while it is held
    static constexpr float kHoldMax = 0.6f;
    static constexpr float kHoldTime = 0.5f;     // s a slide is held before it is let go
    // m/s across the road the bike may point (its speed times the sine of its heading off the route)
    // before a kick or a held slide is given up: the lean turns so much sideways speed back only within
    // more than the road's width, and the bike ends in the barrier.
    static constexpr float kAcrossLimit = 3.5f;
    static constexpr float kRecoverTime = 1;     // s off the gas after letting go
    static constexpr float kOverspeed = 1.1f;    // share above the wanted speed up to which a bend keeps the gas
    static constexpr float kLookAhead = 40;      // m ahead on the route a bend is looked for ...
    static constexpr float kBendTurn = 15;       // ... turning at least this many degrees

    // What the driver reads this physics step.
    struct Reading {
        float speed = 0;        // km/h
        float wanted = 0;       // km/h the route allows
        float travelAngle = 0;  // degrees between heading and travel
        float lineOffset = 0;   // m right of the route line (left negative)
        float heading = 0;      // degrees the bike points right of the route (left negative)
        bool reversing = false;
        float dt = 0;
    };

    // Metres right of the route line to aim at: the outside of a bend turning to bendSide (1 right,
    // -1 left), or the weave on a straight (bendSide 0) at game time now.
    static float AimOffset(float bendSide, float now, float phase);
    // Replaces the path's throttle (positive gas, negative brake) and steering for this step.
    void Ride(const Reading& r, float& throttle, float& steer);

private:
    float Throttle(const Reading& r, float demand, float steer) const;
    float Steer(const Reading& r, float steer);
    float KickBar(float steer) const;

    float kickLeft_ = 0;     // s of the running kick still to hold
    float kickRest_ = 0;     // s before the next kick may begin
    float side_ = 0;         // the side the bar is held to in a slide (1 right, -1 left)
    float slidFor_ = 0;      // s the tail has been out
    float recoverLeft_ = 0;  // s of straightening after letting go
};

}  // namespace Pelotan
