#pragma once
#include <optional>
#include <string>

#include "engine/core/CachedComponent.h"
#include "engine/core/Field.h"
#include "engine/core/Handle.h"
#include "game/input/InputTypes.h"

namespace Pelotan {
class Statistics;
class PlayerControl;
}
namespace rl {
class World;
}

namespace redline {

// Looks after a race run from the command line: hands the player's bike to the computer driver when
// asked (--autopilot), tells when the player's race has ended, and writes the results file.
class RaceWatch {
public:
    RaceWatch(rl::World& world, bool autopilot) : world_(world), autopilot_(autopilot) {}

    // After every frame.
    void AfterFrame();
    // Every player bike of the run takes this control path (before its control starts).
    void UseInputType(Pelotan::InputTypes type) { inputType_ = type; }
    // Keeps the minimap camera off (--no-minimap, to measure what it costs).
    void HideMinimap() { hideMinimap_ = true; }
    // The player has finished or been knocked out (in a time trial: has ridden the set laps).
    bool PlayerRaceEnded() const;
    // The player's race ended at least this much game time ago (as seen after a frame).
    bool EndedFor(double seconds) const;
    bool HasRace() const;
    // The stable results document (scene, race type, racers, reward, stored currency).
    rl::Json Results(const std::string& sceneName) const;

private:
    rl::World& world_;
    bool autopilot_;
    bool hideMinimap_ = false;
    std::optional<Pelotan::InputTypes> inputType_;
    double endedAt_ = -1;  // game time of the first frame that saw the player's race ended
    // The player's racer, looked up again only once it is gone (a restart makes a new one).
    Pelotan::Statistics* Player() const;
    mutable rl::Ref<Pelotan::Statistics> player_;
    rl::CachedComponent<Pelotan::PlayerControl> control_;  // the player's, asked after every frame
};

}  // namespace redline
