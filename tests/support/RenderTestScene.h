#pragma once
// The renderer's showcase scene, built in code: ground, lit cubes, a transparent panel, a spot
// light, a second camera drawing into a texture shown on a monitor quad, 3D text and smoke.
// Header-only so the screenshot test and the render benchmark build the very same scene.
#include <cmath>
#include <memory>

#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PrimitiveMeshes.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/TextMesh.h"

namespace rl::test {

// A skid mark that grows every frame: its mesh is rebuilt several times per frame, as trail code
// does, and must still reach the GPU only once per frame.
class GrowingStrip : public Component {
    RL_COMPONENT(GrowingStrip)
public:
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>("Skid Mark");
    int editsPerFrame = 3;
    void OnUpdate() override {
        for (int e = 0; e < editsPerFrame; ++e) {
            ++length_;
            mesh->vertices.clear(), mesh->normals.clear(), mesh->indices.clear();
            for (int i = 0; i <= 10; ++i) {
                float z = -3.5f + 0.25f * float(i) * (1.0f + 0.002f * float(length_ % 50));
                float x = 0.8f + 0.25f * std::sin(float(i) * 0.6f);
                mesh->vertices.insert(mesh->vertices.end(), {{x - 0.12f, 0.01f, z}, {x + 0.12f, 0.01f, z}});
                mesh->normals.insert(mesh->normals.end(), {{0, 1, 0}, {0, 1, 0}});
                if (i == 0) continue;
                uint32_t b = uint32_t(2 * i);
                mesh->indices.insert(mesh->indices.end(), {b - 2, b, b - 1, b - 1, b, b + 1});
            }
            mesh->Changed();
        }
    }

private:
    int length_ = 0;
};

struct RenderTestScene {
    Camera* camera = nullptr;
    Camera* monitorCamera = nullptr;
    Light* sun = nullptr;
    Light* spot = nullptr;
    SceneObject* litCube = nullptr;       // turned 45 degrees: one side faces the sun, one faces away
    SceneObject* backCube = nullptr;      // yellow, half hidden behind the transparent panel
    SceneObject* panel = nullptr;         // transparent blue
    SceneObject* monitor = nullptr;       // shows monitorCamera's texture
    SceneObject* spotBox = nullptr;       // small and matte, in the spot light's pool
    SceneObject* shadeBox = nullptr;      // its twin outside it
    TextMesh* text = nullptr;
    ParticleSystem* smoke = nullptr;
    GrowingStrip* skid = nullptr;
    std::shared_ptr<RenderTexture> monitorTexture;
};

inline MeshRenderer* AddShape(World& w, SceneObject* obj, const std::shared_ptr<Mesh>& mesh, std::shared_ptr<Material> m) {
    auto* r = obj->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->sharedMaterials = {std::move(m)};
    (void)w;
    return r;
}

inline std::shared_ptr<Material> LitMaterial(const char* name, Color c, float gloss = 0.3f, ShaderKind kind = ShaderKind::Lit) {
    auto m = std::make_shared<Material>(name, kind);
    m->SetColor(c);
    m->SetFloat("_Glossiness", gloss);
    return m;
}

inline RenderTestScene BuildRenderTestScene(World& w) {
    RenderTestScene s;
    RenderSettings& rs = RenderSettings::Of(w);
    rs.fog = true;
    rs.fogMode = FogMode::ExponentialSquared;
    rs.fogDensity = 0.012f;
    rs.ambientLight = {0.45f, 0.50f, 0.58f, 1};

    SceneObject* cam = w.CreateObject("MainView");
    cam->SetTag(Camera::kMainViewTag);
    cam->transform.SetPosition({0, 3, -10});
    cam->transform.LookAt({0, 1, 2});
    s.camera = cam->AddComponent<Camera>();
    s.camera->fieldOfView = 60;

    SceneObject* sunObj = w.CreateObject("Sun");
    // Light travels right, down and away: the cubes' left-front faces are lit, right-front ones shaded.
    sunObj->transform.SetRotation(Quaternion::LookRotation(Vector3{1, -1.2f, 0.6f}.Normalized()));
    s.sun = sunObj->AddComponent<Light>();
    s.sun->type = LightType::Directional;
    s.sun->color = {1.0f, 0.95f, 0.85f, 1};
    s.sun->intensity = 1.1f;
    s.sun->shadows = LightShadows::Soft;
    s.sun->shadowStrength = 0.85f;

    SceneObject* ground = w.CreateObject("Ground");
    ground->transform.SetLocalScale({50, 1, 50});
    AddShape(w, ground, PrimitiveMeshes::Plane(), LitMaterial("Ground", {0.42f, 0.50f, 0.36f, 1}, 0.1f));

    s.litCube = w.CreateObject("Red Cube");
    s.litCube->transform.SetPosition({-2.5f, 0.75f, 1});
    s.litCube->transform.SetRotation(Quaternion::Euler(0, 45, 0));
    s.litCube->transform.SetLocalScale({1.5f, 1.5f, 1.5f});
    AddShape(w, s.litCube, PrimitiveMeshes::Cube(), LitMaterial("Red", {0.85f, 0.12f, 0.10f, 1}, 0.5f));

    s.backCube = w.CreateObject("Yellow Cube");
    s.backCube->transform.SetPosition({2, 0.75f, 2});
    s.backCube->transform.SetLocalScale({1.5f, 1.5f, 1.5f});
    AddShape(w, s.backCube, PrimitiveMeshes::Cube(), LitMaterial("Yellow", {0.95f, 0.85f, 0.15f, 1}, 0.2f));

    SceneObject* sphere = w.CreateObject("Sphere");
    sphere->transform.SetPosition({-0.4f, 0.6f, 3.5f});
    sphere->transform.SetLocalScale({1.2f, 1.2f, 1.2f});
    AddShape(w, sphere, PrimitiveMeshes::Sphere(), LitMaterial("Chrome", {0.75f, 0.78f, 0.82f, 1}, 0.9f));

    SceneObject* capsule = w.CreateObject("Capsule");
    capsule->transform.SetPosition({-4.5f, 1, 4.5f});
    AddShape(w, capsule, PrimitiveMeshes::Capsule(), LitMaterial("Teal", {0.1f, 0.6f, 0.6f, 1}, 0.4f));

    SceneObject* cylinder = w.CreateObject("Cylinder");
    cylinder->transform.SetPosition({4.8f, 0.75f, 5});
    cylinder->transform.SetLocalScale({1, 0.75f, 1});
    AddShape(w, cylinder, PrimitiveMeshes::Cylinder(), LitMaterial("White", {0.9f, 0.9f, 0.9f, 1}, 0.3f));

    // In front of the yellow cube's left half.
    s.panel = w.CreateObject("Glass Panel");
    s.panel->transform.SetPosition({1.55f, 0.8f, 0.6f});
    s.panel->transform.SetLocalScale({0.8f, 1.1f, 0.05f});
    auto glass = LitMaterial("Glass", {0.15f, 0.35f, 1.0f, 0.5f}, 0.8f, ShaderKind::LitTransparent);
    AddShape(w, s.panel, PrimitiveMeshes::Cube(), glass)->castShadows = false;

    SceneObject* spotObj = w.CreateObject("Spot Light");
    spotObj->transform.SetPosition({0, 4, 0.5f});
    spotObj->transform.SetRotation(Quaternion::Euler(90, 0, 0));
    s.spot = spotObj->AddComponent<Light>();
    s.spot->type = LightType::Spot;
    s.spot->color = {1.0f, 0.55f, 0.2f, 1};
    s.spot->intensity = 2.5f;
    s.spot->range = 9;
    s.spot->spotAngle = 40;
    // Small matte boxes are lit per vertex on software GL even under the spot light.
    auto grey = LitMaterial("Grey", {0.5f, 0.5f, 0.5f, 1}, 0.2f);
    for (auto [box, z] : {std::pair{&s.spotBox, 0.9f}, std::pair{&s.shadeBox, -2.6f}}) {
        *box = w.CreateObject("Small Box");
        (*box)->transform.SetPosition({0.6f, 0.15f, z});
        (*box)->transform.SetLocalScale({0.3f, 0.3f, 0.3f});
        AddShape(w, *box, PrimitiveMeshes::Cube(), grey);
    }
    // A small green lamp over the twin: each item is given only the lights that reach it.
    SceneObject* lampObj = w.CreateObject("Green Lamp");
    lampObj->transform.SetPosition({0.6f, 0.8f, -2.6f});
    Light* lamp = lampObj->AddComponent<Light>();
    lamp->type = LightType::Point;
    lamp->color = {0.1f, 1.0f, 0.1f, 1};
    lamp->intensity = 2.0f;
    lamp->range = 1.5f;

    // A top-down view into a texture, shown on a monitor at the back right.
    s.monitorTexture = std::make_shared<RenderTexture>(256, 256);
    s.monitorTexture->name = "Monitor Texture";
    SceneObject* topCam = w.CreateObject("Monitor Camera");
    topCam->transform.SetPosition({0, 14, 2});
    topCam->transform.SetRotation(Quaternion::Euler(90, 0, 0));
    s.monitorCamera = topCam->AddComponent<Camera>();
    s.monitorCamera->fieldOfView = 50;
    s.monitorCamera->clearFlags = CameraClearFlags::SolidColor;
    s.monitorCamera->backgroundColor = {0.1f, 0.1f, 0.12f, 1};
    s.monitorCamera->targetTexture = s.monitorTexture;

    s.monitor = w.CreateObject("Monitor");
    s.monitor->transform.SetPosition({4.2f, 2.8f, 4});
    s.monitor->transform.SetLocalScale({2.4f, 2.4f, 1});
    auto screen = std::make_shared<Material>("Monitor Screen", ShaderKind::Unlit);
    screen->SetTexture("_MainTex", s.monitorTexture);
    AddShape(w, s.monitor, PrimitiveMeshes::Quad(), screen)->castShadows = false;

    SceneObject* label = w.CreateObject("Title");
    label->transform.SetPosition({-1.2f, 4.3f, 3});
    s.text = label->AddComponent<TextMesh>();
    s.text->text = "REDLINE";
    s.text->fontSize = 10;
    s.text->characterSize = 1;
    s.text->anchor = TextAnchor::MiddleCenter;
    s.text->alignment = TextAlignment::Center;
    s.text->color = {1.0f, 0.55f, 0.1f, 1};

    SceneObject* smokeObj = w.CreateObject("Smoke");
    smokeObj->transform.SetPosition({-4.5f, 0.2f, 1.5f});
    smokeObj->transform.SetRotation(Quaternion::Euler(-90, 0, 0));
    s.smoke = smokeObj->AddComponent<ParticleSystem>();
    s.smoke->emissionRate = 25;
    s.smoke->startLifetime = 2.5f;
    s.smoke->startSpeed = 1.2f;
    s.smoke->startSize = 0.4f;
    s.smoke->endSize = 1.6f;
    s.smoke->startColor = {0.8f, 0.8f, 0.8f, 0.7f};
    s.smoke->endColor = {0.6f, 0.6f, 0.6f, 0.0f};
    s.smoke->Emit(40);
    s.smoke->Simulate(1.0f);

    SceneObject* skid = w.CreateObject("Skid Mark");
    s.skid = skid->AddComponent<GrowingStrip>();
    AddShape(w, skid, s.skid->mesh, LitMaterial("Rubber", {0.08f, 0.08f, 0.08f, 1}, 0.05f))->castShadows = false;
    return s;
}

}  // namespace rl::test
