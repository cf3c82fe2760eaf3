/*
 * Flies the object by a timetable: the first frame fixes two target headings from the starting
 * one, then each update ticks the clock and runs every phase whose time has come. The phases do
 * not exclude one another and all change the same transform, so their order matters: a turn alters
 * the heading that the second forward phase uses in the same frame. The turn steps ask the two
 * static tests whether to go on turning or to level out.
 */
#include "game/setpieces/events/HELICOPTER.h"

#include "engine/core/World.h"

namespace Pelotan {

void HELICOPTER::Describe(rl::FieldTable<HELICOPTER>& f) {
    f.Add("speedWing", &HELICOPTER::speedWing)
        .Add("wing", &HELICOPTER::wing)
        .Add("helicopter", &HELICOPTER::helicopter)
        .Add("timeDestroyAvion", &HELICOPTER::timeDestroyAvion)
        .Add("timeForward", &HELICOPTER::timeForward)
        .Add("helicopterSpeedForward", &HELICOPTER::helicopterSpeedForward)
        .Add("timeForward2", &HELICOPTER::timeForward2)
        .Add("helicopterSpeedForward2", &HELICOPTER::helicopterSpeedForward2)
        .Add("timeUp", &HELICOPTER::timeUp)
        .Add("up", &HELICOPTER::up)
        .Add("speedUp", &HELICOPTER::speedUp)
        .Add("timeUp2", &HELICOPTER::timeUp2)
        .Add("up2", &HELICOPTER::up2)
        .Add("speedUp2", &HELICOPTER::speedUp2)
        .Add("timeDown", &HELICOPTER::timeDown)
        .Add("down", &HELICOPTER::down)
        .Add("speedDown", &HELICOPTER::speedDown)
        .Add("timeTurnLeft", &HELICOPTER::timeTurnLeft)
        .Add("angleTurnLeft", &HELICOPTER::angleTurnLeft)
        .Add("speedTurnLeft", &HELICOPTER::speedTurnLeft)
        .Add("timeTurnRight", &HELICOPTER::timeTurnRight)
        .Add("angleTurnRight", &HELICOPTER::angleTurnRight)
        .Add("speedTurnRight", &HELICOPTER::speedTurnRight)
        .Add("angleRight", &HELICOPTER::angleRight)
        .Add("angleLeft", &HELICOPTER::angleLeft);
}

void HELICOPTER::OnFirstFrame() {
    const float h = GetTransform().LocalEulerAngles().y;
    // The targets are deliberately left unwrapped, as the turn tests read a value outside 0..360
    // as a crossing of the seam. From heading 30 with angleTurnLeft -90 the left target is -60.
    angleRight = h + angleTurnRight;
    angleLeft = h + angleTurnLeft;
}

// For a target of -60 the turn goes on from 30 down to 0, then from 360 down to 300, and ends
// below that.
bool HELICOPTER::LeftTurnGoesOn(float y, float target) {
    if (target >= 0) return y >= target;
    // Across the 0/360 seam: down through 0, then from 360 down to the target.
    return (y >= 0 && y <= 180) || (y > 180 && y < 360 && y >= target + 360);
}

// For a target of 390 (heading 300 plus 90) the turn goes on from 300 up to 360, then from 0 up to
// 30. A negative target means no right turn at all.
bool HELICOPTER::RightTurnGoesOn(float y, float target) {
    if (target < 0) return false;
    if (target <= 360) return y <= target;
    return (y >= 180 && y <= 360) || (y >= 0 && y <= target - 360);
}

void HELICOPTER::Forward(float speed, float dt) {
    rl::Transform& t = GetTransform();
    t.SetPosition(t.Position() + t.Forward() * (speed * dt));
}

// Heading and roll change by the same step until the roll reaches 50 degrees. Once the heading has
// passed the target, the roll comes back at 10 degrees per second.
void HELICOPTER::TurnLeft(float dt) {
    rl::Transform& t = GetTransform();
    rl::Vector3 e = t.LocalEulerAngles();
    const float s = speedTurnLeft * dt;
    if (LeftTurnGoesOn(e.y, angleLeft)) {
        e.y -= s;
        if (e.z >= 0 && e.z < 50) e.z += s;  // banking into the turn
    } else if (e.z > 0 && e.z <= 180) {
        e.z -= 10 * dt;  // levelling out
    }
    t.SetLocalEulerAngles(e);
}

void HELICOPTER::TurnRight(float dt) {
    rl::Transform& t = GetTransform();
    rl::Vector3 e = t.LocalEulerAngles();
    const float s = speedTurnRight * dt;
    if (RightTurnGoesOn(e.y, angleRight)) {
        e.y += s;
        // Banking right takes the roll below 0, which reads back as just under 360. Level is
        // therefore 0 or 360, and the bank stops growing below 310, the mirror of 50 on the left.
        if ((e.z >= 310 && e.z <= 360) || e.z == 0) e.z -= s;
    } else if (e.z >= 180 && e.z <= 360) {
        e.z += 10 * dt;
    }
    t.SetLocalEulerAngles(e);
}

void HELICOPTER::OnUpdate() {
    clock_.Tick(GetTime().Now());
    const float dt = GetTime().DeltaTime();
    // The rotor turns by a fixed step per frame, as the template's speed is given.
    if (rl::SceneObject* rotor = wing.Get())
        rotor->transform.SetLocalRotation(rotor->transform.LocalRotation() * rl::Quaternion::Euler(0, speedWing, 0));
    rl::Transform& t = GetTransform();
    auto height = [&] { return t.LocalPosition().y; };
    auto setHeight = [&](float y) {
        rl::Vector3 p = t.Position();
        t.SetPosition({p.x, y, p.z});
    };
    if (clock_.From(timeForward)) Forward(helicopterSpeedForward, dt);
    if (clock_.From(timeTurnLeft)) TurnLeft(dt);
    // The height is checked before the step, so the climb can end up to one step too high: at 49.9
    // with up 50, speedUp 10 and a frame of 0.02 s it stops at 50.1.
    if (clock_.From(timeUp) && height() <= up) setHeight(height() + speedUp * dt);
    if (clock_.From(timeUp2) && height() <= up2) setHeight(height() + speedUp2 * dt);
    if (clock_.From(timeDown)) setHeight(height() >= down ? height() - speedDown * dt : down);
    if (clock_.From(timeTurnRight)) TurnRight(dt);
    if (clock_.From(timeForward2)) Forward(helicopterSpeedForward2, dt);
    if (clock_.From(timeDestroyAvion))
        if (rl::SceneObject* model = helicopter.Get(); model && !model->IsMarkedForDestroy()) GetWorld().Destroy(model);
}

}  // namespace Pelotan
