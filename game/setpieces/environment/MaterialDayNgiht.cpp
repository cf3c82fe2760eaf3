/*
 * Each time it is enabled, it reads the stored time of day, records it as text in time and puts
 * the matching material on the renderer. A later change of the stored value shows only after the
 * component is enabled again.
 */
#include "game/setpieces/environment/MaterialDayNgiht.h"

#include "engine/render/RenderAssets.h"
#include "engine/core/Log.h"
#include "game/setpieces/environment/TimeOfDay.h"

namespace Pelotan {

void MaterialDayNgiht::Describe(rl::FieldTable<MaterialDayNgiht>& f) {
    f.Add("matDay", &MaterialDayNgiht::matDay)
        .Add("matNight", &MaterialDayNgiht::matNight)
        .Add("rend", &MaterialDayNgiht::rend)
        .Add("time", &MaterialDayNgiht::time);
}

void MaterialDayNgiht::OnEnable() {
    const bool night = StoredTimeOfDay() == TimeRaceType::Night;
    time = night ? "Night" : "Day";
    // A renderer already set in rend wins; the one on the object is the fallback.
    if (!rend) rend = GetComponent<rl::Drawable>();
    rl::Drawable* r = rend.Get();
    const std::shared_ptr<rl::Material>& m = night ? matNight : matDay;
    if (!r || !m) {
        // Nothing to swap: the object keeps what it shows.
        if (!r) rl::Log::Warning("MaterialDayNgiht on \"" + Name() + "\": no renderer on the object");
        // A missing material ends here without a warning.
        return;
    }
    r->SetSharedMaterial(m);
}

}  // namespace Pelotan
