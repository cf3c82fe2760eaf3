/*
 * Registers a lookup from widget name to the centre of its screen rectangle, giving nullopt when
 * no object is found or it has no RectTransform.
 */
#include "engine/ui/WidgetLocator.h"

#include "engine/core/World.h"
#include "engine/input/InputScript.h"
#include "engine/ui/RectTransform.h"

namespace rl {

void InstallWidgetLocator() {
    InputScript::SetWidgetLocator([](const World& world, const std::string& name) -> std::optional<Vector2> {
        SceneObject* obj = world.FindByName(name);
        RectTransform* rect = obj ? obj->GetComponent<RectTransform>() : nullptr;
        if (!rect) return std::nullopt;
        return rect->ScreenRect().Center();
    });
}

}  // namespace rl
