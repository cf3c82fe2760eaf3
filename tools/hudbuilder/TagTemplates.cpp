/*
 * Builds three small object trees in one temporary world and saves each as a JSON template under
 * Resources/HUD. The name tag is a root with three text rows wired into its RacerName component;
 * the two minimap markers share one recipe and differ in name, colour, size and, for the player,
 * height. The world is local to Write, so the trees are only needed until their files are written.
 */
#include "tools/hudbuilder/TagTemplates.h"

#include <string>

#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMeshes.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/LayerNames.h"
#include "engine/scene/SceneFile.h"
#include "game/hud/RacerName.h"
#include "game/hud/RacerPointer.h"

namespace Pelotan {

using rl::SceneObject;

namespace {

// Returns the text component rather than its object, because the caller stores it in one of the
// tag's references. The y offset is local to the tag, so the rows move with it.
rl::TextMesh* Line(rl::World& world, SceneObject& tag, const std::string& name, float y, int fontSize, rl::Color color) {
    SceneObject* o = world.CreateObject(name, &tag.transform);
    o->transform.SetLocalPosition({0, y, 0});
    auto* t = o->AddComponent<rl::TextMesh>();
    t->fontSize = fontSize;
    t->characterSize = 0.06f;
    t->anchor = rl::TextAnchor::MiddleCenter;
    t->alignment = rl::TextAlignment::Center;
    t->color = color;
    return t;
}

SceneObject* NameTag(rl::World& world) {
    SceneObject* tag = world.CreateObject("RacerName");
    auto* n = tag->AddComponent<RacerName>();
    // Over the rider's helmet rather than through it.
    n->positionOffset = {0, 2.0f, 0};
    n->racerPosition.Reset(Line(world, *tag, "Position", 0.62f, 44, {1.0f, 0.78f, 0.18f, 1}));
    n->racerName.Reset(Line(world, *tag, "Name", 0.32f, 40, rl::Color::White()));
    n->racerDistance.Reset(Line(world, *tag, "Distance", 0.05f, 30, {0.82f, 0.85f, 0.9f, 1}));
    return tag;
}

// A disc with a pointed nose, flat on the ground plane, seen from above by the minimap camera.
SceneObject* Marker(rl::World& world, const std::string& name, rl::Color color, float size) {
    // A negative layer number means the name was not found; the marker then goes on layer 0.
    const int layer = rl::LayerNames::Instance().NameToLayer("Minimap");
    SceneObject* root = world.CreateObject(name);
    root->SetLayer(layer < 0 ? 0 : layer);
    root->AddComponent<RacerPointer>();
    auto material = std::make_shared<rl::Material>(name + " Marker", rl::ShaderKind::Unlit);
    material->SetColor(color);
    // Each part copies the root's layer explicitly and shares the one material, so a colour change
    // there reaches the whole marker.
    auto part = [&](const std::string& partName, const std::string& mesh, rl::Vector3 pos, rl::Vector3 scale, float yaw) {
        SceneObject* o = world.CreateObject(partName, &root->transform);
        o->SetLayer(root->Layer());
        o->transform.SetLocalPosition(pos);
        o->transform.SetLocalRotation(rl::Quaternion::Euler(0, yaw, 0));
        o->transform.SetLocalScale(scale);
        auto* r = o->AddComponent<rl::MeshRenderer>();
        r->mesh = rl::PrimitiveMeshes::ByName(mesh);
        r->SetSharedMaterial(material);
        r->castShadows = false;
        r->receiveShadows = false;
    };
    part("Body", "Cylinder", {}, {size, 0.2f, size}, 0);
    // Turned 45 degrees, the cube points a corner along +z, the marker's forward. With a cube of
    // side 1 and size 16, the side is 8.8, half its diagonal about 6.2 and the centre 7.2 ahead,
    // so the tip lies about 13.4 from the middle.
    part("Nose", "Cube", {0, 0, size * 0.45f}, {size * 0.55f, 0.2f, size * 0.55f}, 45);
    return root;
}

bool Save(SceneObject* root, const std::filesystem::path& file) { return rl::SceneFile::WriteFile(rl::SceneFile::SaveTemplate(*root), file); }

}  // namespace

bool TagTemplates::Write(const std::filesystem::path& assets) {
    const std::filesystem::path dir = assets / "Resources" / "HUD";
    std::filesystem::create_directories(dir);
    rl::World world(true);
    // The player's marker larger and brighter, drawn over the others.
    SceneObject* player = Marker(world, "PlayerPointer", {1.0f, 0.72f, 0.10f, 1}, 16);
    // Set on the player's marker only; the opponent's keeps the default height of RacerPointer.
    player->GetComponent<RacerPointer>()->height = 27;
    // The chain runs left to right and stops at the first failed write, so files already written
    // stay on disk and the opponent marker may never be built.
    return Save(NameTag(world), dir / "RacerName.json") && Save(player, dir / "PlayerPointer.json") &&
           Save(Marker(world, "OpponentPointer", {0.25f, 0.65f, 1.0f, 1}, 12), dir / "OpponentPointer.json");
}

}  // namespace Pelotan
