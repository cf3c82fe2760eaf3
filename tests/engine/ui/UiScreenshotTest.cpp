// The UI drawn by the real GL renderer under Xvfb: a child process started through xvfb-run draws
// the sample screen (every widget, the dropdown open, a bar filled to 0.5) and writes a PNG with the
// places to look at; this process checks the pixels. Skipped when xvfb-run or GL 3.3 is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/EngineComponents.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiRenderer.h"
#include "tests/support/UiSampleScreen.h"
#include "tests/support/FixedWindow.h"
#include "tests/support/XvfbChild.h"

namespace rl {
namespace {

constexpr const char* kChildEnv = "RL_UI_SCREENSHOT";
constexpr int kWidth = 1280, kHeight = 720;

// Image coordinates (top row first) of a screen point (bottom row first).
nlohmann::json Probe(Vector2 p) { return {int(p.x), kHeight - 1 - int(p.y)}; }

TEST(UiScreenshotChild, DrawSampleScreen) {
    const char* out = std::getenv(kChildEnv);
    if (!out) GTEST_SKIP() << "drawn only inside UiScreenshot.SampleScreen";
    std::string png = out;
    RegisterEngineComponents();
    auto window = test::OpenFixedWindow(kWidth, kHeight);
    if (!window) {
        std::ofstream(png + ".nogl") << "no window or GL 3.3 context";
        GTEST_SKIP() << "no window or GL 3.3 context";
    }
    World world;
    auto* gl = new GlRenderer();
    world.AddService<Renderer>(std::unique_ptr<Renderer>(gl));
    ASSERT_TRUE(gl->Ready());
    Input* input = world.AddService(std::make_unique<Input>());
    input->SetScreenSize(kWidth, kHeight);
    UiRenderer& ui = UiRenderer::AttachTo(world, *gl);

    SceneObject* camObj = world.CreateObject("View Camera");
    auto* cam = camObj->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = {0.16f, 0.22f, 0.30f, 1};
    test::UiSampleScreen s = test::BuildUiSampleScreen(world);
    // Hover the apply button and open the dropdown, as a player would.
    Vector2 apply = s.button->GetComponent<RectTransform>()->ScreenRect().Center();
    for (int i = 0; i < 3; ++i) {
        input->BeginFrame(1.0f / 60);
        input->SetMousePosition(apply);
        world.Frame(1.0 / 60);
    }
    s.dropdown->Show();
    world.Frame(1.0 / 60);
    gl->RenderFrame(world);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(gl->ReadPixels(rgba, w, h));
    ASSERT_TRUE(ImageFile::WritePng(png, rgba, w, h));

    Rect bar = s.barTrack->GetComponent<RectTransform>()->ScreenRect();
    Rect panel = s.panel->GetComponent<RectTransform>()->ScreenRect();
    nlohmann::json probes = {
        {"barFilled", Probe({bar.x + bar.width * 0.25f, bar.Center().y})},
        {"barEdgeIn", Probe({bar.x + bar.width * 0.5f - 3, bar.Center().y})},
        {"barEdgeOut", Probe({bar.x + bar.width * 0.5f + 3, bar.Center().y})},
        {"barEmpty", Probe({bar.x + bar.width * 0.75f, bar.Center().y})},
        {"background", Probe({20, 300})},
        {"panel", Probe({panel.x + 12, panel.y + panel.height * 0.5f})},
        {"title", {int(panel.x), kHeight - 1 - int(panel.YMax()), int(panel.XMax()), kHeight - 1 - int(panel.YMax() - 80)}},
        {"drawCalls", ui.LastDrawCalls()},
    };
    std::ofstream(png + ".json") << probes.dump();
    world.RemoveService<Renderer>();
    world.DestroyAllButKept();
}

using test::Pixel;
constexpr auto At = test::PixelAt;

TEST(UiScreenshot, SampleScreen) {
    if (!test::OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (apt-get install xvfb); the UI screenshot test needs it";
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("rl_ui_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string png = (dir / "ui.png").string();
    int status = test::RunUnderXvfb(kChildEnv, png, "UiScreenshotChild.DrawSampleScreen");
    if (std::filesystem::exists(png + ".nogl")) GTEST_SKIP() << "Xvfb gave no GL 3.3 context (is Mesa's libgl1-mesa-dri installed?)";
    ASSERT_TRUE(std::filesystem::exists(png)) << "the drawing process wrote no screenshot (exit status " << status << ")";
    int w = 0, h = 0;
    std::vector<uint8_t> img = ImageFile::Read(png, w, h);
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
    nlohmann::json p = nlohmann::json::parse(std::ifstream(png + ".json"));

    // A fill amount of 0.5 draws the left half of the bar green and leaves the right half dark.
    Pixel filled = At(img, w, p["barFilled"]), empty = At(img, w, p["barEmpty"]);
    Pixel edgeIn = At(img, w, p["barEdgeIn"]), edgeOut = At(img, w, p["barEdgeOut"]);
    EXPECT_GT(filled.g, 180) << filled.r << "," << filled.g << "," << filled.b;
    EXPECT_GT(filled.g, filled.r + 100);
    EXPECT_GT(edgeIn.g, 180);
    EXPECT_LT(edgeOut.g, 80) << "the fill ends at the middle";
    EXPECT_LT(empty.g, 80) << empty.r << "," << empty.g << "," << empty.b;

    // The translucent panel darkens the clear colour behind it.
    Pixel bg = At(img, w, p["background"]), panel = At(img, w, p["panel"]);
    EXPECT_GT(bg.b, 40) << "the camera clear colour";
    EXPECT_LT(panel.b, bg.b - 30);
    EXPECT_GT(panel.b, 5) << "the panel is not opaque";

    // Light title glyphs over the dark panel.
    int x0 = p["title"][0], y0 = p["title"][1], x1 = p["title"][2], y1 = p["title"][3];
    int light = 0;
    for (int y = std::max(0, y0); y <= std::min(h - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(w - 1, x1); ++x) {
            Pixel px = At(img, w, {x, y});
            if (px.r > 200 && px.g > 200 && px.b > 200) ++light;
        }
    EXPECT_GT(light, 300) << "the title text was drawn";
    EXPECT_GT(p["drawCalls"].get<int>(), 3);
    // RL_UI_KEEP=file.png keeps the screenshot for a look.
    if (const char* keep = std::getenv("RL_UI_KEEP"))
        std::filesystem::copy_file(png, keep, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace rl
