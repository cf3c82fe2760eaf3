#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace rl {

// Which pairs of the 32 layers make contact (symmetric, all true by default).
class CollisionMatrix {
public:
    CollisionMatrix();
    bool Collides(int a, int b) const;
    void SetCollides(int a, int b, bool collide);
    // Layers that make contact with layer (bit i = layer i).
    uint32_t MaskFor(int layer) const;
    // Reads "ignoredCollisions" (pairs of layer names) from a Layers.json text; false with a logged
    // error (matrix left all true) when the text is damaged.
    bool LoadJson(const std::string& text, const std::string& fileName);
    // The project's matrix from assets/ProjectSettings/Layers.json (all true if it cannot be read).
    static CollisionMatrix ProjectDefault();
    uint64_t Revision() const { return revision_; }

private:
    std::array<uint32_t, 32> rows_;
    uint64_t revision_ = 0;
};

}  // namespace rl
