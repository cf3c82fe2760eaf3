/*
 * Checks how assets are found by name, loaded as templates or text, and refused when the name or
 * its target is not acceptable. Each test gets a temporary assets folder filled in SetUp, and the
 * loaders read from there. LoadTemplate and LoadText add the Resources folder and the file ending
 * themselves, while ResolveAsset takes the whole path below the assets folder. Failures show up as
 * an empty result plus a log line.
 */
#include <gtest/gtest.h>

#include "engine/scene/Resources.h"
#include "tests/engine/scene/SceneFixtures.h"
#include "tests/engine/scene/TempAssets.h"
#include "tests/support/LogCapture.h"

namespace rl::test {
namespace {

// The seat refers to its own id, which lets a test see whether a copy's references point into the
// copy or back at the template.
const char* kBike = R"({"root": {"name": "Light", "components": [{"type": "Recorder", "fields": {"label": "light"}}],
  "children": [{"id": 2, "name": "Seat", "components": [{"type": "EveryKind", "fields": {"target": {"ref": 2}}}]}]}})";

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterSceneFixtures();
        // The journal is shared by all recorders and outlives a test, so entries of an earlier
        // test must go first.
        Recorder::Journal().clear();
        assets.Write("Resources/PlayerVehicles/Light.json", kBike);
        assets.Write("Resources/RacerNames.txt", "Ada\nBo\n");
    }
    TempAssets assets{"resources"};
};

TEST_F(ResourcesTest, TemplatesAreLoadedOnceIntoADormantWorldAndCopiedAlive) {
    SceneObject* light = Resources::LoadTemplate("PlayerVehicles/Light");
    ASSERT_TRUE(light);
    EXPECT_TRUE(light->GetWorld().Dormant());
    // The same pointer comes back, so callers share one template and must copy it rather than
    // change it.
    EXPECT_EQ(Resources::LoadTemplate("PlayerVehicles/Light"), light);
    EXPECT_TRUE(Recorder::Journal().empty());  // nothing ever runs in the template world

    World live;
    SceneObject* copy = live.Instantiate(*light);
    EXPECT_EQ(copy->Name(), "Light(Clone)");
    EXPECT_EQ(Recorder::Journal(), (std::vector<std::string>{"create light", "enable light"}));
    SceneObject* seat = &copy->transform.Child(0)->Object();
    // The reference was remapped while copying: it names the copied seat, not the one in the
    // template world.
    EXPECT_EQ(seat->GetComponent<EveryKind>()->target.Get(), seat);
}

TEST_F(ResourcesTest, MissingOrBrokenNamesGiveNothingAndALogLine) {
    LogCapture log;
    EXPECT_EQ(Resources::LoadTemplate("PlayerVehicles/Heavy"), nullptr);
    EXPECT_TRUE(log.Contains("Asset not found: \"Resources/PlayerVehicles/Heavy.json\""));
    EXPECT_FALSE(Resources::LoadText("Nope").has_value());

    assets.Write("Resources/PlayerVehicles/Broken.json", R"({"root": {"components": [{"type": "Jet"}]}})");
    EXPECT_EQ(Resources::LoadTemplate("PlayerVehicles/Broken"), nullptr);
    EXPECT_TRUE(log.Contains("root.components[0].type: unknown component type \"Jet\""));
    // A failure is not remembered: once the file is mended it loads.
    assets.Write("Resources/PlayerVehicles/Broken.json", kBike);
    EXPECT_NE(Resources::LoadTemplate("PlayerVehicles/Broken"), nullptr);

    EXPECT_EQ(Resources::LoadText("RacerNames"), std::optional<std::string>("Ada\nBo\n"));
}

struct RefusedName {
    const char* name;
    const char* why;
};

class RefusedNames : public ResourcesTest, public ::testing::WithParamInterface<RefusedName> {};

TEST_P(RefusedNames, AreNotFoundAndLogged) {
    // This file exists so that names such as ./Resources/secret.txt would reach something real;
    // they fail for their form and not because nothing is there.
    assets.Write("Resources/secret.txt", "inside");
    LogCapture log;
    EXPECT_FALSE(Resources::ResolveAsset(GetParam().name).has_value());
    EXPECT_TRUE(log.ContainsExactly(std::string("Refused asset name \"") + GetParam().name + "\": " + GetParam().why));
    EXPECT_FALSE(Resources::LoadText(GetParam().name).has_value());
    EXPECT_EQ(Resources::LoadTemplate(GetParam().name), nullptr);
}

// Some names break more than one rule, and the expected reason fixes which is reported. The
// newline is also outside the permitted letters but must be called a control character, and
// /etc/passwd must be called absolute rather than having an empty first part.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedNames,
    ::testing::Values(RefusedName{"../outside", "\".\" and \"..\" are not allowed"},
                      RefusedName{"Resources/../../etc/passwd", "\".\" and \"..\" are not allowed"},
                      RefusedName{"./Resources/secret.txt", "\".\" and \"..\" are not allowed"},
                      RefusedName{"/etc/passwd", "absolute paths are not allowed"},
                      RefusedName{"Resources\\secret.txt", "backslashes are not allowed"},
                      RefusedName{"Resources//secret.txt", "empty path parts are not allowed"},
                      RefusedName{"Resources/secret.txt\n", "control characters are not allowed"},
                      RefusedName{"Resources/$HOME", "only letters, digits, spaces and _ - . ( ) + / are allowed"},
                      RefusedName{"Resources/s\xc3\xa9", "only letters, digits, spaces and _ - . ( ) + / are allowed"},
                      RefusedName{"Resources/ secret.txt", "path parts may not start or end with a space"},
                      RefusedName{"", "the name is empty"}));

TEST_F(ResourcesTest, ALinkInsideTheFolderMayNotLeadOutOfIt) {
    // The process id keeps test runs at the same time from sharing the file, which lies beside the
    // assets folder and not in it.
    auto outside = assets.Root().parent_path() / ("rl_outside_" + std::to_string(getpid()) + ".txt");
    std::ofstream(outside) << "secret";
    std::filesystem::create_directories(assets.Root() / "Resources");
    // The link's name obeys every naming rule, so only following it to its target can show that it
    // leads outside.
    std::filesystem::create_symlink(outside, assets.Root() / "Resources" / "Leak.txt");
    LogCapture log;
    EXPECT_FALSE(Resources::LoadText("Leak").has_value());
    EXPECT_TRUE(log.ContainsExactly("Refused asset name \"Resources/Leak.txt\": it leads outside the assets folder"));
    // The file is outside the temporary assets folder, so the test removes it itself.
    std::filesystem::remove(outside);
}

}  // namespace
}  // namespace rl::test
