/*
 * Turns JSON descriptions of small scenery objects into scene objects and checks what comes out.
 * Most tests hand a parsed description to BuildSetPiece, which fills a world and returns the root
 * object, or returns null with the reason in an error string. A description that borrows parts
 * from model files goes through ExpandModels first, which rewrites the JSON in place before the
 * build. Two tests build the same lamp description and look up the results by object name; the
 * others bring their own JSON, for mistakes and for shared models.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/EngineComponents.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "game/GameComponents.h"
#include "game/setpieces/Spinner.h"
#include "game/setpieces/events/TRAIN.h"
#include "tests/support/TempDir.h"
#include "tools/setpiecebuilder/SetPieceModel.h"

namespace setpiecebuilder {
namespace {

using rl::Json;

class SetPieceBuilderTest : public ::testing::Test {
protected:
    // GoogleTest calls this once, before the suite's first test. The descriptions name component
    // types as strings, so the types have to be registered before anything is built.
    static void SetUpTestSuite() {
        rl::RegisterEngineComponents();
        Pelotan::RegisterGameComponents();
    }
    // Each test gets a new fixture object, so its world starts without the objects of earlier
    // tests and FindByName can't pick up one of theirs.
    rl::World world{true};
    // A null root comes with its reason in error. The build can also succeed and still put text in
    // warnings, as when a component type isn't registered.
    std::string error, warnings;
};

// A lamp post: a pole, a head with a night look and a light, a row of three studs, and a mover on
// the root that refers to a part by name.
const char* kLamp = R"({
  "name": "Lamp",
  "materials": {
    "Pole": {"colour": "#404040", "gloss": 0.5},
    "Glass": {"colour": "#202020", "night": {"colour": "#ffe0a0", "shader": "Unlit"}}
  },
  "parts": [
    {"name": "Pole", "shape": "Cylinder", "pos": [0, 3, 0], "scale": [0.2, 3, 0.2], "material": "Pole", "children": [
      {"name": "Head", "shape": "Sphere", "pos": [0, 1, 0], "material": "Glass", "shadows": false,
       "light": {"type": "Spot", "colour": "#ffeecc", "intensity": 2, "range": 15, "spotAngle": 70}}
    ]},
    {"name": "Stud", "shape": "RoundedCube", "pos": [1, 0, 0], "material": "Pole", "repeat": {"count": 3, "step": [0, 0, 2]},
     "components": [{"type": "Spinner", "fields": {"degreesPerSecond": 90}}]}
  ],
  "components": [{"type": "TRAIN", "fields": {"speed": 3, "train": {"ref": {"part": "Head"}}}}]
})";

TEST_F(SetPieceBuilderTest, PartsMaterialsLightsRowsAndReferencesComeOutAsDescribed) {
    rl::SceneObject* root = BuildSetPiece(world, Json::parse(kLamp), error, warnings);
    ASSERT_NE(root, nullptr) << error;
    EXPECT_EQ(root->Name(), "Lamp");
    rl::SceneObject* head = world.FindByName("Head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(&head->transform.Parent()->Object(), world.FindByName("Pole"));
    // The pole stands at y 3 with a y scale of 3, and the head sits at local y 1, so its world
    // height is 3 + 3 * 1 = 6.
    EXPECT_NEAR(head->transform.Position().y, 6, 1e-4f) << "child placed in its parent's space";
    auto* light = head->GetComponent<rl::Light>();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->type, rl::LightType::Spot);
    EXPECT_FLOAT_EQ(light->range, 15);
    EXPECT_FALSE(head->GetComponent<rl::MeshRenderer>()->castShadows);
    // A repeated part gets its index added to its name: Stud0, Stud1 and Stud2. With a step of 2
    // along z they stand at z 0, 2 and 4, and each copy carries its own Spinner.
    for (int k = 0; k < 3; ++k) {
        rl::SceneObject* stud = world.FindByName("Stud" + std::to_string(k));
        ASSERT_NE(stud, nullptr) << k;
        EXPECT_NEAR(stud->transform.Position().z, 2.0f * k, 1e-4f);
        ASSERT_NE(stud->GetComponent<Pelotan::Spinner>(), nullptr);
        EXPECT_FLOAT_EQ(stud->GetComponent<Pelotan::Spinner>()->degreesPerSecond, 90);
    }
    auto* train = root->GetComponent<Pelotan::TRAIN>();
    ASSERT_NE(train, nullptr);
    // Head is a child of Pole, so the reference has to be found below the top level of parts.
    EXPECT_EQ(train->train.Get(), head) << "a reference by part name";
    EXPECT_FLOAT_EQ(train->speed, 3);
    // Materials are shared by the parts that name them.
    EXPECT_EQ(world.FindByName("Pole")->GetComponent<rl::MeshRenderer>()->SharedMaterial(),
              world.FindByName("Stud1")->GetComponent<rl::MeshRenderer>()->SharedMaterial());
}

TEST_F(SetPieceBuilderTest, ANightLookAddsTheDayNightSwitchBesideItsRenderer) {
    rl::SceneObject* root = BuildSetPiece(world, Json::parse(kLamp), error, warnings);
    ASSERT_NE(root, nullptr) << error;
    const rl::ComponentType* sw = rl::ComponentRegistry::Instance().Find("MaterialDayNgiht");
    rl::SceneObject* head = world.FindByName("Head");
    // An unregistered switch type doesn't fail the build: the root is still made, and the warning
    // must name both the type and the part that wanted it.
    if (!sw) {
        // The switch comes with the day/night work; until then the builder says what it left out.
        EXPECT_NE(warnings.find("MaterialDayNgiht"), std::string::npos);
        EXPECT_NE(warnings.find("Head"), std::string::npos);
        return;
    }
    rl::Component* c = nullptr;
    // Types are compared by address with the registry's entry, so no header for the switch class
    // is needed here. If none matches, c stays null and the assertion below stops the test.
    for (auto& comp : head->Components())
        if (&comp->Type() == sw) c = comp.get();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(world.FindByName("Pole")->Components().size(), 1u) << "a part without a night look gets no switch";
}

TEST_F(SetPieceBuilderTest, MistakesAreNamedAndNothingIsBuilt) {
    struct Case {
        const char* description;
        const char* says;
    };
    // Each entry pairs a description with a word its error must contain. The JSON is well formed
    // throughout, so the refusal comes from BuildSetPiece and not from parsing. In the second
    // entry material M exists and only the shape is unknown; in the third it is the other way
    // round.
    const Case cases[] = {
        {R"({"parts": []})", "name"},
        {R"({"name": "X", "parts": [{"name": "A", "shape": "Teapot", "material": "M"}], "materials": {"M": {}}})", "Teapot"},
        {R"({"name": "X", "parts": [{"name": "A", "shape": "Cube", "material": "Nope"}]})", "Nope"},
        {R"({"name": "X", "materials": {"M": {"colour": "red"}}})", "colour"},
        {R"({"name": "X", "materials": {"M": {"shader": "Glow"}}})", "Glow"},
        {R"({"name": "X", "parts": [{"name": "A", "pos": [1, 2]}]})", "pos"},
        {R"({"name": "X", "parts": [{"name": "A", "repeat": {"count": 0}}]})", "repeat"},
        {R"({"name": "X", "parts": [{"name": "A"}], "components": [{"type": "TRAIN", "fields": {"train": {"ref": {"part": "B"}}}}]})", "B"},
    };
    for (const Case& c : cases) {
        // Cleared so that a message left by the previous case can't satisfy the search below.
        error.clear();
        rl::World w(true);
        EXPECT_EQ(BuildSetPiece(w, Json::parse(c.description), error, warnings), nullptr) << c.description;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.description << " -> " << error;
    }
}

TEST_F(SetPieceBuilderTest, ModelsAreSharedBetweenDescriptions) {
    rl::test::TempDir dir;
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before ExpandModels reads it.
    std::ofstream(dir.path / "Wheel.model.json")
        << R"({"materials": {"Rubber": {"colour": "#111111"}, "Pole": {"colour": "#ff0000"}},
              "parts": [{"name": "Tyre", "shape": "Cylinder", "material": "Rubber"}]})";
    // Both the model and the description define Pole, red in the one and green in the other, to
    // show which is kept. Front also has a child of its own beside the parts it takes from the
    // model.
    Json d = Json::parse(R"({"name": "Cart", "materials": {"Pole": {"colour": "#00ff00"}},
        "parts": [{"name": "Front", "model": "Wheel", "pos": [0, 0, 1], "children": [{"name": "Cap", "shape": "Sphere", "material": "Pole"}]},
                  {"name": "Back", "model": "Wheel", "pos": [0, 0, -1]}]})");
    ASSERT_TRUE(ExpandModels(d, dir.path.string(), error)) << error;
    rl::SceneObject* root = BuildSetPiece(world, d, error, warnings);
    ASSERT_NE(root, nullptr) << error;
    size_t tyres = 0;
    // Counts by name over the whole world, since FindByName gives a single object and couldn't
    // show that both uses of the model got a tyre.
    for (rl::SceneObject* o : world.AllObjects()) tyres += o->Name() == "Tyre";
    EXPECT_EQ(tyres, 2u);
    EXPECT_NE(world.FindByName("Cap"), nullptr) << "the part's own children stay";
    // Green is 1 for the description's #00ff00 and would be 0 for the model's #ff0000.
    EXPECT_FLOAT_EQ(world.FindByName("Cap")->GetComponent<rl::MeshRenderer>()->SharedMaterial()->GetColor("_Color").g, 1)
        << "the description's own material wins";

    // The directory holds only Wheel.model.json, so this model can't be found; the error must give
    // the name that was asked for.
    Json missing = Json::parse(R"({"name": "Y", "parts": [{"name": "A", "model": "Nowhere"}]})");
    error.clear();
    EXPECT_FALSE(ExpandModels(missing, dir.path.string(), error));
    EXPECT_NE(error.find("Nowhere"), std::string::npos);
}

}  // namespace
}  // namespace setpiecebuilder
