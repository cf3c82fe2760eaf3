/*
 * Sets up input in two stages: AddInput creates the service in the world for every run, and
 * ConnectInput later ties it to a window's size, devices and events.
 */
#include "app/InputSetup.h"

#include <memory>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/platform/Window.h"
#include "engine/scene/Resources.h"

namespace redline {

rl::Input& AddInput(rl::World& world, const GameOptions& options) {
    rl::Input* input = world.AddService(std::make_unique<rl::Input>());
    input->LoadConfigFile((rl::Resources::AssetsRoot() / "Input" / "InputConfig.json").string());
    if (!options.inputScript.empty())
        world.AddService(std::make_unique<rl::InputScript>(rl::InputScript::LoadFile(options.inputScript)));
    // The world owns the service, so the reference is good only while it stays there.
    return *input;
}

void ConnectInput(rl::Input& input, rl::Window& window) {
    // The last argument is pixels per window unit: 2560 drawable over 1280 wide gives 2. A zero
    // width falls back to 1 instead of dividing by zero.
    input.SetScreenSize(window.DrawableWidth(), window.DrawableHeight(),
                        window.Width() > 0 ? float(window.DrawableWidth()) / float(window.Width()) : 1.0f);
    std::string mappings;
    if (!input.Config().controllerMappings.empty())
        mappings = (rl::Resources::AssetsRoot() / input.Config().controllerMappings).string();
    input.StartDevices(mappings);
    window.AddEventListener([&input](const SDL_Event& e) { input.HandleEvent(e); });
}

}  // namespace redline
