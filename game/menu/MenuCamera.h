#pragma once
#include "engine/core/Component.h"
#include "engine/core/Field.h"
#include "engine/input/Touch.h"

namespace Pelotan {

// Orbits the menu camera around the shown bike: a mouse drag with the second button, a one-finger
// drag or the pad's right stick turns it, the scroll wheel zooms; it drifts slowly on its own.
class MenuCamera : public rl::Component {
    RL_COMPONENT(MenuCamera)
public:
    rl::Ref<rl::SceneObject> target;
    float zoomMultiplier = 8;
    float xSpeed = 120, ySpeed = 120;
    float yMinLimit = -20, yMaxLimit = 80;
    float distanceMin = 0.5f, distanceMax = 15;
    float newDistance = 5;
    bool orbit = false;
    bool allowTouchOrbit = false;
    rl::Touch touch;
    bool canOrbit = false;
    float distance = 5;
    float x = 0, y = 0;
    float velX = 0, velY = 0;
    // Degrees per second at full stick deflection.
    float padSpeed = 90;

    static void Describe(rl::FieldTable<MenuCamera>& f);

    void OnFirstFrame() override;
    void OnUpdate() override;
    void OnLateUpdate() override;

    void SetValues(float xVal, float yVal);
    void PointerOver(bool over) { canOrbit = over; }
    static float ClampAngle(float angle, float min, float max);
};

}  // namespace Pelotan
