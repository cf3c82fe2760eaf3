/*
 * Poses a rider on a vehicle. Creation looks up the animator beside it and a steering source on
 * the root object; each update puts the rider back on the seat and slides the look target sideways
 * with the steering. The inverse kinematics callback passes the targets to the animator, and the
 * late update copies finger rotations from the reference hands.
 */
#include "game/vehicle/IKRacer.h"

#include <algorithm>
#include <vector>

#include "engine/core/Time.h"
#include "game/vehicle/SteeringSource.h"

namespace Pelotan {

void IKRacer::Describe(rl::FieldTable<IKRacer>& f) {
    f.Add("enableIK", &IKRacer::enableIK)
        .Add("rightHandTarget", &IKRacer::rightHandTarget)
        .Add("leftHandTarget", &IKRacer::leftHandTarget)
        .Add("leftFootTarget", &IKRacer::leftFootTarget)
        .Add("rightFootTarget", &IKRacer::rightFootTarget)
        .Add("driverLookTarget", &IKRacer::driverLookTarget)
        .Add("seatPosition", &IKRacer::seatPosition)
        .Add("leftHandRef", &IKRacer::leftHandRef)
        .Add("rightHandRef", &IKRacer::rightHandRef);
}

void IKRacer::OnCreate() {
    animator = GetComponent<rl::Animator>();
    rl::SceneObject& root = GetTransform().Root().Object();
    for (const auto& c : root.Components()) {
        auto* s = dynamic_cast<SteeringSource*>(c.get());
        if (!s) continue;
        // The first source of each kind wins, and a reference that is already set is kept.
        if (s->IsMotorbike() && !bike_controller) bike_controller = c.get();
        if (!s->IsMotorbike() && !car_controller) car_controller = c.get();
    }
    // HeadLook measures from this resting x, so the steering offset does not pile up from frame to
    // frame.
    if (driverLookTarget) initialDriverLookX = driverLookTarget->transform.LocalPosition().x;
}

void IKRacer::OnUpdate() {
    GetTransform().SetLocalPosition(seatPosition);
    HeadLook();
}

void IKRacer::HeadLook() {
    if (auto* s = dynamic_cast<SteeringSource*>(car_controller.Get())) steer = s->SteerInput();
    // The motorbike's steering wins when both are present.
    if (auto* s = dynamic_cast<SteeringSource*>(bike_controller.Get())) steer = s->SteerInput();
    if (!driverLookTarget) return;
    rl::Transform& t = driverLookTarget->transform;
    rl::Vector3 p = t.LocalPosition();
    float goal = initialDriverLookX + steer;
    // Closes a share of the gap: at 0.02 s that is 6 percent. The clamp keeps a frame longer than
    // a third of a second from overshooting the goal.
    p.x += (goal - p.x) * std::clamp(3 * GetTime().DeltaTime(), 0.0f, 1.0f);
    t.SetLocalPosition(p);
}

namespace {
// Lists a parent before its children, so index 0 is the starting transform itself; CopyFingers
// starts at 1 to leave the wrist to the animation.
void DepthFirst(rl::Transform& t, std::vector<rl::Transform*>& out) {
    out.push_back(&t);
    for (rl::Transform* c : t.Children()) DepthFirst(*c, out);
}

// Every transform below bone takes the local rotation of its counterpart below ref.
void CopyFingers(rl::Transform* bone, rl::SceneObject* ref) {
    if (!bone || !ref) return;
    std::vector<rl::Transform*> to, from;
    DepthFirst(*bone, to);
    DepthFirst(ref->transform, from);
    // Hands of different shapes copy only the joints they share in order.
    for (size_t i = 1; i < to.size() && i < from.size(); ++i) to[i]->SetLocalRotation(from[i]->LocalRotation());
}
}  // namespace

void IKRacer::OnLateUpdate() {
    if (!leftHandRef || !rightHandRef) return;
    rl::Animator* a = animator.Get();
    if (!a) return;
    CopyFingers(a->BoneTransform(rl::HumanBone::LeftHand), leftHandRef.Get());
    CopyFingers(a->BoneTransform(rl::HumanBone::RightHand), rightHandRef.Get());
}

void IKRacer::OnInverseKinematics(rl::Animator& a) {
    if (!animator) return;
    if (!enableIK) {
        a.SetIkPositionWeight(rl::IkGoal::RightHand, 0);
        a.SetIkRotationWeight(rl::IkGoal::RightHand, 0);
        a.SetLookAtWeight(0);
        return;
    }
    if (driverLookTarget) {
        a.SetLookAtWeight(1);
        a.SetLookAtPosition(driverLookTarget->transform.Position());
    }
    // The lambda dereferences its target unchecked, so the callers below test both of a pair
    // first; one missing hand target leaves both hands unpinned.
    auto pin = [&](rl::IkGoal g, rl::SceneObject* t) {
        a.SetIkPositionWeight(g, 1);
        a.SetIkRotationWeight(g, 1);
        a.SetIkPosition(g, t->transform.Position());
        a.SetIkRotation(g, t->transform.Rotation());
    };
    if (rightHandTarget && leftHandTarget) {
        pin(rl::IkGoal::RightHand, rightHandTarget.Get());
        pin(rl::IkGoal::LeftHand, leftHandTarget.Get());
    }
    if (leftFootTarget && rightFootTarget) {
        pin(rl::IkGoal::LeftFoot, leftFootTarget.Get());
        pin(rl::IkGoal::RightFoot, rightFootTarget.Get());
    }
}

}  // namespace Pelotan
