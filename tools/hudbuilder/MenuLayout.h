#pragma once
#include <filesystem>

#include "engine/core/World.h"

namespace Pelotan {

class BindingsPage;

// The menu scene: the garage with the bikes on a turntable under an orbiting camera, and the menu's
// screens (main, bikes, tracks with race options, customisation, settings, controls, loading, terms
// and privacy pages, the prompt) wired to MenuManager. The bikes, tracks, prices, paints and rims
// come from Menu/Catalogue.json, the bikes' looks from their race templates, the tracks' pictures
// and lengths from the built tracks.
class MenuLayout {
public:
    // False (logged) when the catalogue or a bike or track it names is missing.
    static bool Build(rl::World& world, const std::filesystem::path& assets);
    // The menu's controls page: every key and pad button the race reads, each a slot to rebind.
    static BindingsPage* AddBindingsPage(rl::SceneObject& parent);
    // Two columns listing what every key and pad button does in a race (the pause panel), on a card
    // at least 1000 wide, from `top` below its upper edge.
    static void AddControls(rl::SceneObject& card, float top);
    // Adds to the race HUD what dresses the player's bike in the paint and rim bought in the garage.
    static bool AddLivery(rl::SceneObject& hudRoot, const std::filesystem::path& assets);
};

}  // namespace Pelotan
