#pragma once
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "game/vehicle/BikeController.h"
#include "game/vehicle/controlHub.h"

namespace Pelotan {

// The rider on a bike: every frame it turns the hub's controls into the animator's "lean",
// "moveAlong" and "reverseSpeed" and the weights of the reversing (2) and slow upright (3) layers,
// pins the hands to the grips and points the head at a point of interest. On a crash it hides the
// rider and throws a ragdoll copy in the rider's pose; on the restart the copy goes again.
class BikerAnim : public rl::Component, public rl::IkListener {
    RL_COMPONENT(BikerAnim)
public:
    rl::Ref<rl::Animator> myAnimator;
    int IK_rightWeight = 1;
    int IK_leftWeight = 1;
    float bikerLeanAngle = 0;
    float bikerMoveAlong = 0;
    float reverseSpeed = 0;
    rl::Ref<rl::SceneObject> lookPoint;
    rl::Ref<rl::SceneObject> camPoint;
    rl::Ref<rl::SceneObject> poi01;
    float distanceToPoi = 0;
    rl::Ref<rl::SceneObject> IK_rightHandTarget;
    rl::Ref<rl::SceneObject> IK_leftHandTarget;
    rl::Ref<rl::SceneObject> ragDoll;
    bool ragdollLaunched = false;
    rl::Ref<rl::SceneObject> fakeCharPhysJoint;
    rl::Ref<rl::SceneObject> bikeRideOn;
    rl::Ref<BikeController> bikeController;
    rl::Ref<rl::SceneObject> ctrlHub;
    rl::Ref<controlHub> outsideControls;

    // The names of the rider's mesh parts (every descendant so named is one of them).
    static constexpr const char* kMeshParts[5] = {"Mesh_1328", "Mesh_1329", "Mesh_1330", "Mesh_1331", "Mesh_1332"};

    static void Describe(rl::FieldTable<BikerAnim>& f);

    void OnFirstFrame() override;
    void OnUpdate() override;
    void OnInverseKinematics(rl::Animator& animator) override;

    void bikerComeback();
    void createRagDoll();

    // This rider's ragdoll copy while it is out.
    rl::SceneObject* ThrownRagdoll() const { return thrown_.Get(); }
    // Crashes that marked the hub crashed, since the rider was made.
    int CrashCount() const { return crashCount_; }

private:
    void ShowMeshes(bool shown);
    float BodySpeedKmh() const;
    // Places every part of the copy on the rider's bone of the same name and gives it the bike's velocity.
    void PoseRagdoll(rl::SceneObject& copy);

    std::vector<rl::Ref<rl::SceneObject>> meshes_;
    rl::Ref<rl::SceneObject> thrown_;
    rl::Ref<rl::Rigidbody> bikeBody_;
    int crashCount_ = 0;
    int ragdollLayer_ = -1;  // the template's layer as built (a respawn relayers the whole racer)
};

}  // namespace Pelotan
