/*
 * Registers the light's settings in a field table, pairing each member pointer with the name it
 * goes by there.
 */
#include "engine/render/Light.h"

namespace rl {

void Light::Describe(FieldTable<Light>& f) {
    f.Add("type", &Light::type)
        .Add("color", &Light::color)
        .Add("intensity", &Light::intensity)
        .Add("range", &Light::range)
        .Add("spotAngle", &Light::spotAngle)
        .Add("shadows", &Light::shadows)
        .Add("shadowStrength", &Light::shadowStrength);
}

}  // namespace rl
