/*
 * Checks how SceneManager replaces the contents of a World, using small JSON scenes written to a
 * temporary assets folder. A test requests a load, steps the world with Frame, where the switch
 * takes place, and then looks at the active scene name, the objects present and the Recorder
 * journal. The cases cover file scenes, scenes built by code, background loads, failed loads and
 * objects kept across a switch. Many of them clear the journal midway, so that the entries they
 * compare belong to one step.
 */
#include <gtest/gtest.h>

#include "engine/scene/SceneManager.h"
#include "tests/engine/scene/SceneFixtures.h"
#include "tests/engine/scene/TempAssets.h"
#include "tests/support/LogCapture.h"

namespace rl::test {
namespace {

// Builds the JSON of one object with two Recorders, labelled "g1" and "g1.2" for label "g1". The
// children text is a comma-separated run of finished objects, and both arguments are pasted in
// unescaped, so a label must not contain quotes or backslashes.
std::string RecorderObject(const std::string& label, const std::string& children = "") {
    return R"({"name": ")" + label + R"(", "components": [{"type": "Recorder", "fields": {"label": ")" + label +
           R"("}}, {"type": "Recorder", "fields": {"label": ")" + label + R"(.2"}}], "children": [)" + children + "]}";
}

class SceneManagerTest : public ::testing::Test {
protected:
    // Garage holds g1 with children g1a and g1b, then g2: four objects and eight Recorders.
    // Clearing the journal comes last because it still holds entries from tests run earlier in the
    // process.
    void SetUp() override {
        RegisterSceneFixtures();
        assets.Write("Scenes/Garage.json", R"({"objects": [)" + RecorderObject("g1", RecorderObject("g1a") + "," + RecorderObject("g1b")) +
                                               "," + RecorderObject("g2") + "]}");
        assets.Write("Scenes/Track.json", R"({"objects": [)" + RecorderObject("t1") + "]}");
        assets.Write("Scenes/Broken.json", R"({"objects": [{"layer": "Nowhere"}]})");
        scenes = &SceneManager::Of(world);
        Recorder::Journal().clear();
    }
    // Declared before the world, and so destroyed after it: the assets folder outlives the objects
    // loaded from it.
    TempAssets assets{"scenes"};
    World world;
    SceneManager* scenes = nullptr;
};

TEST_F(SceneManagerTest, ASceneLoadSwitchesAtTheEndOfTheFrameInHierarchyOrder) {
    // Asking again for the same world gives the same manager, not a second one.
    EXPECT_EQ(&SceneManager::Of(world), scenes);
    world.Frame(0);
    scenes->LoadScene("Garage");
    EXPECT_EQ(world.ObjectCount(), 0u);  // not at once
    world.Frame(0.016);
    EXPECT_EQ(scenes->ActiveSceneName(), "Garage");
    // A component gets create and enable before the next component on its object starts; an
    // object's components come before its children, and the whole g1 subtree comes before g2.
    EXPECT_EQ(Recorder::Journal(),
              (std::vector<std::string>{"create g1", "enable g1", "create g1.2", "enable g1.2", "create g1a", "enable g1a",
                                        "create g1a.2", "enable g1a.2", "create g1b", "enable g1b", "create g1b.2",
                                        "enable g1b.2", "create g2", "enable g2", "create g2.2", "enable g2.2"}));
    Recorder::Journal().clear();
    // First-frame calls arrive in the frame after the switch, one for each of the 4 x 2 Recorders.
    world.Frame(0.016);
    ASSERT_EQ(Recorder::Journal().size(), 8u);
    EXPECT_EQ(Recorder::Journal().front(), "first g1");
}

TEST_F(SceneManagerTest, OnlyObjectsKeptAcrossLoadsSurviveTheSwitch) {
    scenes->LoadScene("Garage");
    world.Frame(0);
    SceneObject* keeper = world.CreateObject("Keeper");
    keeper->AddComponent<Recorder>()->label = "keeper";
    world.KeepAcrossLoads(keeper);
    // Lets the keeper's own start-up calls run before the journal is cleared, so a later "keeper"
    // line could come only from the switch.
    world.Frame(0.016);
    Recorder::Journal().clear();

    scenes->LoadScene("Track");
    EXPECT_NE(world.FindByName("g1"), nullptr);  // still there for the rest of this frame
    world.Frame(0.016);
    EXPECT_EQ(world.FindByName("g1"), nullptr);
    EXPECT_EQ(world.FindByName("Keeper"), keeper);
    EXPECT_NE(world.FindByName("t1"), nullptr);
    // The roots are now Keeper and t1; g1 and g2 are gone.
    EXPECT_EQ(world.Roots().size(), 2u);
    // No line at all for the keeper means it was neither destroyed nor created or enabled again.
    for (const std::string& line : Recorder::Journal()) EXPECT_EQ(line.find("keeper"), std::string::npos) << line;
    // The child goes down with its parent yet reports it once. Whole entries are compared, so
    // "destroyed g1a.2" is not counted.
    EXPECT_EQ(std::count(Recorder::Journal().begin(), Recorder::Journal().end(), "destroyed g1a"), 1);
}

TEST_F(SceneManagerTest, AFailedLoadLeavesTheCurrentScene) {
    scenes->LoadScene("Track");
    world.Frame(0);
    // Three ways to fail: bad content, no file, and a name with a path in it. From the Scenes
    // folder the last one leads back to the existing Track.json, so it has to be refused for its
    // form, not for a missing file.
    for (const char* bad : {"Broken", "Missing", "../Scenes/Track"}) {
        // A new capture for each name, so the message found below belongs to this attempt.
        LogCapture log;
        scenes->LoadScene(bad);
        world.Frame(0.016);
        EXPECT_EQ(scenes->ActiveSceneName(), "Track");
        EXPECT_NE(world.FindByName("t1"), nullptr);
        EXPECT_TRUE(log.ContainsExactly(std::string("Scene \"") + bad + "\" was not loaded; scene \"Track\" stays")) << bad;
    }
}

TEST_F(SceneManagerTest, BuiltScenesBehaveLikeLoadedOnes) {
    // The labels are assigned after AddComponent returns, yet appear in the create entries checked
    // below. That works because the calls are held until the builder is done.
    scenes->RegisterBuiltScene("Code", [](World& w) {
        SceneObject* root = w.CreateObject("root");
        root->AddComponent<Recorder>()->label = "root";
        w.CreateObject("child", &root->transform)->AddComponent<Recorder>()->label = "child";
        // Held: the creation calls wait until the whole scene is built.
        EXPECT_TRUE(Recorder::Journal().empty());
    });
    // Existence covers both registered builders and scene files, and is asked here before anything
    // is loaded.
    EXPECT_TRUE(scenes->SceneExists("Code"));
    EXPECT_TRUE(scenes->SceneExists("Garage"));
    EXPECT_FALSE(scenes->SceneExists("Nope"));
    scenes->LoadScene("Code");
    world.Frame(0);
    EXPECT_EQ(scenes->ActiveSceneName(), "Code");
    EXPECT_EQ(Recorder::Journal(), (std::vector<std::string>{"create root", "enable root", "create child", "enable child"}));
}

TEST_F(SceneManagerTest, ABackgroundLoadReportsRisingProgressAndSwitchesAtItsEnd) {
    // Big enough to be read over several frames.
    std::string objects;
    // An object takes about 178 bytes, mostly the 150-character tag, so the file comes to roughly
    // 700 KB. The comma is left out before the first object.
    for (int i = 0; i < 4000; ++i)
        objects += (i ? "," : "") + std::string(R"({"name": "o)") + std::to_string(i) + R"(", "tag": ")" + std::string(150, 'x') + "\"}";
    assets.Write("Scenes/Big.json", R"({"objects": [)" + objects + "]}");
    scenes->LoadScene("Track");
    world.Frame(0);

    auto progress = scenes->LoadSceneAsync("Big");
    std::vector<float> seen;
    // The cap of 100 frames turns a load that does not finish into a failed assertion instead of
    // an endless loop.
    for (int frame = 0; frame < 100 && !progress->IsDone(); ++frame) {
        // The old scene has to stay in place at the start of each frame until the load is done.
        EXPECT_NE(world.FindByName("t1"), nullptr);
        world.Frame(0.016);
        seen.push_back(progress->Progress());
    }
    ASSERT_TRUE(progress->IsDone());
    EXPECT_TRUE(progress->Succeeded());
    EXPECT_GE(seen.size(), 4u);
    // Strictly rising, with the last but one still below 1: full progress is reported only in the
    // frame that completes the switch.
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
    EXPECT_LT(seen[seen.size() - 2], 1.f);
    EXPECT_EQ(seen.back(), 1.f);
    EXPECT_EQ(scenes->ActiveSceneName(), "Big");
    EXPECT_EQ(world.FindByName("t1"), nullptr);
    EXPECT_EQ(world.ObjectCount(), 4000u);
}

TEST_F(SceneManagerTest, ABackgroundLoadOfAMissingSceneEndsUnsuccessfully) {
    LogCapture log;
    auto progress = scenes->LoadSceneAsync("Missing");
    world.Frame(0);
    // A failed load also ends at progress 1, so a caller has to ask Succeeded to tell the two
    // outcomes apart.
    EXPECT_TRUE(progress->IsDone());
    EXPECT_FALSE(progress->Succeeded());
    EXPECT_EQ(progress->Progress(), 1.f);
}

TEST_F(SceneManagerTest, QuitIsRequestedNotForced) {
    EXPECT_FALSE(scenes->QuitRequested());
    scenes->Quit();
    EXPECT_TRUE(scenes->QuitRequested());
}

}  // namespace
}  // namespace rl::test
