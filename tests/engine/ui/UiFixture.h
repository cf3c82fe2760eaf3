#pragma once
// A world with a 1280 x 720 screen, the input service, one canvas (reference 1280 x 720, so canvas
// units are pixels until the screen changes) and an event system, driven frame by frame.
#include <memory>

#include "engine/EngineComponents.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"

namespace rl::test {

struct UiWorld {
    World world;
    Input* input = nullptr;
    SceneObject* canvas = nullptr;

    explicit UiWorld(int width = 1280, int height = 720, const InputConfig& config = {}) {
        RegisterEngineComponents();
        Screen::SetSize(width, height);
        input = world.AddService(std::make_unique<Input>());
        input->SetConfig(config);
        input->SetScreenSize(width, height);
        canvas = UiFactory::CreateCanvas(world, "Canvas");
    }
    ~UiWorld() { Screen::SetSize(1280, 720); }

    void Frame() {
        input->BeginFrame(1.0f / 60);
        world.Frame(1.0 / 60);
    }
    // Starts the next frame with the mouse at p, the left button going down or up, then runs it.
    void Mouse(Vector2 p, int button = 0) {
        input->BeginFrame(1.0f / 60);
        input->SetMousePosition(p);
        if (button > 0) input->PressKey(KeyCode::Mouse0);
        if (button < 0) input->ReleaseKey(KeyCode::Mouse0);
        world.Frame(1.0 / 60);
    }
    void Click(Vector2 p) {
        Mouse(p);
        Mouse(p, +1);
        Mouse(p, -1);
    }
    void Key(KeyCode k) {
        input->BeginFrame(1.0f / 60);
        input->PressKey(k);
        world.Frame(1.0 / 60);
        input->BeginFrame(1.0f / 60);
        input->ReleaseKey(k);
        world.Frame(1.0 / 60);
    }
    // A box placed by its centre in canvas units from the bottom-left corner.
    static void Place(Component& c, Vector2 centre, Vector2 size) {
        c.GetComponent<RectTransform>()->Place({0, 0}, {0.5f, 0.5f}, centre, size);
    }
};

}  // namespace rl::test
