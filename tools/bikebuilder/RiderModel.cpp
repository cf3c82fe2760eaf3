#include "tools/bikebuilder/RiderModel.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/HumanBone.h"
#include "engine/core/World.h"
#include "engine/physics/BodyJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMeshes.h"
#include "engine/scene/LayerNames.h"
#include "game/vehicle/BikerAnim.h"
#include "game/vehicle/IKRacer.h"
#include "game/vehicle/RiderSway.h"

namespace bikebuilder {

using rl::HumanBone;
using rl::Quaternion;
using rl::SceneObject;
using rl::Vector3;

namespace {

constexpr int kBones = rl::kHumanBoneCount;

// Rest layout: every bone's place in its parent, all rest rotations identity (standing, arms down).
constexpr std::array<Vector3, kBones> kRest = {{
    {0, 0.1f, 0},        // Hips (in the rider)
    {0, 0.1f, 0},        // Spine
    {0, 0.18f, 0},       // Chest
    {0, 0.23f, 0},       // Neck
    {0, 0.08f, 0},       // Head
    {-0.2f, 0.17f, 0},   // LeftUpperArm (in the chest)
    {0, -0.31f, 0},      // LeftLowerArm
    {0, -0.28f, 0},      // LeftHand
    {0.2f, 0.17f, 0},    // RightUpperArm
    {0, -0.31f, 0},      // RightLowerArm
    {0, -0.28f, 0},      // RightHand
    {-0.1f, -0.04f, 0},  // LeftUpperLeg (in the hips)
    {0, -0.45f, 0},      // LeftLowerLeg
    {0, -0.45f, 0},      // LeftFoot
    {0.1f, -0.04f, 0},   // RightUpperLeg
    {0, -0.45f, 0},      // RightLowerLeg
    {0, -0.45f, 0},      // RightFoot
}};

enum class Look { Leathers, Accent, Helmet, Visor, Glove, Boot };

struct PartShape {
    HumanBone bone;
    const char* mesh;
    Vector3 position, scale, euler;
    Look look;
};

// The rider's rigid parts, in each bone's own frame.
const std::vector<PartShape>& Parts() {
    static const std::vector<PartShape> parts = [] {
        std::vector<PartShape> p = {
            {HumanBone::Hips, "RoundedCube", {0, -0.01f, -0.01f}, {0.34f, 0.2f, 0.26f}, {}, Look::Leathers},
            {HumanBone::Spine, "RoundedCube", {0, 0.09f, 0}, {0.31f, 0.22f, 0.21f}, {}, Look::Leathers},
            {HumanBone::Chest, "RoundedCube", {0, 0.1f, 0}, {0.4f, 0.3f, 0.25f}, {}, Look::Leathers},
            {HumanBone::Chest, "RoundedCube", {0, 0.04f, 0}, {0.41f, 0.06f, 0.26f}, {}, Look::Accent},
            {HumanBone::Chest, "Sphere", {0, 0.13f, -0.11f}, {0.22f, 0.24f, 0.14f}, {}, Look::Accent},
            {HumanBone::Neck, "Capsule", {0, 0.04f, 0}, {0.1f, 0.06f, 0.1f}, {}, Look::Leathers},
            {HumanBone::Head, "Sphere", {0, 0.12f, 0.01f}, {0.29f, 0.3f, 0.32f}, {}, Look::Helmet},
            {HumanBone::Head, "RoundedCube", {0, 0.03f, 0.1f}, {0.2f, 0.1f, 0.12f}, {}, Look::Helmet},
            {HumanBone::Head, "Sphere", {0, 0.125f, 0.05f}, {0.27f, 0.12f, 0.27f}, {}, Look::Visor},
        };
        for (bool left : {true, false}) {
            const float s = left ? -1.0f : 1.0f;
            auto b = [&](HumanBone l, HumanBone r) { return left ? l : r; };
            p.push_back({b(HumanBone::LeftUpperArm, HumanBone::RightUpperArm), "Sphere", {0, 0.0f, 0}, {0.14f, 0.13f, 0.14f}, {}, Look::Accent});
            p.push_back({b(HumanBone::LeftUpperArm, HumanBone::RightUpperArm), "Capsule", {0, -0.155f, 0}, {0.11f, 0.165f, 0.11f}, {}, Look::Leathers});
            p.push_back({b(HumanBone::LeftLowerArm, HumanBone::RightLowerArm), "Capsule", {0, -0.14f, 0}, {0.095f, 0.15f, 0.095f}, {}, Look::Leathers});
            p.push_back({b(HumanBone::LeftHand, HumanBone::RightHand), "Cylinder", {0, 0.0f, 0}, {0.1f, 0.03f, 0.1f}, {}, Look::Glove});
            p.push_back({b(HumanBone::LeftHand, HumanBone::RightHand), "RoundedCube", {s * 0.005f, -0.065f, 0.005f}, {0.06f, 0.13f, 0.095f}, {}, Look::Glove});
            p.push_back({b(HumanBone::LeftUpperLeg, HumanBone::RightUpperLeg), "Capsule", {0, -0.225f, 0}, {0.165f, 0.245f, 0.165f}, {}, Look::Leathers});
            p.push_back({b(HumanBone::LeftLowerLeg, HumanBone::RightLowerLeg), "Capsule", {0, -0.2f, 0}, {0.13f, 0.21f, 0.13f}, {}, Look::Leathers});
            p.push_back({b(HumanBone::LeftLowerLeg, HumanBone::RightLowerLeg), "Capsule", {0, -0.31f, 0.005f}, {0.14f, 0.13f, 0.14f}, {}, Look::Boot});
            p.push_back({b(HumanBone::LeftFoot, HumanBone::RightFoot), "RoundedCube", {0, -0.04f, 0.07f}, {0.11f, 0.1f, 0.27f}, {}, Look::Boot});
        }
        return p;
    }();
    return parts;
}

// The ragdoll's neutral layout, half-way through every joint's range so that symmetric limits
// cover both ways a joint bends (Euler degrees per bone, in the parent's frame).
std::array<Vector3, kBones> NeutralPose() {
    std::array<Vector3, kBones> e{};
    e[size_t(HumanBone::Spine)] = {20, 0, 0};
    e[size_t(HumanBone::Chest)] = {10, 0, 0};
    e[size_t(HumanBone::Head)] = {-20, 0, 0};
    e[size_t(HumanBone::LeftUpperArm)] = {-45, 0, -10};
    e[size_t(HumanBone::RightUpperArm)] = {-45, 0, 10};
    e[size_t(HumanBone::LeftLowerArm)] = {-60, 0, 0};
    e[size_t(HumanBone::RightLowerArm)] = {-60, 0, 0};
    e[size_t(HumanBone::LeftUpperLeg)] = {-60, 0, 0};
    e[size_t(HumanBone::RightUpperLeg)] = {-60, 0, 0};
    e[size_t(HumanBone::LeftLowerLeg)] = {70, 0, 0};
    e[size_t(HumanBone::RightLowerLeg)] = {70, 0, 0};
    e[size_t(HumanBone::LeftFoot)] = {-10, 0, 0};
    e[size_t(HumanBone::RightFoot)] = {-10, 0, 0};
    return e;
}

struct Pose {
    Vector3 position;
    Quaternion rotation;
};

// Bone poses in the rider's frame for the given local Euler turns.
std::array<Pose, kBones> Layout(const std::array<Vector3, kBones>& euler) {
    std::array<Pose, kBones> out{};
    for (int i = 0; i < kBones; ++i) {
        Quaternion local = Quaternion::Euler(euler[size_t(i)]);
        if (i == 0) {
            out[0] = {kRest[0], local};
            continue;
        }
        const Pose& parent = out[size_t(rl::HumanBoneParent(HumanBone(i)))];
        out[size_t(i)] = {parent.position + parent.rotation * kRest[size_t(i)], parent.rotation * local};
    }
    return out;
}

struct Body {
    HumanBone bone;
    float mass;
    HumanBone jointTo;  // Hips: none
    rl::BodyJointKind kind;
    float swing, twist;       // cone
    float hingeRange;         // hinge: +- from the neutral layout
    std::vector<HumanBone> carries;  // further bones whose parts ride on this body
};

const std::vector<Body>& Bodies() {
    using K = rl::BodyJointKind;
    static const std::vector<Body> b = {
        {HumanBone::Hips, 12, HumanBone::Hips, K::Cone, 0, 0, 0, {}},
        {HumanBone::Spine, 18, HumanBone::Hips, K::Cone, 25, 15, 0, {HumanBone::Chest}},
        {HumanBone::Head, 5, HumanBone::Spine, K::Cone, 35, 35, 0, {HumanBone::Neck}},
        // Each arm is one body, its elbow held at the middle of its bend: a thrown rider's arms
        // swing from the shoulders all the same, for half the arms' bodies and joints every step.
        {HumanBone::LeftUpperArm, 4.5f, HumanBone::Spine, K::Cone, 70, 35, 0, {HumanBone::LeftLowerArm, HumanBone::LeftHand}},
        {HumanBone::RightUpperArm, 4.5f, HumanBone::Spine, K::Cone, 70, 35, 0, {HumanBone::RightLowerArm, HumanBone::RightHand}},
        {HumanBone::LeftUpperLeg, 8, HumanBone::Hips, K::Cone, 55, 20, 0, {}},
        {HumanBone::RightUpperLeg, 8, HumanBone::Hips, K::Cone, 55, 20, 0, {}},
        {HumanBone::LeftLowerLeg, 5, HumanBone::LeftUpperLeg, K::Hinge, 0, 0, 70, {HumanBone::LeftFoot}},
        {HumanBone::RightLowerLeg, 5, HumanBone::RightUpperLeg, K::Hinge, 0, 0, 70, {HumanBone::RightFoot}},
    };
    return b;
}

class RiderBuilder {
public:
    RiderBuilder(rl::World& w, const RiderColours& c) : world_(w) {
        auto make = [](const std::string& name, const rl::Color& col, float gloss) {
            auto m = std::make_shared<rl::Material>(name, rl::ShaderKind::Lit);
            m->SetColor(col);
            m->SetFloat("_Glossiness", gloss);
            return m;
        };
        looks_[int(Look::Leathers)] = make("Leathers", c.leathers, 0.35f);
        looks_[int(Look::Accent)] = make("Leathers Accent", c.accent, 0.4f);
        looks_[int(Look::Helmet)] = make("Helmet", c.helmet, 0.9f);
        looks_[int(Look::Visor)] = make("Visor", {0.04f, 0.05f, 0.08f, 1}, 0.97f);
        looks_[int(Look::Glove)] = make("Gloves", {0.09f, 0.09f, 0.1f, 1}, 0.3f);
        looks_[int(Look::Boot)] = make("Boots", {0.06f, 0.06f, 0.065f, 1}, 0.5f);
    }

    SceneObject* Node(const std::string& name, SceneObject* parent, const Vector3& pos, const Quaternion& rot = {}) {
        SceneObject* o = world_.CreateObject(name, parent ? &parent->transform : nullptr);
        o->transform.SetLocalPosition(pos);
        o->transform.SetLocalRotation(rot);
        return o;
    }

    // The parts of bone on parent, moved by offset (bone frame -> parent frame).
    void AddParts(HumanBone bone, SceneObject* parent, const Pose& offset) {
        // Leathers, helmet, visor, gloves and boots: the five mesh groups BikerAnim hides.
        static constexpr const char* group[] = {"Mesh_1328", "Mesh_1328", "Mesh_1329", "Mesh_1330", "Mesh_1331", "Mesh_1332"};
        for (const PartShape& p : Parts()) {
            if (p.bone != bone) continue;
            SceneObject* o = Node(group[int(p.look)], parent, offset.position + offset.rotation * p.position,
                                  offset.rotation * Quaternion::Euler(p.euler));
            o->transform.SetLocalScale(p.scale);
            auto* r = o->AddComponent<rl::MeshRenderer>();
            r->mesh = rl::PrimitiveMeshes::ByName(p.mesh);
            r->SetSharedMaterial(looks_[int(p.look)]);
        }
    }

private:
    rl::World& world_;
    std::shared_ptr<rl::Material> looks_[6];
};

// Spheres of one radius in a row along the local y axis of `frame` (a bone carried by the body, in
// the body's frame), spanning `length` end to end (as a capsule of that length would), centred on
// `center` of that bone.
void SphereRow(SceneObject* o, const Pose& frame, const Vector3& center, float length, float radius, int count) {
    const float half = std::max(length * 0.5f - radius, 0.0f);
    for (int i = 0; i < count; ++i) {
        auto* c = o->AddComponent<rl::SphereCollider>();
        c->radius = radius;
        c->center = frame.position + frame.rotation * (center + Vector3{0, -half + 2 * half * float(i) / float(count - 1), 0});
    }
}

SceneObject* BuildRagdoll(RiderBuilder& b, SceneObject* parent, const Vector3& at) {
    SceneObject* root = b.Node("char_ragDoll", parent, at);
    int layer = rl::LayerNames::Instance().NameToLayer("IgnoreCollision");
    if (layer >= 0) root->SetLayer(layer);
    const auto layout = Layout(NeutralPose());
    std::array<SceneObject*, kBones> parts{};
    std::array<rl::Rigidbody*, kBones> bodies{};
    for (const Body& body : Bodies()) {
        const Pose& pose = layout[size_t(body.bone)];
        SceneObject* o = b.Node(rl::HumanBoneName(body.bone), root, pose.position, pose.rotation);
        if (layer >= 0) o->SetLayer(layer);
        auto* rb = o->AddComponent<rl::Rigidbody>();
        rb->mass = body.mass;
        // Limbs lose their swing like a body in leathers, not like a pendulum.
        rb->drag = 0.1f;
        rb->angularDrag = 5;
        rb->maxAngularVelocity = 20;
        rb->continuousCollision = true;  // thin limbs, thrown fast, onto thin road meshes
        // Lying still, the rider drops out of the simulation (a settled ragdoll only jitters).
        rb->restSpeed = 0.3f;
        parts[size_t(body.bone)] = o;
        bodies[size_t(body.bone)] = rb;
        b.AddParts(body.bone, o, {});
        for (HumanBone c : body.carries) {
            const Pose& cp = layout[size_t(c)];
            Quaternion inv = pose.rotation.Inverse();
            b.AddParts(c, o, {inv * (cp.position - pose.position), inv * cp.rotation});
        }
        // The colliders: spheres only, one for the head and a row down the spine and each limb. A
        // sphere against the road's triangles costs Bullet about half of what a capsule does and an
        // eighth of what a box does, and a thrown rider has a dozen such contacts every step.
        switch (body.bone) {
            case HumanBone::Hips: {
                // Four, two by two across the pelvis: lying on its back or front it rests on a
                // face as a box would (a single row rocks and keeps the body awake).
                for (float x : {-0.07f, 0.07f})
                    for (float y : {-0.04f, 0.04f}) {
                        auto* c = o->AddComponent<rl::SphereCollider>();
                        c->center = {x, y, 0};
                        c->radius = 0.1f;
                    }
                break;
            }
            case HumanBone::Head: {
                auto* c = o->AddComponent<rl::SphereCollider>();
                c->center = {0, 0.1f, 0.01f};
                c->radius = 0.15f;
                break;
            }
            case HumanBone::Spine: {
                SphereRow(o, {}, {0, 0.2f, 0}, 0.5f, 0.15f, 2);
                break;
            }
            case HumanBone::LeftUpperArm:
            case HumanBone::RightUpperArm: {
                // Two down the upper arm, two down the forearm to the end of the glove.
                SphereRow(o, {}, {0, -0.155f, 0}, 0.31f, 0.05f, 2);
                const Pose& fore = layout[size_t(body.carries[0])];
                const Quaternion inv = pose.rotation.Inverse();
                SphereRow(o, {inv * (fore.position - pose.position), inv * fore.rotation}, {0, -0.19f, 0}, 0.38f, 0.05f, 2);
                break;
            }
            default: {
                // Legs: down the bone to the knee, or to the end of the foot it carries; long enough
                // to need a third sphere in the middle (no waist to sink on a kerb).
                const bool lower = !body.carries.empty();
                const float length = lower ? 0.5f : 0.45f;
                SphereRow(o, {}, {0, -length * 0.5f, 0}, length, lower ? 0.065f : 0.08f, 3);
                break;
            }
        }
    }
    for (const Body& body : Bodies()) {
        if (body.bone == HumanBone::Hips) continue;
        auto* j = parts[size_t(body.bone)]->AddComponent<rl::BodyJoint>();
        j->connectedBody = bodies[size_t(body.jointTo)];
        j->kind = body.kind;
        j->solverIterations = 4;
        if (body.kind == rl::BodyJointKind::Hinge) {
            j->axis = {1, 0, 0};
            j->lowerLimit = -body.hingeRange;
            j->upperLimit = body.hingeRange;
        } else {
            j->axis = {0, 1, 0};
            j->swingLimit1 = j->swingLimit2 = body.swing;
            j->twistLimit = body.twist;
        }
    }
    root->SetActive(false);
    return root;
}

}  // namespace

SceneObject* BuildRider(rl::World& world, const RiderMounts& m, const RiderColours& colours) {
    RiderBuilder b(world, colours);
    const Vector3 seat{0, 0.7f, -0.06f};
    SceneObject* rider = b.Node("Rider", m.root, seat);
    std::array<SceneObject*, kBones> bones{};
    for (int i = 0; i < kBones; ++i) {
        SceneObject* parent = i == 0 ? rider : bones[size_t(rl::HumanBoneParent(HumanBone(i)))];
        bones[size_t(i)] = b.Node(rl::HumanBoneName(HumanBone(i)), parent, kRest[size_t(i)]);
        b.AddParts(HumanBone(i), bones[size_t(i)], {});
    }
    auto* animator = rider->AddComponent<rl::Animator>();
    animator->animationSet = rl::AssetPath{"Animation/Rider.anim.json"};

    // Where the rider looks when nothing nearer draws the eye: down the road ahead.
    SceneObject* camPoint = b.Node("camPoint", m.root, {0, 1.1f, 15});
    // The joint the rider's whole body follows: swayed by the bike's braking, acceleration and
    // sideways pushes.
    SceneObject* sway = b.Node("fakeCharPhysJoint", m.root, seat);
    sway->AddComponent<Pelotan::RiderSway>();
    SceneObject* ragdoll = BuildRagdoll(b, m.root, seat);

    if (m.framework) {
        auto* ik = rider->AddComponent<Pelotan::IKRacer>();
        ik->leftHandTarget = m.leftGrip;
        ik->rightHandTarget = m.rightGrip;
        ik->seatPosition = seat;
        return rider;
    }
    auto* biker = rider->AddComponent<Pelotan::BikerAnim>();
    biker->camPoint = camPoint;
    biker->distanceToPoi = 10;
    biker->IK_leftHandTarget = m.leftGrip;
    biker->IK_rightHandTarget = m.rightGrip;
    biker->ragDoll = ragdoll;
    biker->fakeCharPhysJoint = sway;
    biker->bikeRideOn = m.root;
    return rider;
}

}  // namespace bikebuilder
