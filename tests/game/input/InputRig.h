#pragma once
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/scene/Resources.h"
#include "game/vehicle/controlHub.h"

namespace Pelotan::test {

// A full throttle as the hub sees it.
inline constexpr float kFullGas = 1 / kPedalScale;

// The game's input service on a world, with the game's own axis configuration and an optional
// timed script. Frame() feeds the input the way the app's loop does.
struct InputRig {
    rl::World& world;
    rl::Input* input;

    explicit InputRig(rl::World& w, const std::string& script = "") : world(w) {
        input = world.AddService(std::make_unique<rl::Input>());
        input->LoadConfigFile((rl::Resources::AssetsRoot() / "Input" / "InputConfig.json").string());
        if (!script.empty()) world.AddService(std::make_unique<rl::InputScript>(rl::InputScript::Parse(script)));
    }
    // A timed script of these events (the items of its JSON list).
    static std::string Script(const std::string& events) { return R"({"events": [)" + events + "]}"; }
    void Frame(double dt = 1.0 / 60.0) {
        input->BeginFrame(float(dt));
        world.Frame(dt);
    }
    void Frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }
};

}  // namespace Pelotan::test
