/*
 * Holds six independent freeze flags as a plain value, with presets for common combinations and
 * queries over the rotation or position half.
 */
#pragma once
#include "engine/core/Field.h"

namespace rl {

// Frozen degrees of freedom: positions along world axes, rotations about the body's own axes.
struct RigidbodyConstraints {
    bool freezePositionX = false;
    bool freezePositionY = false;
    bool freezePositionZ = false;
    bool freezeRotationX = false;
    bool freezeRotationY = false;
    bool freezeRotationZ = false;

    bool operator==(const RigidbodyConstraints&) const = default;
    bool AnyRotationFrozen() const { return freezeRotationX || freezeRotationY || freezeRotationZ; }
    bool AnyPositionFrozen() const { return freezePositionX || freezePositionY || freezePositionZ; }
    static RigidbodyConstraints None() { return {}; }
    // The presets fill the struct by position: three position flags, then three rotation flags.
    // Reordering the fields would compile but change what these presets freeze.
    static RigidbodyConstraints FreezeRotation() { return {false, false, false, true, true, true}; }
    static RigidbodyConstraints FreezePosition() { return {true, true, true, false, false, false}; }
    static RigidbodyConstraints FreezeAll() { return {true, true, true, true, true, true}; }

    static void Describe(FieldTable<RigidbodyConstraints>& f);
};

}  // namespace rl
