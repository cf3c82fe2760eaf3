/*
 * Assembles a complete track scene in an in-memory world and saves it as JSON. SceneBuilder keeps
 * references to the description and geometry, owns the world, and adds one group of objects per
 * step. The route, grid and checkpoint steps return their root objects, which the race controller
 * step then stores in the race manager. Shared objects from the common JSON are loaded after that,
 * and the camera step follows because it searches the world for cameras and managers those objects
 * may have brought. Problems gather in one error string, and any text in it at the end turns the
 * result into null.
 */
#include "tools/trackbuilder/TrackScene.h"
#include "tools/trackbuilder/SurfaceObjects.h"
#include "tools/trackbuilder/EnvironmentScene.h"
#include "tools/trackbuilder/SetPieceEvents.h"
#include "tools/trackbuilder/LightBake.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMeshes.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/SceneEnvironment.h"
#include "engine/render/Texture.h"
#include "engine/scene/LayerNames.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneFile.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CinematicCamera.h"
#include "game/camera/MinimapFollowTarget.h"
#include "game/camera/OrbitAroundCamera.h"
#include "game/camera/camSwitcher.h"
#include "game/race/Checkpoint.h"
#include "game/race/CheckpointContainer.h"
#include "game/race/DataLoader.h"
#include "game/race/RaceManager.h"
#include "game/race/SpawnpointContainer.h"
#include "game/race/WaypointCircuit.h"

namespace trackbuilder {

using rl::Json;
using rl::Quaternion;
using rl::SceneObject;

namespace {

// Drops the first character and reads the rest as RRGGBB with alpha fixed at 1: "#ff8000" becomes
// 0xff8000, so red is 1, green 128/255 (about 0.5) and blue 0. An empty string or one without hex
// digits after the first character throws.
rl::Color Hex(const std::string& hex) {
    unsigned v = std::stoul(hex.substr(1), nullptr, 16);
    return {float((v >> 16) & 0xff) / 255.f, float((v >> 8) & 0xff) / 255.f, float(v & 0xff) / 255.f, 1};
}

// An unknown name falls back to layer 0, so the result can be used directly in SetLayer or a bit
// shift. Code that must notice a missing layer has to ask LayerNames itself, as WorldViewMask
// does.
int Layer(const std::string& name) {
    int l = rl::LayerNames::Instance().NameToLayer(name);
    return l < 0 ? 0 : l;
}

// Reads field values given by name, for components the builder only knows by their type name.
struct NoRefs : rl::FieldReader {
    // References read through this come out null. Links between objects are set directly in code
    // instead, as RaceController does for its containers.
    rl::Identifiable* Resolve(const Json&) override { return nullptr; }
};

// A type that is not registered, or has no create function, only logs a warning and yields null,
// so the scene can still be built without it. Field problems are different: they are appended to
// the caller's string, each prefixed with the type name, and the component stays on the object.
rl::Component* AddByName(SceneObject* obj, const std::string& type, const Json& fields, std::string& error) {
    const rl::ComponentType* t = rl::ComponentRegistry::Instance().Find(type);
    if (!t || !t->create) {
        rl::Log::Warning("Track builder: no component type \"" + type + "\" yet; left out");
        return nullptr;
    }
    rl::Component* c = obj->AddComponent(t->create());
    NoRefs reader;
    t->fields.Load(c, fields, reader);
    for (auto& e : reader.Errors()) error += type + ": " + e + "\n";
    return c;
}

// The description and geometry are held by reference and must outlive the builder. The world is a
// member, so object pointers handed out by the steps are for use only while the builder lives.
class SceneBuilder {
public:
    SceneBuilder(const TrackDescription& d, const TrackGeometry& g, const std::string& meshFolder)
        : d_(d), g_(g), meshFolder_(meshFolder), world_(true) {}

    rl::World& World() { return world_; }

    SceneObject* Root(const std::string& name) { return world_.CreateObject(name); }
    // Placements are in world coordinates, hence SetPosition rather than SetLocalPosition, even
    // though the object already has a parent. Only the yaw, in degrees about the vertical axis, is
    // applied.
    SceneObject* Child(SceneObject* parent, const std::string& name, const Placement& p) {
        SceneObject* o = world_.CreateObject(name, &parent->transform);
        o->transform.SetPosition(p.position);
        o->transform.SetRotation(Quaternion::Euler(0, p.yaw, 0));
        return o;
    }
    // A box-shaped trigger volume.
    SceneObject* Volume(SceneObject* parent, const std::string& name, const Placement& p, const std::string& tag = "") {
        SceneObject* o = Child(parent, name, p);
        if (!tag.empty()) o->SetTag(tag);
        auto* box = o->AddComponent<rl::BoxCollider>();
        // The size goes on the collider and not into the object's scale, so Zones can replace it
        // later without touching the transform.
        box->size = p.size;
        box->isTrigger = true;
        o->SetLayer(Layer("Ignore Raycast"));
        return o;
    }

    // Every mesh becomes a child of "Track", placed at its own origin. Mesh files are referred to
    // by assets-relative path, and BuildOne in main.cpp writes them under the same folder and
    // names, so a change to the naming must be made in both places.
    void Meshes() {
        SceneObject* track = Root("Track");
        for (const TrackMesh& m : g_.meshes) {
            SceneObject* o = world_.CreateObject(m.name, &track->transform);
            o->SetLayer(Layer(m.layer));
            o->transform.SetPosition(m.origin);
            // An invisible mesh exists only to be collided with: it gets its collider whatever
            // m.collider says, and the continue skips the material, shadow and surface steps
            // below.
            if (!m.visible) {
                auto* collider = o->AddComponent<rl::MeshCollider>();
                collider->meshAsset.path = meshFolder_ + "/" + m.name + ".obj";
                continue;
            }
            auto* r = o->AddComponent<rl::MeshRenderer>();
            r->mesh = std::make_shared<rl::Mesh>(meshFolder_ + "/" + m.name + ".obj");
            // Chosen by mesh name. These two get the reflective shader here and, further down, a
            // reflectivity, no shadow casting and a Reflection component.
            const bool mirror = m.name == "water" || m.name == "wet_road";
            auto mat = std::make_shared<rl::Material>(
                d_.sceneName + " " + m.name, mirror ? rl::ShaderKind::Reflective : (m.unlit ? rl::ShaderKind::Unlit : rl::ShaderKind::Lit));
            mat->SetColor(Hex(m.colour));
            // Fixed values by name win over the mesh's own smoothness, which applies to the
            // remaining meshes. For "wet_road" this gives a glossiness of 0.6, and the next line a
            // reflectivity of 0.4.
            mat->SetFloat("_Glossiness", m.name == "water" ? 0.9f : (m.name == "road" ? 0.25f : (m.name == "wet_road" ? 0.6f : m.smoothness)));
            if (mirror) mat->SetFloat("_Reflectivity", m.name == "water" ? 0.55f : 0.4f);
            DetailTexture(*mat, m.name);
            r->SetSharedMaterial(mat);
            // Ground surfaces, mirrors and unlit meshes cast no shadows; for a lit mesh such as
            // "barriers" all the tests pass and it does.
            r->castShadows = m.name != "terrain" && m.name != "road" && m.name != "lines" && !mirror && !m.unlit;
            if (m.collider) {
                auto* collider = o->AddComponent<rl::MeshCollider>();
                collider->meshAsset.path = meshFolder_ + "/" + m.name + ".obj";
                if (!m.material.empty()) {
                    // Named by its asset path; the surface name is the file's stem.
                    std::string stem = m.material.substr(m.material.find_last_of('/') + 1);
                    // Cut at the first dot, so "Surfaces/Wet.v2.asset" would give "Wet". A path
                    // without a slash works too, because find_last_of then returns npos and npos +
                    // 1 wraps to 0.
                    collider->sharedMaterial = rl::PhysicsMaterial::Make(stem.substr(0, stem.find('.')));
                    collider->sharedMaterial->assetPath = m.material;
                }
            }
            // Tied to the road mesh, so a geometry without one gets no minimap road. The file
            // named by kPlainRoad is written by BuildOne when it meets the same mesh.
            if (m.name == "road") MinimapRoad(*track, std::make_shared<rl::Mesh>(meshFolder_ + "/" + kPlainRoad));
            // The ground (road, terrain, apron) lies at or below the mirrors, where the mirrored
            // view's near plane cuts it away anyway: it is not drawn into them at all.
            if (mirror)
                AddByName(o, "Reflection", Json{{"m_ReflectLayers", WorldViewMask() & ~(1 << Layer("Ground"))}}, mirrorError_);
        }
    }

    // The detail texture a surface is drawn with, and its tiling for the mesh's texture coordinates.
    static void DetailTexture(rl::Material& mat, const std::string& mesh) {
        // Tiling multiplies the texture coordinates in its first two values. Terrain has one unit
        // per 40 m and a tiling of 10, so its texture repeats every 4 m; walls measured in metres
        // with 0.25 also repeat every 4 m.
        struct Detail {
            const char* mesh;
            const char* file;
            rl::Vector4 tiling;
        };
        // Road: u runs across the road, v one road width per unit. Terrain: one unit per 40 m.
        // Boxes and walls: metres.
        static const Detail kDetails[] = {
            {"road", "Textures/asphalt.png", {1, 0.5f, 0, 0}},        {"wet_road", "Textures/asphalt.png", {1, 0.5f, 0, 0}},
            {"terrain", "Textures/grass.png", {10, 10, 0, 0}},        {"barriers", "Textures/concrete.png", {0.25f, 0.25f, 0, 0}},
            {"tunnel", "Textures/concrete.png", {0.25f, 0.25f, 0, 0}}, {"rail_bridge", "Textures/concrete.png", {0.25f, 0.25f, 0, 0}},
            {"apron", "Textures/concrete.png", {0.1f, 0.1f, 0, 0}},    {"buildings", "Textures/facade.png", {0.125f, 0.14f, 0, 0}},
            // Verge strips: u across the strip, v one unit per 4 m; the wet patch: u across the road, v per 10 m.
            {"gravel", "Textures/gravel.png", {3, 2, 0, 0}},           {"sand", "Textures/sand.png", {2, 1.5f, 0, 0}},
            {"wet_concrete", "Textures/concrete.png", {3, 2.5f, 0, 0}},
            {"scenery_walls", "Textures/facade.png", {0.125f, 0.14f, 0, 0}}, {"scenery_stone", "Textures/concrete.png", {0.25f, 0.25f, 0, 0}},
            {"scenery_rock", "Textures/concrete.png", {0.12f, 0.09f, 0, 0}},
        };
        // Mesh names not in the table match nothing and keep their plain colour. Each name appears
        // once, so the order of the rows does not matter.
        for (const Detail& d : kDetails) {
            if (mesh != d.mesh) continue;
            // A file that cannot be resolved and one that cannot be loaded both end as a null
            // texture. That is only a warning, since the material already has a usable colour.
            auto file = rl::Resources::ResolveAsset(d.file);
            auto tex = file ? rl::Texture::Load(file->string()) : nullptr;
            if (!tex) {
                rl::Log::Warning(std::string("Track builder: no detail texture ") + d.file + " (run texturegen); " + mesh + " stays plain");
                return;
            }
            // Records the assets-relative name instead of the resolved path the texture was loaded
            // from.
            tex->assetPath = d.file;
            mat.SetTexture("_MainTex", tex);
            mat.SetVector("_MainTex_ST", d.tiling);
        }
    }

    // The road again, flat-coloured on the layer only the minimap camera draws: from its copy
    // without the baked light, which would shade the map's road in tunnels and under bridges.
    void MinimapRoad(SceneObject& track, const std::shared_ptr<rl::Mesh>& mesh) {
        SceneObject* o = world_.CreateObject("MinimapRoad", &track.transform);
        // WorldViewMask clears this layer's bit and MinimapCamera sets only this bit. That pairing
        // keeps the flat copy out of the world views, where it would overlap the real road.
        o->SetLayer(Layer("Minimap"));
        auto* r = o->AddComponent<rl::MeshRenderer>();
        r->mesh = mesh;
        auto mat = std::make_shared<rl::Material>(d_.sceneName + " Minimap Road", rl::ShaderKind::Unlit);
        mat->SetColor({0.80f, 0.81f, 0.84f, 1});
        r->SetSharedMaterial(mat);
        r->castShadows = false;
        r->receiveShadows = false;
    }

    // Waypoints are added in the order of routeNodes, so that order becomes the order of the
    // circuit's list. The list also gets a pointer back to the circuit that holds it. The returned
    // root is what the race manager stores as its path container.
    SceneObject* Route() {
        SceneObject* path = Root("pathContainer");
        auto* circuit = path->AddComponent<Pelotan::WaypointCircuit>();
        for (const Placement& n : g_.routeNodes) circuit->waypointList.items.push_back(Child(path, n.name, n));
        circuit->waypointList.circuit = circuit;
        return path;
    }

    // Spawn points keep the order of gridSlots. Other steps rely on that order too:
    // StartingGridCamera takes the first slot as pole, and the time trial start is placed on the
    // last.
    SceneObject* Grid() {
        SceneObject* grid = Root("SpawnPoints");
        auto* container = grid->AddComponent<Pelotan::SpawnpointContainer>();
        for (const Placement& s : g_.gridSlots) container->spawnpoints.push_back(Child(grid, s.name, s));
        return grid;
    }

    SceneObject* Checkpoints() {
        SceneObject* root = Root("Checkpoints");
        root->AddComponent<Pelotan::CheckpointContainer>();
        // In lap order, time checkpoints and speed traps together.
        std::vector<std::pair<const Placement*, Pelotan::CheckpointType>> all;
        // The list holds pointers into the geometry's vectors, so those must not be resized while
        // it is in use.
        for (auto& c : g_.checkpoints) all.push_back({&c, Pelotan::CheckpointType::TimeCheckpoint});
        for (auto& s : g_.speedTraps) all.push_back({&s, Pelotan::CheckpointType::Speedtrap});
        // Sorting before any object is created makes the children of the root follow lap order.
        // Two entries with the same lapFraction may come out either way round.
        std::sort(all.begin(), all.end(), [](auto& a, auto& b) { return a.first->lapFraction < b.first->lapFraction; });
        for (auto& [p, type] : all) {
            SceneObject* v = Volume(root, p->name, *p);
            auto* cp = v->AddComponent<Pelotan::Checkpoint>();
            cp->checkpointType = type;
            // Speed traps stop here: they have no added time, and their pointers lie in another
            // vector, so the subtraction below would be meaningless for them.
            if (type != Pelotan::CheckpointType::TimeCheckpoint) continue;
            // Recovers the checkpoint's index among the time checkpoints alone, since sorting has
            // mixed in the traps. With checkpoint 0, a trap and checkpoint 1 in lap order, the
            // last is third in the list but gets k = 1 and so added[1].
            const size_t k = size_t(p - g_.checkpoints.data());
            // Checkpoints beyond the end of the computed times keep the component's default.
            if (k < g_.checkpointTimes.added.size()) cp->timeToAdd = g_.checkpointTimes.added[k];
        }
        return root;
    }

    void Zones(std::string& error) {
        SceneObject* finish = Volume(Root("StartFinish"), "FinishLine", g_.finishLine, "FinishLine");
        (void)finish;
        SceneObject* zones = Root("Zones");
        for (const Placement& b : g_.brakeZones) {
            SceneObject* z = Volume(zones, "BrakeZone", b);
            AddByName(z, "Brakezone", Json{{"targetSpeed", b.size.x}}, error);
            z->GetComponent<rl::BoxCollider>()->size = {g_.finishLine.size.x, 4, b.size.z};
        }
        for (const Placement& t : g_.tunnelZones) Volume(zones, "Tunnel", t, "Tunel");
        for (const Placement& w : g_.waterZones) Volume(zones, "Water", w, "WaterCrash");
        // Nitro triggers on the longest straights: where no brake zone is near.
        SceneObject* setPieces = Root("SetPieces");
        // The spots are created first, because the call that follows is handed their parent.
        for (const Placement& s : g_.setPieceSpots) Child(setPieces, s.name, s);
        AddSetPieceEvents(world_, *setPieces, d_, g_, error);
    }

    // Fills the race manager in layers: links from the earlier steps, templates from the common
    // JSON, then that JSON's own field values, and last the computed checkpoint clock. A later
    // layer overrides an earlier one where both set the same field.
    void RaceController(SceneObject* path, SceneObject* grid, SceneObject* checkpoints, const Json& common, std::string& error) {
        SceneObject* rm = Root("RaceManager");
        rm->SetTag("RACEMAN");
        auto* race = rm->AddComponent<Pelotan::RaceManager>();
        race->pathContainer = path;
        race->spawnpointContainer = grid;
        race->checkpointContainer = checkpoints;
        race->loadRacePreferences = true;
        // A flying-start point for time trials, well before the line.
        SceneObject* tt = world_.CreateObject("TimeTrialStart", &rm->transform);
        // Takes position and yaw from the last grid slot, so gridSlots must not be empty here.
        tt->transform.SetPosition(g_.gridSlots.back().position);
        tt->transform.SetRotation(Quaternion::Euler(0, g_.gridSlots.back().yaw, 0));
        race->timeTrialStartPoint = tt;
        if (common.contains("playerTemplate")) race->playerCar = rl::Resources::LoadTemplate(common["playerTemplate"].get<std::string>());
        // Name tags and minimap markers copied for each racer.
        auto hudTemplate = [&](const char* key, rl::Ref<SceneObject>& slot) {
            // A key left out of the common JSON is allowed and leaves the slot unset. A key that
            // names a template which fails to load is an error and stops the scene from being
            // saved.
            if (!common.contains(key)) return;
            const std::string name = common[key].get<std::string>();
            slot = rl::Resources::LoadTemplate(name);
            if (!slot) error += "no template " + name + " (run the HUD builder first)\n";
        };
        hudTemplate("racerNameTemplate", race->racerName);
        hudTemplate("playerPointerTemplate", race->playerPointer);
        hudTemplate("opponentPointerTemplate", race->opponentPointer);
        // Opponents keep the order of the JSON list. One that fails to load is skipped, but its
        // message still makes the whole build return null, while the loop goes on so that all
        // failures are reported together.
        for (auto& name : common.value("opponentTemplates", Json::array())) {
            SceneObject* proto = rl::Resources::LoadTemplate(name.get<std::string>());
            if (proto) race->opponentCars.push_back(proto);
            else error += "no opponent template " + name.get<std::string>() + "\n";
        }
        NoRefs reader;
        // Loaded after the assignments above, so a "raceManager" entry can override values such as
        // loadRacePreferences.
        if (common.contains("raceManager")) rl::TypeOf<Pelotan::RaceManager>().fields.Load(race, common["raceManager"], reader);
        for (auto& e : reader.Errors()) error += "raceManager: " + e + "\n";
        // Comes after the JSON fields so the time computed for this track wins. Without
        // checkpoints the JSON value or the default stays.
        if (!g_.checkpoints.empty()) race->initialCheckpointTime = g_.checkpointTimes.start;
        rm->AddComponent<Pelotan::DataLoader>();
        for (auto& c : common.value("raceManagerComponents", Json::array()))
            AddByName(rm, c.at("type").get<std::string>(), c.value("fields", Json::object()), error);
    }

    // The replay's trackside viewpoints with the cinematic camera watching from them, the orbiting
    // showcase camera and the mouse-orbit chase rig, handed to the scene's camera manager.
    void Cameras() {
        SceneObject* viewpoints = Root("TracksideCameras");
        for (const Placement& v : g_.viewpoints) Child(viewpoints, v.name, v);
        // Settings shared by the cameras that show the world. The minimap camera does not use this
        // helper, as it needs another mask and projection.
        auto camera = [](SceneObject* o, bool enabled) {
            auto* c = o->AddComponent<rl::Camera>();
            c->farClipPlane = 1500;
            c->cullingMask = WorldViewMask();
            c->SetEnabled(enabled);
            return c;
        };
        // The cameras the shared objects brought (the player camera) see the world only, too.
        for (SceneObject* o : world_.AllObjects())
            for (rl::Camera* c : o->GetComponents<rl::Camera>()) c->cullingMask &= WorldViewMask();
        // New cameras are created only after the loop above has narrowed the existing masks. Were
        // MinimapCamera called before it, the loop would clear the one layer bit that camera has
        // and leave it drawing nothing.
        rl::Camera* grid = StartingGridCamera(camera);
        rl::Camera* minimap = MinimapCamera();
        // Finds the player camera only if the shared objects are already loaded; without one, no
        // arrow is made.
        if (SceneObject* player = world_.FindByName("PlayerCamera")) RouteArrow(*player);
        SceneObject* cine = Root("CinematicCamera");
        rl::Camera* cinematic = camera(cine, false);
        cine->AddComponent<Pelotan::CinematicCamera>()->CameraPositionsParent = viewpoints;
        SceneObject* orbitObject = Root("OrbitCamera");
        rl::Camera* orbit = camera(orbitObject, false);
        orbitObject->AddComponent<Pelotan::OrbitAroundCamera>();
        SceneObject* rig = Root("CameraSwitcherRig");
        auto* switcher = rig->AddComponent<Pelotan::camSwitcher>();
        // This camera is enabled, but its rig is deactivated below, so it stays off until the rig
        // is activated. The around camera is off twice over, by its own flag and by its object.
        switcher->backCamera = camera(world_.CreateObject("BackCamera", &rig->transform), true);
        SceneObject* around = world_.CreateObject("AroundCamera", &rig->transform);
        switcher->aroundCamera = camera(around, false);
        around->SetActive(false);
        rig->SetActive(false);
        for (SceneObject* o : world_.AllObjects())
            if (auto* manager = o->GetComponent<Pelotan::CameraManager>()) {
                // Null when the grid has no slots.
                manager->startingGridCamera = grid;
                manager->minimapCamera = minimap;
                manager->cinematicCamera = cinematic;
                manager->orbitCamera = orbit;
                manager->switcherRig = rig;
            }
    }

    // Every view of the world leaves out the minimap's layer.
    static int WorldViewMask() {
        // Were the layer number 9, the result would be every bit except bit 9. With no such layer
        // the mask is -1, which is every layer. Layer() would not do here: its fallback of 0 would
        // hide everything on layer 0.
        const int minimap = rl::LayerNames::Instance().NameToLayer("Minimap");
        return minimap < 0 ? -1 : ~(1 << minimap);
    }

    // Ahead of the grid and to the right of it, looking back at the racers on their slots.
    template <class MakeCamera>
    rl::Camera* StartingGridCamera(MakeCamera& camera) {
        // Also guards the average and front() below, which need at least one slot.
        if (g_.gridSlots.empty()) return nullptr;
        rl::Vector3 centre;
        for (const Placement& s : g_.gridSlots) centre = centre + s.position;
        centre = centre * (1.0f / float(g_.gridSlots.size()));
        const Placement& pole = g_.gridSlots.front();
        const Quaternion heading = Quaternion::Euler(0, pole.yaw, 0);
        // The offset is 4.5 to the right, 3.2 up and 11 ahead in the pole slot's own frame. With a
        // pole yaw of 90 degrees, ahead is +x and right is -z, so the camera stands at pole + {11,
        // 3.2, -4.5}.
        const rl::Vector3 at = pole.position + heading * rl::Vector3{4.5f, 3.2f, 11};
        SceneObject* o = Root("StartingGridCamera");
        o->SetTag(rl::Camera::kMainViewTag);
        o->transform.SetPosition(at);
        // Turned left of the racers so they stand in the right half of the view, clear of the grid card.
        constexpr float kTurnLeft = 20;
        // The left turn is multiplied in front, so it is made about the world's vertical axis and
        // the horizon stays level. In the other order it would turn about the camera's tilted axis
        // and roll the picture. The aim point is 0.6 above the middle of the grid.
        o->transform.SetRotation(Quaternion::Euler(0, -kTurnLeft, 0) * Quaternion::LookRotation(centre + rl::Vector3{0, 0.6f, 0} - at));
        rl::Camera* c = camera(o, false);
        c->fieldOfView = 50;
        return c;
    }

    // The arrow the player's bike turns towards its next route node: low in the chase view, under
    // the bike, seen from above. Active in the scene, so the bike's arrow driver finds it; it hides it until the
    // race starts.
    void RouteArrow(SceneObject& camera) {
        SceneObject* arrow = world_.CreateObject("WaypointArrow", &camera.transform);
        // Local to the camera, so the arrow keeps its place in the view: half a unit below the
        // centre and 1.6 ahead.
        arrow->transform.SetLocalPosition({0, -0.5f, 1.6f});
        auto mat = std::make_shared<rl::Material>("Waypoint Arrow", rl::ShaderKind::Unlit);
        mat->SetColor({1.0f, 0.62f, 0.08f, 1});
        auto part = [&](const std::string& name, rl::Vector3 pos, rl::Vector3 scale, float yaw) {
            SceneObject* o = world_.CreateObject(name, &arrow->transform);
            o->transform.SetLocalPosition(pos);
            o->transform.SetLocalRotation(Quaternion::Euler(0, yaw, 0));
            o->transform.SetLocalScale(scale);
            auto* r = o->AddComponent<rl::MeshRenderer>();
            r->mesh = rl::PrimitiveMeshes::ByName("Cube");
            r->SetSharedMaterial(mat);
            r->castShadows = false;
            r->receiveShadows = false;
        };
        part("Shaft", {0, 0, -0.06f}, {0.07f, 0.03f, 0.2f}, 0);
        // The two head pieces are mirrored and lean inwards. With a unit cube, the left one's
        // front end lies at x = -0.05 + 0.085 * sin 40 = 0.005 and z = 0.07 + 0.085 * cos 40 =
        // 0.135, so both meet almost on the centre line as a point.
        part("HeadLeft", {-0.05f, 0, 0.07f}, {0.045f, 0.03f, 0.17f}, 40);
        part("HeadRight", {0.05f, 0, 0.07f}, {0.045f, 0.03f, 0.17f}, -40);
    }

    // Straight down from above the highest road, orthographic, drawing only the minimap layer (the
    // flat road and the racers' markers) into the HUD's minimap corner; it follows the player.
    rl::Camera* MinimapCamera() {
        float top = -1e9f, bottom = 1e9f;
        for (const Placement& n : g_.routeNodes) top = std::max(top, n.position.y), bottom = std::min(bottom, n.position.y);
        // Replaces the search's starting values of plus and minus 1e9 when there were no nodes to
        // narrow them.
        if (g_.routeNodes.empty()) top = bottom = 0;
        const float height = top + 60;
        SceneObject* o = Root("MinimapCamera");
        o->transform.SetPosition({0, height, 0});
        o->transform.SetRotation(Quaternion::Euler(90, 0, 0));
        auto* c = o->AddComponent<rl::Camera>();
        c->orthographic = true;
        c->orthographicSize = 110;
        c->nearClipPlane = 1;
        // Reaches 30 below the lowest node. For nodes between heights 2 and 14 the camera is at 74
        // and the far plane at 74 - 2 + 30 = 102.
        c->farClipPlane = height - bottom + 30;
        c->cullingMask = 1 << Layer("Minimap");
        c->renderShadows = false;  // flat unlit marks: no shadow map for this view
        c->clearFlags = rl::CameraClearFlags::SolidColor;
        c->backgroundColor = {0.10f, 0.14f, 0.12f, 1};
        c->depth = 10;
        // Fractions of the screen, chosen by width and height to look square at 16:9: 0.172 * 16
        // and 0.306 * 9 are both about 2.75.
        c->rect = {0.016f, 0.028f, 0.172f, 0.306f};
        c->SetEnabled(false);
        auto* follow = o->AddComponent<Pelotan::MinimapFollowTarget>();
        // The same height as above, because the clip planes were worked out for it.
        follow->height = height;
        follow->followPosition = true;
        return c;
    }

    void Environment() {
        SceneObject* env = Root("Environment");
        auto* e = env->AddComponent<rl::SceneEnvironment>();
        // Fog takes the description's horizon colour, so distant parts of the track fade towards
        // it.
        e->fogColor = Hex(d_.skyHorizon);
        e->fogDensity = 0.0018f;
        e->clouds = "Textures/clouds.png";
        SceneObject* sun = world_.CreateObject("Sun", &env->transform);
        sun->transform.SetRotation(Quaternion::Euler(kSunPitch, kSunYaw, 0));  // the sun the scenery's light is baked for
        auto* light = sun->AddComponent<rl::Light>();
        light->type = rl::LightType::Directional;
        light->color = {1.0f, 0.96f, 0.88f, 1};
        light->intensity = 1.15f;
        light->shadows = rl::LightShadows::Soft;
    }

private:
    const TrackDescription& d_;
    const TrackGeometry& g_;
    std::string meshFolder_;
    rl::World world_;
    std::string mirrorError_;
};

}  // namespace

// Runs the steps in an order they depend on: the three roots must exist before RaceController
// stores them, and the shared objects must be loaded before Cameras looks for them. The error
// string is not cleared on entry, so callers should pass it in empty.
Json BuildTrackScene(const TrackDescription& d, const TrackGeometry& g, const Json& common, const std::string& meshFolder,
                     std::string& error) {
    SceneBuilder b(d, g, meshFolder);
    b.Environment();
    b.Meshes();
    SceneObject* path = b.Route();
    SceneObject* grid = b.Grid();
    SceneObject* checkpoints = b.Checkpoints();
    b.Zones(error);
    DressEnvironment(b.World(), d, g);
    b.RaceController(path, grid, checkpoints, common, error);
    if (common.contains("objects")) {
        // Wraps the shared array in a small scene document, the form the loader takes, and adds it
        // to the same world as the track.
        auto r = rl::SceneFile::LoadSceneJson(b.World(), Json{{"objects", common["objects"]}}, "TrackCommon.json");
        for (auto& e : r.errors) error += e + "\n";
    }
    b.Cameras();
    AddSurfaceObjects(b.World());
    // Checked once at the end, so one run can report problems from several steps. The null pointer
    // becomes a null JSON value, which BuildOne tests for.
    if (!error.empty()) return nullptr;
    return rl::SceneFile::SaveWorld(b.World());
}

}  // namespace trackbuilder
