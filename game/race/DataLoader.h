#pragma once
#include <string>

#include "engine/core/Component.h"

namespace Pelotan {

// Reads the player's menu choices from the stored preferences into the scene's race controller.
class DataLoader : public rl::Component {
    RL_COMPONENT(DataLoader)
public:
    std::string ResourceFolder = "PlayerVehicles/";

    static void Describe(rl::FieldTable<DataLoader>& f) { f.Add("ResourceFolder", &DataLoader::ResourceFolder); }

    void LoadRacePreferences();

private:
    // The bike template named by a stored value, which must stay inside ResourceFolder.
    rl::SceneObject* LoadPlayerVehicle(const std::string& storedName) const;
};

}  // namespace Pelotan
