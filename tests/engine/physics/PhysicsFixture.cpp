/*
 * Appends one ContactLog entry per callback: trigger entries carry an empty Collision, collision
 * entries keep theirs and get empty names when the collider is gone.
 */
#include "tests/engine/physics/PhysicsFixture.h"

#include "engine/physics/Collider.h"

namespace rl::test {

void ContactLog::Add(const std::string& what, Collider& c) { entries.push_back({what, c.Object().Name(), c.Object().Tag(), {}}); }

void ContactLog::Add(const std::string& what, const Collision& c) {
    Collider* other = c.collider.Get();
    entries.push_back({what, other ? other->Object().Name() : "", other ? other->Object().Tag() : "", c});
}

}  // namespace rl::test
