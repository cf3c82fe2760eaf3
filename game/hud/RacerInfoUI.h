#pragma once
#include "engine/core/Field.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"

namespace Pelotan {

// One row of a standings or results table; the row's object is the parent of its position text.
struct RacerInfoUI {
    rl::Ref<rl::Text> position;
    rl::Ref<rl::Text> name;
    rl::Ref<rl::Text> vehicleName;
    rl::Ref<rl::Text> bestLapTime;
    rl::Ref<rl::Text> totalTime;

    static void Describe(rl::FieldTable<RacerInfoUI>& f) {
        f.Add("position", &RacerInfoUI::position)
            .Add("name", &RacerInfoUI::name)
            .Add("vehicleName", &RacerInfoUI::vehicleName)
            .Add("bestLapTime", &RacerInfoUI::bestLapTime)
            .Add("totalTime", &RacerInfoUI::totalTime);
    }
};

}  // namespace Pelotan
