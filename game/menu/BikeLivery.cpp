/*
 * Each frame the tagged player object is compared with the last one handled, and a new one is
 * dressed once. Dressing matches the object's name to a garage entry, reads that entry's stored
 * list positions and recolours the matching materials through BikeLook.
 */
#include "game/menu/BikeLivery.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "game/menu/BikeLook.h"

namespace Pelotan {

void LiveryBike::Describe(rl::FieldTable<LiveryBike>& f) {
    f.Add("templateName", &LiveryBike::templateName)
        .Add("displayName", &LiveryBike::displayName)
        .Add("paintMaterial", &LiveryBike::paintMaterial)
        .Add("rimMaterial", &LiveryBike::rimMaterial);
}

void BikeLivery::Describe(rl::FieldTable<BikeLivery>& f) {
    f.Add("bikes", &BikeLivery::bikes).Add("paints", &BikeLivery::paints).Add("rims", &BikeLivery::rims);
}

void BikeLivery::OnUpdate() {
    // The player's bike is spawned by the race's first frame and again after a restart: dress each once.
    rl::SceneObject* player = player_.Get(GetWorld());
    if (!player || player == dressed_.Get()) return;
    // Remembered before dressing and whatever the result, so a bike the garage does not sell is
    // not looked up again every frame.
    dressed_.Reset(player);
    Dress(*player);
}

bool BikeLivery::Dress(rl::SceneObject& bike) const {
    std::string name = bike.Name();
    // The suffix is 7 characters long; without it the name can equal a template name.
    if (name.ends_with("(Clone)")) name.resize(name.size() - 7);
    for (const LiveryBike& b : bikes) {
        if (b.templateName != name) continue;
        rl::Prefs& prefs = rl::Prefs::Instance();
        auto apply = [&](const std::string& key, const std::vector<rl::Color>& list, const std::string& material) {
            // A bike never painted in the garage has no key and keeps its model's colours.
            if (!prefs.HasKey(key)) return;
            int position = prefs.GetInt(key, -1);
            // The sign is tested before the cast, since a negative position would become a huge
            // size_t.
            if (position < 0 || size_t(position) >= list.size()) {
                rl::Log::Warning(rl::Str("Stored \"", key, "\" ", position, " is not in the garage's list; the bike keeps its look"));
                return;
            }
            BikeLook::SetColor(bike, material, list[size_t(position)]);
        };
        apply("CurrentBodyColor" + b.displayName, paints, b.paintMaterial);
        apply("CurrentRim" + b.displayName, rims, b.rimMaterial);
        return true;
    }
    // No entry had this template name, so nothing was changed.
    return false;
}

}  // namespace Pelotan
