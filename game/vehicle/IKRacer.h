#pragma once
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"

namespace Pelotan {

// The racing framework's rider inverse kinematics: hands and feet on their targets, the head
// turning with the steering, the rider held on the seat and the fingers copied from reference hands.
class IKRacer : public rl::Component, public rl::IkListener {
    RL_COMPONENT(IKRacer)
public:
    rl::Ref<rl::Animator> animator;
    bool enableIK = true;
    rl::Ref<rl::Component> car_controller;   // a framework SteeringSource that is no motorbike
    rl::Ref<rl::Component> bike_controller;  // a framework SteeringSource that is a motorbike
    rl::Ref<rl::SceneObject> rightHandTarget;
    rl::Ref<rl::SceneObject> leftHandTarget;
    rl::Ref<rl::SceneObject> leftFootTarget;
    rl::Ref<rl::SceneObject> rightFootTarget;
    rl::Ref<rl::SceneObject> driverLookTarget;
    rl::Vector3 seatPosition;
    rl::Ref<rl::SceneObject> leftHandRef;
    rl::Ref<rl::SceneObject> rightHandRef;
    float initialDriverLookX = 0;
    float steer = 0;

    static void Describe(rl::FieldTable<IKRacer>& f);

    void OnCreate() override;
    void OnUpdate() override;
    void OnLateUpdate() override;
    void OnInverseKinematics(rl::Animator& a) override;

    void HeadLook();
};

}  // namespace Pelotan
