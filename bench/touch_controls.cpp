// What the phone controls cost a frame: the race HUD as shipped with the player's control on the
// touch path (two fingers held: steering and throttle) or the tilt path, against the same HUD with
// the keyboard path (no touch panel shown); and the control's own reading of the buttons and tilt.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/EngineComponents.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Screen.h"
#include "engine/scene/Resources.h"
#include "engine/ui/RectTransform.h"
#include "game/GameComponents.h"
#include "game/input/InputManager.h"
#include "game/input/PlayerControl.h"
#include "game/vehicle/controlHub.h"

namespace {

struct ControlsScene {
    rl::World world;
    rl::Input* input = nullptr;
    Pelotan::PlayerControl* control = nullptr;

    ControlsScene(Pelotan::InputTypes type, const char* layout, bool fingers = true) {
        rl::RegisterEngineComponents();
        Pelotan::RegisterGameComponents();
        rl::Prefs::Instance().SetString("MobileControlType", layout);
        rl::Screen::SetSize(1280, 720);
        world.MakeCurrent();
        input = world.AddService(std::make_unique<rl::Input>());
        input->LoadConfigFile((rl::Resources::AssetsRoot() / "Input" / "InputConfig.json").string());
        input->SetScreenSize(1280, 720);
        input->OverrideAcceleration({0.2f, -0.9f, -0.3f});
        world.CreateObject("InputManager")->AddComponent<Pelotan::InputManager>()->autoDetectInputDevice = false;
        if (rl::SceneObject* hud = rl::Resources::LoadTemplate("HUD/RaceHUD")) world.Instantiate(*hud);
        rl::SceneObject* bike = world.CreateObject("Bike");
        bike->AddComponent<Pelotan::controlHub>();
        control = bike->AddComponent<Pelotan::PlayerControl>();
        control->inputType = type;
        Frame();
        // One thumb on the left steer button (touch layout) or the brake (tilt), one on the throttle.
        int finger = 0;
        for (const char* name : {"SteerLeft", "Brake", "Accelerate"})
            if (rl::SceneObject* b = fingers ? world.FindByName(name) : nullptr) {
                input->TouchDown(finger++, b->GetComponent<rl::RectTransform>()->ScreenRect().Center());
                if (finger == 2) break;
            }
        Frame();
    }
    void Frame() {
        input->BeginFrame(1 / 60.0f);
        world.Frame(1.0 / 60);
    }
};

void BM_HudFrameKeyboard(benchmark::State& state) {
    ControlsScene s(Pelotan::InputTypes::Desktop, "Touch");
    for (auto _ : state) s.Frame();
}
BENCHMARK(BM_HudFrameKeyboard);

// Two fingers on the screen where the buttons would be, with the keyboard path (no panel shown):
// what the event system's hit tests cost on their own.
void BM_HudFrameKeyboardTwoFingers(benchmark::State& state) {
    ControlsScene s(Pelotan::InputTypes::Desktop, "Touch");
    s.input->TouchDown(0, {331, 95});
    s.input->TouchDown(1, {1019, 110});
    s.Frame();
    for (auto _ : state) s.Frame();
}
BENCHMARK(BM_HudFrameKeyboardTwoFingers);

void BM_HudFrameTouchNoFingers(benchmark::State& state) {
    ControlsScene s(Pelotan::InputTypes::Mobile, "Touch", false);
    for (auto _ : state) s.Frame();
}
BENCHMARK(BM_HudFrameTouchNoFingers);

void BM_HudFrameTouchTwoFingers(benchmark::State& state) {
    ControlsScene s(Pelotan::InputTypes::Mobile, "Touch");
    for (auto _ : state) s.Frame();
}
BENCHMARK(BM_HudFrameTouchTwoFingers);

void BM_HudFrameTiltTwoFingers(benchmark::State& state) {
    ControlsScene s(Pelotan::InputTypes::Mobile, "Tilt");
    for (auto _ : state) s.Frame();
}
BENCHMARK(BM_HudFrameTiltTwoFingers);

void BM_MobileControlRead(benchmark::State& state) {
    ControlsScene s(Pelotan::InputTypes::Mobile, "Touch");
    for (auto _ : state) s.control->MobileControl();
}
BENCHMARK(BM_MobileControlRead);

}  // namespace

BENCHMARK_MAIN();
