#include "tools/bikebuilder/StillParts.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMeshes.h"
#include "engine/render/RenderAssets.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneFile.h"
#include "game/vehicle/Brakelight.h"
#include "tests/support/TempDir.h"

namespace {

using rl::SceneObject;
using rl::Vector3;

struct PartRig {
    rl::World world{true};
    std::shared_ptr<rl::Material> paint = std::make_shared<rl::Material>("T Paint", rl::ShaderKind::Lit);
    std::shared_ptr<rl::Material> black = std::make_shared<rl::Material>("Frame Black", rl::ShaderKind::Lit);
    SceneObject* root = world.CreateObject("T");
    SceneObject* body = world.CreateObject("Body", &root->transform);

    SceneObject* Part(const std::string& name, const std::string& mesh, const Vector3& pos, const Vector3& scale,
                      const std::shared_ptr<rl::Material>& m, const Vector3& euler = {}) {
        SceneObject* o = world.CreateObject(name, &body->transform);
        o->transform.SetLocalPosition(pos);
        o->transform.SetLocalRotation(rl::Quaternion::Euler(euler));
        o->transform.SetLocalScale(scale);
        auto* r = o->AddComponent<rl::MeshRenderer>();
        r->mesh = rl::PrimitiveMeshes::ByName(mesh);
        r->SetSharedMaterial(m);
        return o;
    }
};

struct AssetsRoot {
    std::filesystem::path before = rl::Resources::AssetsRoot();
    explicit AssetsRoot(const std::filesystem::path& p) { rl::Resources::SetAssetsRoot(p); }
    ~AssetsRoot() { rl::Resources::SetAssetsRoot(before); }
};

}  // namespace

// Two painted parts become one object drawing the same surfaces in the same places (read back from
// the written file, faces and normals pointing the same way); what a component refers to, what is
// hidden and the lone part of another material stay as they were.
TEST(StillParts, MergesPlainPartsPerMaterialAndKeepsWhatIsReferredTo) {
    rl::test::TempDir dir("stillparts");
    PartRig rig;
    SceneObject* a = rig.Part("Tank", "Sphere", {0, 0.6f, 0.2f}, {0.4f, 0.25f, 0.5f}, rig.paint, {-20, 35, 0});
    SceneObject* b = rig.Part("Tail", "Cube", {0, 0.7f, -0.5f}, {0.2f, -0.1f, 0.4f}, rig.paint);  // mirrored: winding flips
    rig.Part("Frame", "Cube", {0, 0.4f, 0}, {0.2f, 0.1f, 0.9f}, rig.black);
    SceneObject* lens = rig.Part("TailLight", "Cube", {0, 0.7f, -0.74f}, {0.14f, 0.05f, 0.02f}, rig.paint);
    SceneObject* glow = rig.Part("BrakeGlow", "Quad", {0, 0.7f, -0.76f}, {0.3f, 0.14f, 1}, rig.paint);
    glow->SetActive(false);
    auto* lights = rig.root->AddComponent<Pelotan::Brakelight>();
    lights->brakesRenderer = lens->GetComponent<rl::MeshRenderer>();
    // Where the two parts' corners are (the body sits at the origin: its frame is the world's).
    const rl::Bounds expected = [&] {
        rl::Bounds u{a->transform.TransformPoint(rl::PrimitiveMeshes::Sphere()->vertices[0]), {}};
        for (SceneObject* o : {a, b})
            for (const Vector3& v : o->GetComponent<rl::MeshRenderer>()->mesh->vertices) u.Encapsulate(o->transform.TransformPoint(v));
        return u;
    }();

    std::string error;
    bikebuilder::MergeCount n = bikebuilder::MergeStillParts(rig.world, *rig.root, dir.path, "Meshes/Bikes/T", error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(n.partsBefore, 2);
    EXPECT_EQ(n.partsAfter, 1);
    std::vector<std::string> names;
    for (rl::Transform* c : rig.body->transform.Children()) names.push_back(c->Object().Name());
    EXPECT_EQ(names, (std::vector<std::string>{"Frame", "TailLight", "BrakeGlow", "T Paint"}));
    EXPECT_EQ(lights->brakesRenderer.Get(), lens->GetComponent<rl::MeshRenderer>());

    // The template names the file, and the file draws what the two parts drew.
    rl::Json doc = rl::SceneFile::SaveTemplate(*rig.root);
    EXPECT_NE(doc.dump().find("\"Meshes/Bikes/T/Body_T_Paint.obj\""), std::string::npos);
    AssetsRoot assets(dir.path);
    auto mesh = rl::RenderAssets::FindMesh("Meshes/Bikes/T/Body_T_Paint.obj");
    ASSERT_NE(mesh, nullptr);
    const rl::Bounds got = mesh->LocalBounds();
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(got.Min()[k], expected.Min()[k], 2e-3) << k;
        EXPECT_NEAR(got.Max()[k], expected.Max()[k], 2e-3) << k;
    }
    const size_t sphere = rl::PrimitiveMeshes::Sphere()->vertices.size(), cube = rl::PrimitiveMeshes::Cube()->vertices.size();
    EXPECT_EQ(mesh->vertices.size(), sphere + cube);
    // Every triangle faces the way its corners' normals point (clockwise seen from the front).
    int wrong = 0;
    for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
        uint32_t i0 = mesh->indices[i], i1 = mesh->indices[i + 1], i2 = mesh->indices[i + 2];
        Vector3 face = Vector3::Cross(mesh->vertices[i1] - mesh->vertices[i0], mesh->vertices[i2] - mesh->vertices[i0]);
        if (face.SqrMagnitude() < 1e-12f) continue;
        if (Vector3::Dot(face, mesh->normals[i0] + mesh->normals[i1] + mesh->normals[i2]) <= 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    // The few-sided copy for software renderers: the sphere's coarse version and the cube as it is.
    ASSERT_NE(mesh->coarse, nullptr);
    EXPECT_EQ(mesh->coarse->vertices.size(), rl::PrimitiveMeshes::Coarse(rl::PrimitiveMeshes::Sphere().get())->vertices.size() + cube);
}

// Parts under different objects move apart (a wheel spins, the bars steer): never merged together.
TEST(StillParts, PartsOfDifferentObjectsStayApart) {
    rl::test::TempDir dir("stillparts");
    PartRig rig;
    SceneObject* wheel = rig.world.CreateObject("Wheel", &rig.root->transform);
    rig.Part("Frame", "Cube", {0, 0.4f, 0}, {0.2f, 0.1f, 0.9f}, rig.black)->transform.SetParent(&wheel->transform, false);
    rig.Part("Engine", "Cube", {0, 0.3f, 0}, {0.3f, 0.3f, 0.3f}, rig.black);
    std::string error;
    bikebuilder::MergeCount n = bikebuilder::MergeStillParts(rig.world, *rig.root, dir.path, "Meshes/Bikes/T", error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(n.partsBefore, 0);
    EXPECT_EQ(rig.body->transform.Children().size(), 1u);
    EXPECT_EQ(wheel->transform.Children().size(), 1u);
}
