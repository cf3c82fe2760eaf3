// The real renderer under Xvfb: the test scene is drawn in a child process started through
// xvfb-run (so no display is needed here), then regions of its screenshot are checked.
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowLoop.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Screen.h"
#include "tests/support/RenderTestScene.h"
#include "tests/support/FixedWindow.h"
#include "tests/support/XvfbChild.h"

namespace rl {
namespace {

// This variable does two jobs: being set marks the process as the drawing child, and its value is
// the path for the screenshot. The child's other files add an ending to that path.
constexpr const char* kChildEnv = "RL_RENDER_SCREENSHOT";
constexpr int kWidth = 1280, kHeight = 720;

// Image coordinates (top-left origin) of a world point seen by the camera.
nlohmann::json Probe(const Camera& cam, const Vector3& world) {
    Vector3 s = cam.WorldToScreenPoint(world);
    // Screen points count y from the bottom and image rows from the top, so y is flipped: a point
    // at y 0 lands in row 719 of 720.
    return {int(s.x), kHeight - 1 - int(s.y)};
}

using test::Pixel;
constexpr auto At = test::PixelAt;

// Runs only inside xvfb-run, started by RenderScreenshot.TestScene below.
TEST(RenderScreenshotChild, DrawTestScene) {
    // In an ordinary run of all tests the variable is missing, so this test skips instead of
    // trying to open a window.
    const char* out = std::getenv(kChildEnv);
    if (!out) GTEST_SKIP() << "drawn only inside RenderScreenshot.TestScene";
    std::string png = out;
    World world;
    auto window = test::OpenFixedWindow(kWidth, kHeight);
    if (!window) {
        // A skipped test still exits with success, so this marker file is how the parent learns
        // that no GL was available and skips as well.
        std::ofstream(png + ".nogl") << "no window or GL 3.3 context";
        GTEST_SKIP() << "no window or GL 3.3 context";
    }
    auto* gl = new GlRenderer();
    // The world owns the renderer from here on; the raw pointer stays good for use until the
    // service is removed below.
    world.AddService<Renderer>(std::unique_ptr<Renderer>(gl));
    ASSERT_TRUE(gl->Ready());
    test::RenderTestScene scene = test::BuildRenderTestScene(world);

    WindowLoop loop(world, *window, *gl);
    WindowLoopSettings five;
    // Several frames are drawn so that the upload count can be compared with the frame count,
    // which one frame would test poorly.
    five.frames = 5;
    five.screenshot = png;
    ASSERT_EQ(loop.Run(five), 0);

    // Where the checks look, found with the scene's own camera.
    const Camera& cam = *scene.camera;
    Vector3 eye = cam.GetTransform().Position();
    Vector3 toSun = -scene.sun->GetTransform().Forward();
    const Transform& cube = scene.litCube->transform;
    Vector3 sunSide, shadeSide;
    // The dot product of two unit vectors lies between -1 and 1, so these starting values make the
    // first visible side set both.
    float best = -2, worst = 2;
    for (Vector3 n : {Vector3{1, 0, 0}, Vector3{-1, 0, 0}, Vector3{0, 0, 1}, Vector3{0, 0, -1}}) {
        // The cube's sides lie half a unit from its centre in its own space, so this is the middle
        // of the side in world space.
        Vector3 centre = cube.TransformPoint(n * 0.5f);
        Vector3 wn = cube.TransformDirection(n);
        if (Vector3::Dot(wn, eye - centre) <= 0) continue;  // faces away from the camera
        float lit = Vector3::Dot(wn, toSun);
        // Among the visible sides the one turned most to the sun and the one turned least are
        // kept. At least two must be visible, or both probes would hit the same point.
        if (lit > best) best = lit, sunSide = centre;
        if (lit < worst) worst = lit, shadeSide = centre;
    }
    const Transform& back = scene.backCube->transform;
    Bounds text = scene.text->WorldBounds();
    // Only two opposite corners are projected, and either may land further left or higher, so the
    // box below sorts them with min and max. The larger screen y becomes the upper row.
    Vector3 a = cam.WorldToScreenPoint(text.Min()), b = cam.WorldToScreenPoint(text.Max());
    nlohmann::json probes = {
        {"sky", {kWidth / 2, 6}},
        {"sunSide", Probe(cam, sunSide)},
        {"shadeSide", Probe(cam, shadeSide)},
        {"covered", Probe(cam, back.TransformPoint({-0.3f, 0.03f, -0.5f}))},
        {"uncovered", Probe(cam, back.TransformPoint({0.36f, 0, -0.5f}))},
        {"monitor", Probe(cam, scene.monitor->transform.Position())},
        {"spotIn", Probe(cam, {0, 0, 0.5f})},
        {"spotOut", Probe(cam, {0, 0, -2.2f})},
        {"spotBox", Probe(cam, scene.spotBox->transform.TransformPoint({0, 0.5f, 0}))},
        {"shadeBox", Probe(cam, scene.shadeBox->transform.TransformPoint({0, 0.5f, 0}))},
        {"text", {int(std::min(a.x, b.x)), kHeight - 1 - int(std::max(a.y, b.y)), int(std::max(a.x, b.x)),
                  kHeight - 1 - int(std::min(a.y, b.y))}},
        {"drawCalls", gl->Stats().drawCalls},
        {"skidUploads", scene.skid->mesh->UploadCount()},
        {"frames", loop.Frames()},
    };
    // Only the drawing process has the scene, so the positions and counts travel to the parent in
    // a file beside the picture.
    std::ofstream(png + ".json") << probes.dump();
    // Locals are destroyed in reverse order, which would close the window before the world.
    // Removing the renderer first takes it out of the world while its window is still open.
    world.RemoveService<Renderer>();
    world.DestroyAllButKept();
}

// Starts the child under xvfb-run, then judges the picture by comparing spots with each other.
// Margins are used in place of exact colours, so small differences between GL drivers do not
// matter.
TEST(RenderScreenshot, TestScene) {
    if (!test::OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (apt-get install xvfb); the screenshot test needs it";
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("rl_render_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string png = (dir / "scene.png").string();

    int status = test::RunUnderXvfb(kChildEnv, png, "RenderScreenshotChild.DrawTestScene");
    // This check comes before the one for the picture, since without GL there is no picture and
    // the test should skip, not fail.
    if (std::filesystem::exists(png + ".nogl")) GTEST_SKIP() << "Xvfb gave no GL 3.3 context (is Mesa's libgl1-mesa-dri installed?)";
    ASSERT_TRUE(std::filesystem::exists(png)) << "the drawing process wrote no screenshot (exit status " << status << ")";
    int w = 0, h = 0;
    std::vector<uint8_t> img = ImageFile::Read(png, w, h);
    // The probe rows were worked out for this exact size, so a picture of another size would be
    // read in the wrong places.
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
    nlohmann::json p = nlohmann::json::parse(std::ifstream(png + ".json"));

    Pixel sky = At(img, w, p["sky"]);
    EXPECT_GT(sky.b, 150) << "sky " << sky.r << "," << sky.g << "," << sky.b;
    EXPECT_GT(sky.b, sky.r + 40) << "the top of the view should be blue sky";

    Pixel lit = At(img, w, p["sunSide"]), shade = At(img, w, p["shadeSide"]);
    EXPECT_GT(lit.r, lit.g + 40) << "the cube is red";
    EXPECT_GT(lit.Luma(), shade.Luma() + 25) << "sun side " << lit.Luma() << " vs shaded side " << shade.Luma();

    // Blue glass over yellow: bluer and less red than the bare yellow, yet the yellow shows through.
    Pixel covered = At(img, w, p["covered"]), bare = At(img, w, p["uncovered"]);
    EXPECT_GT(covered.b, bare.b + 40) << "covered " << covered.r << "," << covered.g << "," << covered.b;
    EXPECT_LT(covered.r, bare.r - 30);
    // With the two checks together, a bare red of 200 allows a covered red from 51 to 169: the
    // glass must darken it without hiding it.
    EXPECT_GT(covered.r, bare.r / 4) << "an opaque panel would hide the yellow entirely";

    Pixel monitor = At(img, w, p["monitor"]);
    // Ground has more green than blue while the sky has more blue, so this tells which view the
    // monitor shows.
    EXPECT_GT(monitor.g, monitor.b) << "the monitor shows the ground seen from above, not the sky behind it";
    EXPECT_GT(monitor.r + monitor.g + monitor.b, 90) << "the render texture was drawn";

    Pixel in = At(img, w, p["spotIn"]), out = At(img, w, p["spotOut"]);
    EXPECT_GT(in.r, out.r + 25) << "the orange spot light brightens the ground under it";
    Pixel boxIn = At(img, w, p["spotBox"]), boxOut = At(img, w, p["shadeBox"]);
    // The two boxes are a pair under different lamps, so the difference in red comes from the spot
    // light and not from the boxes.
    EXPECT_GT(boxIn.r, boxOut.r + 25) << "and the small box in its pool, lit per vertex: " << boxIn.r << " vs " << boxOut.r;
    EXPECT_GT(boxIn.r, boxIn.b + 20) << "orange, not white";
    EXPECT_GT(boxIn.r, boxIn.g) << "the green lamp does not reach the box in the spot";
    EXPECT_GT(boxOut.g, boxOut.r + 20) << "the twin under the green lamp is green: " << boxOut.r << "," << boxOut.g << "," << boxOut.b;

    int x0 = p["text"][0], y0 = p["text"][1], x1 = p["text"][2], y1 = p["text"][3];
    int orange = 0;
    // The projected box can reach past the picture's edges, so both loops are clamped to pixels
    // that exist.
    for (int y = std::max(0, y0); y <= std::min(h - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(w - 1, x1); ++x) {
            Pixel px = At(img, w, {x, y});
            // Orange means strong red, medium green and little blue. The green limits keep out
            // pure red below and yellow or white above.
            if (px.r > 200 && px.b < 110 && px.g > 70 && px.g < 190) ++orange;
        }
    EXPECT_GT(orange, 150) << "orange 3D text inside its bounds";
    EXPECT_GT(p["drawCalls"].get<int>(), 10);
    // Equal counts mean that repeated edits within a frame are gathered into one upload, and that
    // the second camera reuses it.
    EXPECT_EQ(p["skidUploads"].get<int>(), p["frames"].get<int>())
        << "a mesh edited three times a frame and drawn by two cameras uploads once per frame";
    // RL_RENDER_KEEP=file.png keeps the screenshot for a look.
    if (const char* keep = std::getenv("RL_RENDER_KEEP"))
        std::filesystem::copy_file(png, keep, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace rl
