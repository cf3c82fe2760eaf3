/*
 * Eases the rider's lean and body travel towards the hub's controls and swaps the rider for a
 * ragdoll when the bike crashes. OnFirstFrame looks up the bike's components, and OnUpdate works
 * from those stored references: controls first, then restart, drift back to neutral, crash test,
 * look target and layer weights. ragdollLaunched ties the two ends of a crash together:
 * createRagDoll sets it, and the restart clears it so that a later crash can throw a new copy.
 * OnInverseKinematics applies the look target that OnUpdate picked.
 */
#include "game/vehicle/BikerAnim.h"

#include <string>

#include "engine/anim/HumanBone.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"

namespace Pelotan {

using rl::Vector3;

// myAnimator is listed here, yet OnFirstFrame overwrites it with the Animator on the rider's own
// object.
void BikerAnim::Describe(rl::FieldTable<BikerAnim>& f) {
    f.Add("myAnimator", &BikerAnim::myAnimator)
        .Add("IK_rightWeight", &BikerAnim::IK_rightWeight)
        .Add("IK_leftWeight", &BikerAnim::IK_leftWeight)
        .Add("camPoint", &BikerAnim::camPoint)
        .Add("distanceToPoi", &BikerAnim::distanceToPoi)
        .Add("IK_rightHandTarget", &BikerAnim::IK_rightHandTarget)
        .Add("IK_leftHandTarget", &BikerAnim::IK_leftHandTarget)
        .Add("ragDoll", &BikerAnim::ragDoll)
        .Add("fakeCharPhysJoint", &BikerAnim::fakeCharPhysJoint)
        .Add("bikeRideOn", &BikerAnim::bikeRideOn);
}

void BikerAnim::OnFirstFrame() {
    // The point of interest is optional here: without one the rider looks at camPoint.
    if (rl::SceneObject* car = GetWorld().FindByName("car")) {
        ctrlHub = car;
        poi01 = car;
    }
    // Has to come before the lookups below, which go through bikeRideOn. Disabling the component
    // leaves the rider unanimated instead of failing on every frame.
    if (!bikeRideOn) {
        rl::Log::Error(rl::Str("BikerAnim on \"", Name(), "\" needs the bike it rides (bikeRideOn)"));
        SetEnabled(false);
        return;
    }
    outsideControls = bikeRideOn->GetComponent<controlHub>();
    myAnimator = GetComponent<rl::Animator>();
    lookPoint = camPoint;
    bikeController = bikeRideOn->GetComponentInChildren<BikeController>();
    bikeBody_ = bikeRideOn->GetComponent<rl::Rigidbody>();
    if (!outsideControls || !myAnimator || !bikeController || !bikeBody_) {
        rl::Log::Error(rl::Str("BikerAnim on \"", Name(), "\" needs an Animator, and a controlHub, BikeController and Rigidbody on its bike"));
        SetEnabled(false);
        return;
    }
    myAnimator->SetLayerWeight(2, 0);
    if (ragDoll) ragdollLayer_ = ragDoll->Layer();
    // Depth-first walk with an explicit stack, starting at the rider itself. The parts found are
    // kept as references, so hiding and showing them needs no second search.
    std::vector<rl::Transform*> stack{&GetTransform()};
    while (!stack.empty()) {
        rl::Transform* t = stack.back();
        stack.pop_back();
        for (const char* n : kMeshParts)
            if (t->Object().Name() == n) meshes_.emplace_back(&t->Object());
        for (rl::Transform* c : t->Children()) stack.push_back(c);
    }
}

float BikerAnim::BodySpeedKmh() const {
    // Converts m/s to km/h and rounds to one decimal: 4.17 m/s is 15.012 km/h and comes out as
    // 15.0, which still counts as slow in OnUpdate's test against 15.
    return rl::Mathf::Round(bikeBody_->Velocity().Magnitude() * 3.6f * 10) * 0.1f;
}

void BikerAnim::ShowMeshes(bool shown) {
    for (auto& m : meshes_)
        if (m) m->SetActive(shown);
}

void BikerAnim::OnUpdate() {
    // Without this joint the whole update is skipped, crash and restart handling included, and
    // nothing is logged about it.
    if (!fakeCharPhysJoint) return;
    controlHub* hub = outsideControls.Get();
    rl::Animator* anim = myAnimator.Get();
    BikeController* bike = bikeController.Get();
    if (!hub || !anim || !bike || !bikeBody_) return;
    const float dt = GetTime().DeltaTime();

    GetTransform().SetLocalEulerAngles(fakeCharPhysJoint->transform.LocalEulerAngles());

    float& lean = bikerLeanAngle;
    float& move = bikerMoveAlong;
    // Lean moves 8 units per second towards the stick and stops on its value. With dt 0.02 and
    // Horizontal -0.5 it goes 0, -0.16, -0.32, -0.48, then is clamped to -0.5. A lean already
    // beyond the stick, say -0.9, lands on -0.5 in a single frame.
    if (hub->Horizontal < 0 && lean > -1) {
        lean -= 8 * dt;
        if (lean < hub->Horizontal) lean = hub->Horizontal;
        anim->SetFloat("lean", lean);
    }
    if (hub->Horizontal > 0 && lean < 1) {
        lean += 8 * dt;
        if (lean > hub->Horizontal) lean = hub->Horizontal;
        anim->SetFloat("lean", lean);
    }
    if (hub->gas > 0 && move < 1) {
        move += 5 * dt;
        if (move > hub->gas) move = 1;
        anim->SetFloat("moveAlong", move);
    }
    if (hub->currentSpeed < 20 && hub->thang > 0 && move > -1) {
        move -= 3 * dt;
        if (move < hub->thang) move = hub->thang;
        anim->SetFloat("moveAlong", move);
    }
    // Same scheme as the steering lean but at 6 per second, and on the same variable, so steering
    // and weight shift held together both act on it within one frame.
    if (hub->HorizontalMassShift < 0 && lean > -1) {
        lean -= 6 * dt;
        if (lean < hub->HorizontalMassShift) lean = hub->HorizontalMassShift;
        anim->SetFloat("lean", lean);
    }
    if (hub->HorizontalMassShift > 0 && lean < 1) {
        lean += 6 * dt;
        if (lean > hub->HorizontalMassShift) lean = hub->HorizontalMassShift;
        anim->SetFloat("lean", lean);
    }
    // The rider's weight shift forward and back clamps the lean, not the body's travel.
    if (hub->VerticalMassShift > 0 && move < 1) {
        move += 3 * dt;
        if (lean > hub->VerticalMassShift) lean = hub->VerticalMassShift;
        anim->SetFloat("moveAlong", move);
    }
    if (hub->VerticalMassShift < 0 && move > -1) {
        move -= 3 * dt;
        if (lean < hub->VerticalMassShift) lean = hub->VerticalMassShift;
        anim->SetFloat("moveAlong", move);
    }

    // Restart: this rider's own copy goes (another rider's may still be out).
    if (hub->restartBike) {
        if (rl::SceneObject* copy = thrown_.Get()) GetWorld().Destroy(copy);
        thrown_ = nullptr;
        ShowMeshes(true);
        // Rearms the crash: while this is true createRagDoll returns at once.
        ragdollLaunched = false;
    }

    bikerComeback();

    // Not while the restart is pulsing: a frame without a physics step still sees the old crash.
    if (bike->crashed && !ragdollLaunched && !hub->restartBike) createRagDoll();

    rl::SceneObject* poi = poi01.Get();
    // The point of interest wins only while it is active and strictly nearer than distanceToPoi,
    // so a distance of 0 always leaves the rider looking at camPoint.
    if (poi && poi->ActiveInHierarchy() &&
        Vector3::Distance(poi->transform.Position(), GetTransform().Position()) < distanceToPoi)
        lookPoint = poi;
    else
        lookPoint = camPoint;

    float w = 0;
    if (BodySpeedKmh() <= 15 && !bike->isReverseOn) {
        reverseSpeed = 0;
        anim->SetFloat("reverseSpeed", 0);
        Vector3 e = bikeRideOn->transform.LocalEulerAngles();
        // Euler angles are tested on both sides of the 0/360 wrap: 5 and 355 both count as within
        // 10 degrees of upright, 20 does not.
        if ((e.z <= 10 || e.z >= 350) && (e.x <= 10 || e.x >= 350)) {
            // Fades the layer in as the bike slows: 0 at 15 km/h, 0.6 at 6 km/h and 1 at a
            // standstill.
            w = (15 - BodySpeedKmh()) / 15;
            anim->SetLayerWeight(3, w);
        }
    }
    if (BodySpeedKmh() <= 15 && bike->isReverseOn) {
        // w is still 0 here, because the block that raises it needs reverse to be off; the slow
        // upright layer therefore gives way to the reversing one.
        anim->SetLayerWeight(3, w);
        anim->SetLayerWeight(2, 1);
        // A bikeSpeed of 1.5 gives 0.5, for both the parameter and the playback rate. The cap at 1
        // comes after SetFloat, so it limits only the playback rate and the stored value.
        reverseSpeed = bike->bikeSpeed / 3;
        anim->SetFloat("reverseSpeed", reverseSpeed);
        if (reverseSpeed >= 1) reverseSpeed = 1;
        anim->speed = reverseSpeed;
    } else if (BodySpeedKmh() > 15) {
        reverseSpeed = 0;
        anim->SetFloat("reverseSpeed", 0);
        anim->SetLayerWeight(3, w);
        anim->SetLayerWeight(2, 0);
        anim->speed = 1;
    }
}

// Brings the pose back towards neutral once the controls are released, lean at 6 per second and
// body travel at 2. With dt 0.02 a lean of 0.5 drops to 0.38 in one frame.
void BikerAnim::bikerComeback() {
    controlHub* hub = outsideControls.Get();
    rl::Animator* anim = myAnimator.Get();
    if (!hub || !anim) return;
    const float dt = GetTime().DeltaTime();
    // Both inputs must be exactly zero, otherwise this would pull against the lean that OnUpdate
    // has just applied.
    if (hub->Horizontal == 0 && hub->HorizontalMassShift == 0) {
        if (bikerLeanAngle > 0) {
            bikerLeanAngle -= 6 * dt;
            anim->SetFloat("lean", bikerLeanAngle);
        }
        if (bikerLeanAngle < 0) {
            bikerLeanAngle += 6 * dt;
            anim->SetFloat("lean", bikerLeanAngle);
        }
    }
    if (hub->Vertical == 0 && hub->VerticalMassShift == 0) {
        if (bikerMoveAlong > 0) {
            bikerMoveAlong -= 2 * dt;
            anim->SetFloat("moveAlong", bikerMoveAlong);
        }
        if (bikerMoveAlong < 0) {
            bikerMoveAlong += 2 * dt;
            anim->SetFloat("moveAlong", bikerMoveAlong);
        }
    }
}

// Needs bikeBody_ whenever a ragdoll template is set; OnUpdate checks it before calling. Without a
// template the rider is still hidden and the hub still marked as crashed.
void BikerAnim::createRagDoll() {
    if (ragdollLaunched) return;
    ShowMeshes(false);
    if (rl::SceneObject* tmpl = ragDoll.Get()) {
        rl::SceneObject* copy = GetWorld().Instantiate(*tmpl, GetTransform().Position(), GetTransform().Rotation());
        if (ragdollLayer_ >= 0) {
            // Sets the layer on every object of the copy, not just its root, using the value read
            // from the template in OnFirstFrame.
            std::vector<rl::Transform*> stack{&copy->transform};
            while (!stack.empty()) {
                rl::Transform* t = stack.back();
                stack.pop_back();
                t->Object().SetLayer(ragdollLayer_);
                for (rl::Transform* c : t->Children()) stack.push_back(c);
            }
        }
        // Joined in the template's layout (the middle of every joint's range), then put in the pose.
        copy->SetActive(true);
        PoseRagdoll(*copy);
        // Each body starts with the bike's linear and angular velocity, so the thrown rider
        // carries on with the bike's motion instead of dropping from rest.
        for (rl::Rigidbody* rb : copy->GetComponentsInChildren<rl::Rigidbody>()) {
            rb->SetVelocity(bikeBody_->Velocity());
            rb->SetAngularVelocity(bikeBody_->AngularVelocity());
        }
        thrown_ = copy;
    }
    ragdollLaunched = true;
    controlHub* hub = outsideControls.Get();
    // Counts the crash only if the hub was not yet marked, so one that is already flagged does not
    // raise crashCount_ again.
    if (hub && !hub->crashed) {
        hub->crashed = true;
        ++crashCount_;
        if (bikeBody_) bikeBody_->SetCenterOfMass({0, -0.2f, 0});
    }
}

void BikerAnim::PoseRagdoll(rl::SceneObject& copy) {
    rl::Animator* anim = myAnimator.Get();
    if (!anim) return;
    // The rider as of this frame (its controls and the bike where it is now), whether or not the
    // rig was posed since: headless runs pose rigs only when read.
    anim->Evaluate(0);
    // Only direct children are placed. As siblings they do not move one another, so their order
    // does not matter; names that are no human bone are skipped.
    for (rl::Transform* part : copy.transform.Children()) {
        int bone = rl::HumanBoneIndex(part->Object().Name());
        if (bone < 0) continue;
        if (rl::Transform* b = anim->BoneTransform(rl::HumanBone(bone))) part->SetPositionAndRotation(b->Position(), b->Rotation());
    }
}

void BikerAnim::OnInverseKinematics(rl::Animator& animator) {
    // A hand without a target is left alone: neither its weight nor its goal is set here.
    if (rl::SceneObject* t = IK_rightHandTarget.Get()) {
        animator.SetIkPositionWeight(rl::IkGoal::RightHand, float(IK_rightWeight));
        animator.SetIkRotationWeight(rl::IkGoal::RightHand, float(IK_rightWeight));
        animator.SetIkPosition(rl::IkGoal::RightHand, t->transform.Position());
        animator.SetIkRotation(rl::IkGoal::RightHand, t->transform.Rotation());
    }
    if (rl::SceneObject* t = IK_leftHandTarget.Get()) {
        animator.SetIkPositionWeight(rl::IkGoal::LeftHand, float(IK_leftWeight));
        animator.SetIkRotationWeight(rl::IkGoal::LeftHand, float(IK_leftWeight));
        animator.SetIkPosition(rl::IkGoal::LeftHand, t->transform.Position());
        animator.SetIkRotation(rl::IkGoal::LeftHand, t->transform.Rotation());
    }
    // The weight of 0.5 turns the rider only part of the way to the target.
    if (rl::SceneObject* l = lookPoint.Get()) {
        animator.SetLookAtPosition(l->transform.Position());
        animator.SetLookAtWeight(0.5f);
    }
}

}  // namespace Pelotan
