#pragma once
#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/Field.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"
#include "engine/render/TextMesh.h"

namespace Pelotan {

class Statistics;

enum class DisplayMode : int { OnlyRankAhead = 0, AlwaysDisplay = 1 };
RL_ENUM_NAMES(DisplayMode, "OnlyRankAhead", "AlwaysDisplay")

// A floating name tag over an opponent: position, name and distance, shown while racing when the
// opponent is near and ahead of the player (in OnlyRankAhead mode only the one a place ahead), and
// never when the tag is behind the camera that draws the race.
class RacerName : public rl::Component {
    RL_COMPONENT(RacerName)
public:
    DisplayMode displayMode = DisplayMode::OnlyRankAhead;
    rl::Ref<rl::SceneObject> target;
    rl::Ref<Statistics> target_stats;
    rl::Ref<rl::TextMesh> racerPosition;
    rl::Ref<rl::TextMesh> racerName;
    rl::Ref<rl::TextMesh> racerDistance;
    rl::Vector3 positionOffset{0, 1.5f, 0.5f};
    float visibleDistance = 30;
    rl::Ref<rl::SceneObject> player;

    static void Describe(rl::FieldTable<RacerName>& f);

    // Called by race setup once target is set: places the tag over the opponent and rides on it.
    void Initialize();
    void OnUpdate() override;

    void Display();
    // The opponent is behind the player (in the player's own axes).
    bool IsPlayerAhead() const;
    float GetDistanceFromPlayer() const;
    // Whether the tag would show this frame, the race state aside.
    bool Eligible() const;

private:
    void ShowChildren(bool shown);
    bool InFrontOfView() const;
    int shown_ = -1;  // what the children were last set to (-1: not yet)
};

}  // namespace Pelotan
