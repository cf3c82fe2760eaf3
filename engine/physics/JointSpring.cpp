/*
 * Registers the spring's fields by name in the field table it is given.
 */
#include "engine/physics/JointSpring.h"

namespace rl {

void JointSpring::Describe(FieldTable<JointSpring>& f) {
    f.Add("spring", &JointSpring::spring).Add("damper", &JointSpring::damper).Add("targetPosition", &JointSpring::targetPosition);
}

}  // namespace rl
