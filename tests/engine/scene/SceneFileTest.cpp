/*
 * Loads scenes and templates from JSON into a world, saves them again and checks values,
 * references, call order and error messages. Most tests pass text straight to SceneFile and then
 * inspect the world, the returned roots and errors, and the journal that Recorder components write
 * to. Loading is all or nothing: when any error is found, no object of that text stays and none of
 * its components is called. The component types must be registered and the shared journal cleared
 * before each load, which the fixture does. The last test covers the layer name table that scenes
 * use.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/EngineComponents.h"
#include "engine/render/Camera.h"
#include "engine/scene/LayerNames.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneFile.h"
#include "tests/engine/scene/SceneFixtures.h"
#include "tests/support/LogCapture.h"

namespace rl::test {
namespace {

// Two roots; the first component refers forward to an object of the second root and to a
// component, through lists and a nested record.
const char* kScene = R"({
  "settings": {"fixedDeltaTime": 0.01},
  "objects": [
    {"id": 1, "name": "Bike", "tag": "Player", "layer": "Water", "position": [1, 2, 3], "rotation": [0, 90, 0],
     "scale": [2, 2, 2],
     "components": [
       {"type": "EveryKind", "id": 10, "fields": {
          "flag": true, "count": -7, "ratio": 0.1, "title": "Zoë \"quoted\"", "surface": "Gravel",
          "size": [1.5, 2.5], "offset": [0.25, -1, 3e-7], "turn": [0.5, 0.5, 0.5, 0.5], "tint": "#ff800040",
          "response": [[0, 0], [1, 2, 0.5, -0.5]], "sound": "Sounds/skid.wav",
          "target": {"ref": 3}, "recorder": {"ref": 11}, "missing": null,
          "laps": [3, 1, 2], "switches": [true, false, true], "waypoints": [{"ref": 2}, null, {"ref": 3}],
          "gearbox": {"name": "six", "gears": [{"teeth": 12, "ratios": [2.5, 1], "mount": {"ref": 2}},
                                              {"teeth": 30, "ratios": [], "mount": null}]}}},
       {"type": "Recorder", "id": 11, "enabled": false, "fields": {"label": "bike"}}],
     "children": [{"id": 2, "name": "Wheel", "active": false, "layer": 4,
                   "components": [{"type": "Recorder", "fields": {"label": "wheel"}}]}]},
    {"id": 3, "name": "Finish", "components": [{"type": "Recorder", "fields": {"label": "finish"}}]}
  ]})";

class SceneFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Makes the type names Recorder and EveryKind known to the loader; without it the scenes
        // that use them would fail as unknown component types. It runs before each test, so it has
        // to bear being called repeatedly.
        RegisterSceneFixtures();
        Recorder::Journal().clear();
    }
};

// Returns the first object with this name, or null when there is none. Inactive objects must be in
// the list too, since the tests look up the inactive wheel this way.
SceneObject* Named(World& w, const std::string& name) {
    for (SceneObject* o : w.AllObjects())
        if (o->Name() == name) return o;
    return nullptr;
}

// Compares a world with the values in kScene. Objects are looked up in the world passed in, so a
// reference still pointing into another world fails. The ASSERT lines leave only this helper, and
// the calling test goes on.
void ExpectLoadedValues(World& w) {
    SceneObject* bike = Named(w, "Bike");
    SceneObject* wheel = Named(w, "Wheel");
    SceneObject* finish = Named(w, "Finish");
    ASSERT_TRUE(bike && wheel && finish);
    EXPECT_EQ(bike->Tag(), "Player");
    // The bike gives its layer by name and the wheel by number; both must end up as index 4.
    EXPECT_EQ(bike->Layer(), 4);
    EXPECT_EQ(wheel->Layer(), 4);
    EXPECT_FALSE(wheel->ActiveSelf());
    EXPECT_EQ(&wheel->transform.Parent()->Object(), bike);
    EXPECT_EQ(bike->transform.LocalPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(bike->transform.LocalScale(), Vector3(2, 2, 2));
    // A turn of 90 degrees about Y takes forward from (0, 0, 1) to (1, 0, 0). Rounding in the
    // rotation calls for a tolerance here, while the plain values above are compared exactly.
    EXPECT_NEAR((bike->transform.Forward() - Vector3(1, 0, 0)).Magnitude(), 0, 1e-6);

    auto* k = bike->GetComponent<EveryKind>();
    auto* rec = bike->GetComponent<Recorder>();
    ASSERT_TRUE(k && rec);
    EXPECT_FALSE(rec->Enabled());
    EXPECT_TRUE(k->flag);
    EXPECT_EQ(k->count, -7);
    EXPECT_EQ(k->ratio, 0.1f);
    EXPECT_EQ(k->title, "Zoë \"quoted\"");
    EXPECT_EQ(k->surface, Surface::Gravel);
    EXPECT_EQ(k->size, Vector2(1.5f, 2.5f));
    EXPECT_EQ(k->offset, Vector3(0.25f, -1, 3e-7f));
    EXPECT_EQ(k->turn, (Quaternion{0.5f, 0.5f, 0.5f, 0.5f}));
    // The text #ff800040 holds red, green, blue and alpha as pairs of hexadecimal digits: ff is
    // 255 and gives 1, 80 is 128, 00 is 0 and 40 is 64, each divided by 255.
    EXPECT_EQ(k->tint, (Color{1, 128 / 255.f, 0, 64 / 255.f}));
    // The first key is written with two numbers only, so its last two values read as 0.
    EXPECT_EQ(k->response.keys, (std::vector<Curve::Key>{{0, 0, 0, 0}, {1, 2, 0.5f, -0.5f}}));
    EXPECT_EQ(k->sound.path, "Sounds/skid.wav");
    // Object 3 comes later in the text than this field, so the reference can be resolved only once
    // all objects have been read.
    EXPECT_EQ(k->target.Get(), finish);
    // Components have ids in the same number space as objects: 11 is the Recorder that follows on
    // the same bike.
    EXPECT_EQ(k->recorder.Get(), rec);
    EXPECT_EQ(k->missing.Get(), nullptr);
    EXPECT_EQ(k->laps, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(k->switches, (std::vector<bool>{true, false, true}));
    ASSERT_EQ(k->waypoints.size(), 3u);
    EXPECT_EQ(k->waypoints[0].Get(), wheel);
    // A null inside a list keeps its place, so the entries after it do not move up.
    EXPECT_EQ(k->waypoints[1].Get(), nullptr);
    EXPECT_EQ(k->waypoints[2].Get(), finish);
    EXPECT_EQ(k->gearbox.name, "six");
    ASSERT_EQ(k->gearbox.gears.size(), 2u);
    EXPECT_EQ(k->gearbox.gears[0].teeth, 12);
    EXPECT_EQ(k->gearbox.gears[0].ratios, (std::vector<float>{2.5f, 1}));
    EXPECT_EQ(k->gearbox.gears[0].mount.Get(), wheel);
    EXPECT_EQ(k->gearbox.gears[1].mount.Get(), nullptr);
}

TEST_F(SceneFileTest, LoadSaveLoadKeepsObjectsFieldsAndReferences) {
    World first;
    auto r = SceneFile::LoadSceneText(first, kScene, "scene.json");
    // The message after the check is evaluated only when it fails, so front() is not called on an
    // empty error list.
    ASSERT_TRUE(r.ok()) << r.errors.front();
    ASSERT_EQ(r.roots.size(), 2u);
    EXPECT_EQ(first.time.fixedDelta, 0.01f);
    ExpectLoadedValues(first);

    Json saved = SceneFile::SaveWorld(first);
    World second;
    auto r2 = SceneFile::LoadSceneJson(second, saved, "saved.json");
    ASSERT_TRUE(r2.ok()) << r2.errors.front();
    ExpectLoadedValues(second);  // references now point at the second world's objects
    // Two saves are compared, rather than a save with kScene, because the saver need not repeat
    // the spelling of the source, such as a layer given by name. Equality also requires the ids it
    // writes to be the same for equal worlds.
    EXPECT_EQ(SceneFile::SaveWorld(second), saved);
}

TEST_F(SceneFileTest, TemplateRoundTripsThroughAFile) {
    World w;
    ASSERT_TRUE(SceneFile::LoadSceneText(w, kScene, "scene.json").ok());
    // The bike refers to "Finish", which is outside the bike: that reference is written empty.
    LogCapture log;
    Json bike = SceneFile::SaveTemplate(*Named(w, "Bike"));
    EXPECT_TRUE(log.Contains("a reference points outside the saved objects"));
    auto file = std::filesystem::temp_directory_path() / ("rl_template_" + std::to_string(getpid()) + ".json");
    ASSERT_TRUE(SceneFile::WriteFile(bike, file));

    // The argument makes the world dormant, the kind in which templates are kept.
    World dormant(true);
    auto r = SceneFile::LoadTemplate(dormant, file);
    // Removed before the checks, so a failing ASSERT does not leave the file behind.
    std::filesystem::remove(file);
    ASSERT_TRUE(r.ok()) << r.errors.front();
    ASSERT_EQ(r.roots.size(), 1u);
    auto* k = r.roots[0]->GetComponent<EveryKind>();
    ASSERT_TRUE(k);
    EXPECT_EQ(k->target.Get(), nullptr);
    // The wheel is inside the saved bike, so this reference survives and points at the newly
    // loaded child. The condition avoids following a missing child.
    EXPECT_EQ(k->waypoints[0].Get(), r.roots[0]->transform.Child(0) ? &r.roots[0]->transform.Child(0)->Object() : nullptr);
    EXPECT_EQ(k->recorder.Get(), r.roots[0]->GetComponent<Recorder>());
    // The references that led outside are already empty in the loaded bike, so saving it once more
    // must give the same JSON.
    EXPECT_EQ(SceneFile::SaveTemplate(*r.roots[0]), bike);
}

TEST_F(SceneFileTest, CreationAndEnableCallsRunInHierarchyOrderAfterEverythingIsRead) {
    World w;
    ASSERT_TRUE(SceneFile::LoadSceneText(w, kScene, "scene.json").ok());
    // The bike's recorder is disabled and the wheel inactive: creation without enable, nothing.
    EXPECT_EQ(Recorder::Journal(), (std::vector<std::string>{"create bike", "create finish", "enable finish"}));
    // The first-frame call is not part of loading; it waits until the world runs a frame, even one
    // of zero length.
    w.Frame(0);
    EXPECT_EQ(Recorder::Journal().back(), "first finish");
}

struct Malformed {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits or underscores.
    const char* label;
    const char* text;
    const char* error;  // the whole message after "bad.json: "
};

class MalformedScene : public SceneFileTest, public ::testing::WithParamInterface<Malformed> {};

TEST_P(MalformedScene, IsReportedPreciselyAndLeavesNothingBehind) {
    World w;
    LogCapture log;
    auto r = SceneFile::LoadSceneText(w, GetParam().text, "bad.json");
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.roots.empty());
    // The file name is only a label for messages here, as the text comes from memory.
    EXPECT_EQ(r.errors.front(), std::string("bad.json: ") + GetParam().error);
    EXPECT_TRUE(log.ContainsExactly(r.errors.front()));
    // Holds also for scenes in which only a later object is bad, such as DuplicateId, where the
    // first object is fine by itself.
    EXPECT_EQ(w.ObjectCount(), 0u);
    EXPECT_TRUE(Recorder::Journal().empty());
    // A frame is run to catch calls that a failed load might have left waiting in the world.
    w.Frame(0);
    EXPECT_TRUE(Recorder::Journal().empty());
}

// A valid component that writes to the journal when created, so a test can tell whether a load
// with an error elsewhere still brought it to life.
const char* kGood = R"({"type": "Recorder", "fields": {"label": "ok"}})";

// Each row pairs a faulty scene with the exact message, which starts with the path to the faulty
// value, counting list entries from 0. A repeated id is reported at its second use. The number
// rows are valid JSON that does not fit the field: 99999999999 is above the int limit of
// 2147483647, and 1e39 is above the largest float, about 3.4e38, though a double holds it. The
// position row uses 100001, just past the limit of 100000.
INSTANTIATE_TEST_SUITE_P(
    Table, MalformedScene,
    ::testing::Values(
        Malformed{"NotAnObject", "[1]", "(root): expected a JSON object, found a list of 1"},
        Malformed{"NoObjects", R"({"object": []})", "object: unknown key \"object\", expected \"objects\" or \"settings\""},
        Malformed{"UnknownType", R"({"objects": [{"name": "A", "components": [{"type": "Rocket"}]}]})",
                  "objects[0].components[0].type: unknown component type \"Rocket\""},
        Malformed{"UnknownField", R"({"objects": [{"components": [{"type": "Recorder", "fields": {"lable": "x"}}]}]})",
                  "objects[0].components[0].fields.lable: unknown field \"lable\""},
        Malformed{"WrongKind", R"({"objects": [{}, {"children": [{"components": [{"type": "EveryKind", "fields": {"count": "three"}}]}]}]})",
                  "objects[1].children[0].components[0].fields.count: expected an integer, found a string"},
        Malformed{"WrongVectorSize", R"({"objects": [{"position": [1, 2]}]})",
                  "objects[0].position: expected a vector of 3 numbers, found a list of 2"},
        Malformed{"BadEnum", R"({"objects": [{"components": [{"type": "EveryKind", "fields": {"surface": "Ice"}}]}]})",
                  "objects[0].components[0].fields.surface: unknown name \"Ice\", expected one of: Asphalt, Gravel, Grass"},
        Malformed{"DanglingReference", R"({"objects": [{"id": 1, "components": [{"type": "EveryKind", "fields": {"target": {"ref": 9}}}]}]})",
                  "objects[0].components[0].fields.target: dangling reference: no object or component has id 9 in this file"},
        Malformed{"DanglingInNestedList",
                  R"({"objects": [{"components": [{"type": "EveryKind", "fields": {"gearbox": {"gears": [{}, {"mount": {"ref": 4}}]}}}]}]})",
                  "objects[0].components[0].fields.gearbox.gears[1].mount: dangling reference: no object or component has id 4 in this file"},
        Malformed{"ReferenceOfWrongType", R"({"objects": [{"id": 1, "components": [{"type": "EveryKind", "fields": {"recorder": {"ref": 1}}}]}]})",
                  "objects[0].components[0].fields.recorder: reference points at an object of the wrong type"},
        Malformed{"ReferenceNotAnObject", R"({"objects": [{"components": [{"type": "EveryKind", "fields": {"target": 3}}]}]})",
                  "objects[0].components[0].fields.target: expected a reference {\"ref\": id} or null, found an integer"},
        Malformed{"UnknownLayer", R"({"objects": [{"layer": "Lava"}]})", "objects[0].layer: unknown layer name \"Lava\""},
        Malformed{"LayerOutOfRange", R"({"objects": [{"layer": 32}]})", "objects[0].layer: expected a layer name or an index 0..31, found 32"},
        Malformed{"DuplicateId", R"({"objects": [{"id": 5}, {"id": 5}]})", "objects[1].id: id 5 is used twice in this file"},
        Malformed{"UnknownObjectKey", R"({"objects": [{"nmae": "A"}]})",
                  "objects[0].nmae: unknown key \"nmae\", expected one of: id, name, tag, layer, active, position, rotation, scale, components, children"},
        Malformed{"BadChildren", R"({"objects": [{"children": {"name": "A"}}]})", "objects[0].children: expected a list of objects, found an object"},
        Malformed{"ComponentWithoutType", R"({"objects": [{"components": [{"fields": {}}]}]})",
                  "objects[0].components[0].type: expected a component type name, found nothing"},
        Malformed{"BadSetting", R"({"settings": {"gravity": 1}, "objects": []})",
                  "settings.gravity: unknown setting \"gravity\", expected \"fixedDeltaTime\""},
        Malformed{"IntegerBeyondItsType", R"({"objects": [{"components": [{"type": "EveryKind", "fields": {"count": 99999999999}}]}]})",
                  "objects[0].components[0].fields.count: integer 99999999999 is out of range"},
        Malformed{"FloatBeyondItsType", R"({"objects": [{"components": [{"type": "EveryKind", "fields": {"ratio": 1e39}}]}]})",
                  "objects[0].components[0].fields.ratio: number 1e+39 is out of range"},
        Malformed{"VectorBeyondFloat", R"({"objects": [{"components": [{"type": "EveryKind", "fields": {"offset": [0, -1e300, 0]}}]}]})",
                  "objects[0].components[0].fields.offset: number -1e+300 is out of range at [1]"},
        Malformed{"PhysicsStepOfASecond", R"({"settings": {"fixedDeltaTime": 1}, "objects": []})",
                  "settings.fixedDeltaTime: expected a physics step of more than 0 and less than 1 second"},
        Malformed{"FarOutPosition", R"({"objects": [{"children": [{"position": [0, 0, 100001]}]}]})",
                  "objects[0].children[0].position: value [0,0,100001] is outside -100000 .. 100000; a race cannot run with it"}),
    [](const auto& info) { return std::string(info.param.label); });

// The table above passes nullptr for bad JSON, whose message comes from the parser: check it apart.
TEST_F(SceneFileTest, BadJsonNamesTheBytePosition) {
    World w;
    auto r = SceneFile::LoadSceneText(w, R"({"objects": [ {"name": "A",, }]})", "bad.json");
    ASSERT_EQ(r.errors.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // message begins with the text; the parser's own wording follows. Counting from 1, byte 28 is
    // the second of the two commas.
    EXPECT_EQ(r.errors[0].rfind("bad.json: bad JSON at byte 28: ", 0), 0u) << r.errors[0];
    EXPECT_EQ(w.ObjectCount(), 0u);
}

// Hostile text: each is an error naming the file (and the byte where the parser can tell), never a crash.
TEST_F(SceneFileTest, OverflowingNumbersAndDeepNestingAreErrorsNotCrashes) {
    std::string deepObjects;
    // Every round opens an object and a list, which makes two levels in 14 bytes. The outer text
    // takes 13 bytes and two levels, so 63 rounds reach level 128 at byte 13 + 63 * 14 = 895, and
    // the brace at byte 896 is one level too deep. In the plain list case each byte is a level,
    // hence byte 129.
    for (int i = 0; i < 20000; ++i) deepObjects += R"({"children": [)";
    for (int i = 0; i < 20000; ++i) deepObjects += "]}";
    deepObjects = R"({"objects": [)" + deepObjects + "]}";
    struct Case {
        const char* what;
        std::string text;
        // Only the beginning of the message. The value 1e400 is too large even for a double, so it
        // fails as bad JSON, without the field path that 1e39 gets in the table above.
        const char* expected;
    } cases[] = {
        {"1e400 in a position", R"({"objects": [{"position": [1e400, 0, 0]}]})", "bad.json: bad JSON"},
        {"-1e400 in a field", R"({"objects": [{"components": [{"type": "EveryKind", "fields": {"ratio": -1e400}}]}]})", "bad.json: bad JSON"},
        {"objects nested 20000 deep", deepObjects, "bad.json: bad JSON near byte 896: nested deeper than 128 levels"},
        {"lists nested 100000 deep", std::string(100000, '[') + std::string(100000, ']'), "bad.json: bad JSON near byte 129: nested deeper than 128 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case, so the count of 0 below speaks for this load alone.
        World w;
        LogCapture log;
        auto r = SceneFile::LoadSceneText(w, c.text, "bad.json");
        ASSERT_EQ(r.errors.size(), 1u);
        EXPECT_EQ(r.errors[0].rfind(c.expected, 0), 0u) << r.errors[0];
        EXPECT_EQ(w.ObjectCount(), 0u);
    }
}

TEST_F(SceneFileTest, AFailedLoadKeepsWhatWasAlreadyThereAndReportsEveryProblem) {
    World w;
    ASSERT_TRUE(SceneFile::LoadSceneText(w, R"({"objects": [{"name": "Old", "components": [)" + std::string(kGood) + "]}]}", "ok.json").ok());
    // Drops the entries from loading Old, so whatever is in the journal later came from the
    // failing load.
    Recorder::Journal().clear();
    auto r = SceneFile::LoadSceneText(
        w, R"({"objects": [{"name": "A", "components": [)" + std::string(kGood) + R"(, {"type": "Nope"}]}, {"layer": "Lava"}]})", "bad.json");
    // One error is the unknown component type in the first object, the other the unknown layer in
    // the second: reading goes on after an error to collect the rest.
    EXPECT_EQ(r.errors.size(), 2u);
    ASSERT_EQ(w.ObjectCount(), 1u);
    EXPECT_EQ(w.Roots()[0]->Name(), "Old");
    // The valid component beside the unknown one was not created either, or it would have written
    // an entry.
    EXPECT_TRUE(Recorder::Journal().empty());
}

TEST_F(SceneFileTest, LayerNamesLoadFromTheProjectFile) {
    auto file = std::filesystem::temp_directory_path() / ("rl_layers_" + std::to_string(getpid()) + ".json");
    {
        // The inner block closes the stream, so the text is fully written before Load reads the
        // file.
        std::ofstream out(file);
        out << R"({"layers": {"Default": 0, "Ground": 8, "IgnoreCollision": 9}, "collisions": []})";
    }
    LayerNames names;
    EXPECT_TRUE(names.Load(file));
    std::filesystem::remove(file);
    EXPECT_EQ(names.NameToLayer("Ground"), 8);
    EXPECT_EQ(names.NameToLayer("IgnoreCollision"), 9);
    // This name and UI are not in the file; they are built in and stay when a project adds its
    // own.
    EXPECT_EQ(names.NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(names.NameToLayer("UI"), 5);
    EXPECT_EQ(names.NameToLayer("Lava"), -1);
    EXPECT_EQ(names.LayerToName(9), "IgnoreCollision");
    // An index without a name and one beyond the last layer, as below, both give an empty string
    // rather than an error.
    EXPECT_EQ(names.LayerToName(3), "");
    EXPECT_EQ(names.LayerToName(40), "");
    // Each layer sets the bit of its index: 1 << 0 is 0x001 and 1 << 8 is 0x100, together 0x101.
    EXPECT_EQ(names.Mask({"Default", "Ground"}), 0x101u);
    LogCapture log;
    // A name can belong to one layer only, and Ground is already 8, so giving it to 10 is refused
    // and logged.
    EXPECT_FALSE(names.SetName(10, "Ground"));
    EXPECT_TRUE(log.Contains("Layer name \"Ground\" is already layer 8"));
    // The project's own file reads cleanly.
    LayerNames project;
    // Reads the real project settings below the assets folder, so this part fails if that file is
    // missing or malformed.
    EXPECT_TRUE(project.Load(Resources::AssetsRoot() / "ProjectSettings" / "Layers.json"));
    EXPECT_GE(project.NameToLayer("IgnoreCollision"), 8);
    EXPECT_FALSE(names.Load("/nonexistent/Layers.json"));
    // A failed load does not keep the earlier project names: Ground is gone, while the built-in
    // Water still answers.
    EXPECT_EQ(names.NameToLayer("Ground"), -1);
    EXPECT_EQ(names.NameToLayer("Water"), 4);
}

}  // namespace
}  // namespace rl::test
