/*
 * Groups the handles and colours of the racing panel in one plain struct and lists them by name in
 * a field table. It holds no logic; code that owns a RacingUI fills and reads the widgets
 * directly.
 */
#pragma once
#include <vector>

#include "engine/core/Field.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/hud/RacerInfoUI.h"

namespace Pelotan {

// The widgets of the racing panel.
struct RacingUI {
    rl::Ref<rl::Text> rank;
    rl::Ref<rl::Text> lap;
    rl::Ref<rl::Text> currentLapTime;
    rl::Ref<rl::Text> previousLapTime;
    rl::Ref<rl::Text> bestLapTime;
    rl::Ref<rl::Text> totalTime;
    rl::Ref<rl::Text> countdown;
    rl::Ref<rl::Text> raceInfo;
    rl::Ref<rl::Text> finishedText;
    // One entry per standings row, each bundling the texts of that row.
    std::vector<RacerInfoUI> inRaceStandings;
    rl::Color playerColor{0, 1, 0, 1};
    rl::Color normalColor = rl::Color::White();
    rl::Ref<rl::Text> wrongwayText;
    rl::Ref<rl::Image> wrongwayImage;

    // Each name is tied to its member by pointer, so a new member also needs an entry here to be
    // in the table.
    static void Describe(rl::FieldTable<RacingUI>& f) {
        f.Add("rank", &RacingUI::rank)
            .Add("lap", &RacingUI::lap)
            .Add("currentLapTime", &RacingUI::currentLapTime)
            .Add("previousLapTime", &RacingUI::previousLapTime)
            .Add("bestLapTime", &RacingUI::bestLapTime)
            .Add("totalTime", &RacingUI::totalTime)
            .Add("countdown", &RacingUI::countdown)
            .Add("raceInfo", &RacingUI::raceInfo)
            .Add("finishedText", &RacingUI::finishedText)
            .Add("inRaceStandings", &RacingUI::inRaceStandings)
            .Add("playerColor", &RacingUI::playerColor)
            .Add("normalColor", &RacingUI::normalColor)
            .Add("wrongwayText", &RacingUI::wrongwayText)
            .Add("wrongwayImage", &RacingUI::wrongwayImage);
    }
};

}  // namespace Pelotan
