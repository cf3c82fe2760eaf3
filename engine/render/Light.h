#pragma once
#include "engine/core/Component.h"
#include "engine/core/Field.h"

namespace rl {

enum class LightType { Directional, Point, Spot };
RL_ENUM_NAMES(LightType, "Directional", "Point", "Spot")
enum class LightShadows { None, Hard, Soft };
RL_ENUM_NAMES(LightShadows, "None", "Hard", "Soft")

// A light on its object: directional lights shine along the object's forward (+Z) from infinitely
// far; point lights reach range metres; spot lights shine along forward in a cone of spotAngle
// degrees (full angle). Only the brightest directional light casts shadows (the sun).
class Light : public Component {
    RL_COMPONENT(Light)
public:
    static void Describe(FieldTable<Light>& f);

    LightType type = LightType::Point;
    Color color = Color::White();
    float intensity = 1;
    float range = 10;
    float spotAngle = 30;
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1;
};

}  // namespace rl
