/*
 * Test components and nested structs that give scene tests something to load and watch. Recorder
 * appends its lifecycle calls to a journal shared by the whole process, while EveryKind, Gearbox
 * and Gear list their fields in Describe, pairing a text key with a member pointer.
 * RegisterSceneFixtures adds both components to the registry singleton under the names that scene
 * text uses as "type". The journal outlives any single world, so a test has to clear it before the
 * steps it wants to observe.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/World.h"

namespace rl::test {

// The names given to RL_ENUM_NAMES follow the enumerators' order; keep the two lists in step when
// adding a value.
enum class Surface { Asphalt, Gravel, Grass };
RL_ENUM_NAMES(Surface, "Asphalt", "Gravel", "Grass")

// Records every lifecycle call in one shared journal, so tests can check order and absence.
class Recorder : public Component {
    RL_COMPONENT(Recorder)
public:
    // Function-local static, so it is created on first use and needs no definition outside the
    // class. It is returned by reference so that tests can clear it.
    static std::vector<std::string>& Journal() {
        static std::vector<std::string> journal;
        return journal;
    }
    std::string label;
    static void Describe(FieldTable<Recorder>& f) { f.Add("label", &Recorder::label); }
    // The label is read when the call happens, so a label assigned afterwards is missing from the
    // entry.
    void OnCreate() override { Journal().push_back("create " + label); }
    void OnEnable() override { Journal().push_back("enable " + label); }
    void OnFirstFrame() override { Journal().push_back("first " + label); }
    void OnDestroyed() override { Journal().push_back("destroyed " + label); }
};

// A plain struct, not a component. Inside Gearbox it puts a list and an object reference within
// the elements of another list.
struct Gear {
    int teeth = 0;
    std::vector<float> ratios;
    Ref<SceneObject> mount;
    static void Describe(FieldTable<Gear>& f) { f.Add("teeth", &Gear::teeth).Add("ratios", &Gear::ratios).Add("mount", &Gear::mount); }
};

struct Gearbox {
    std::string name;
    std::vector<Gear> gears;
    static void Describe(FieldTable<Gearbox>& f) { f.Add("name", &Gearbox::name).Add("gears", &Gearbox::gears); }
};

// One field of every kind a component can declare.
class EveryKind : public Component {
    RL_COMPONENT(EveryKind)
public:
    bool flag = false;
    int count = 0;
    float ratio = 0;
    std::string title;
    Surface surface = Surface::Asphalt;
    Vector2 size{};
    Vector3 offset{};
    Quaternion turn{};
    Color tint{};
    Curve response;
    AssetPath sound;
    Ref<SceneObject> target;
    Ref<Recorder> recorder;
    Ref<SceneObject> missing;
    std::vector<int> laps;
    // std::vector<bool> packs its elements, so they cannot be bound to a bool& as the elements of
    // the other lists can to their type.
    std::vector<bool> switches;
    std::vector<Ref<SceneObject>> waypoints;
    Gearbox gearbox;

    static void Describe(FieldTable<EveryKind>& f) {
        f.Add("flag", &EveryKind::flag)
            .Add("count", &EveryKind::count)
            .Add("ratio", &EveryKind::ratio)
            .Add("title", &EveryKind::title)
            .Add("surface", &EveryKind::surface)
            .Add("size", &EveryKind::size)
            .Add("offset", &EveryKind::offset)
            .Add("turn", &EveryKind::turn)
            .Add("tint", &EveryKind::tint)
            .Add("response", &EveryKind::response)
            .Add("sound", &EveryKind::sound)
            .Add("target", &EveryKind::target)
            .Add("recorder", &EveryKind::recorder)
            .Add("missing", &EveryKind::missing)
            .Add("laps", &EveryKind::laps)
            .Add("switches", &EveryKind::switches)
            .Add("waypoints", &EveryKind::waypoints)
            .Add("gearbox", &EveryKind::gearbox);
    }
};

// Runs before each SceneManagerTest, so the same two names are added to the one registry
// repeatedly within a process.
inline void RegisterSceneFixtures() {
    ComponentRegistry::Instance().Add<Recorder>("Recorder");
    ComponentRegistry::Instance().Add<EveryKind>("EveryKind");
}

}  // namespace rl::test
