/*
 * Registers the six freeze flags in a field table, pairing each name with a pointer to the member,
 * so a flag can be reached by its name.
 */
#include "engine/physics/RigidbodyConstraints.h"

namespace rl {

void RigidbodyConstraints::Describe(FieldTable<RigidbodyConstraints>& f) {
    f.Add("freezePositionX", &RigidbodyConstraints::freezePositionX)
        .Add("freezePositionY", &RigidbodyConstraints::freezePositionY)
        .Add("freezePositionZ", &RigidbodyConstraints::freezePositionZ)
        .Add("freezeRotationX", &RigidbodyConstraints::freezeRotationX)
        .Add("freezeRotationY", &RigidbodyConstraints::freezeRotationY)
        .Add("freezeRotationZ", &RigidbodyConstraints::freezeRotationZ);
}

}  // namespace rl
