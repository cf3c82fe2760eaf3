#pragma once
#include "engine/ui/Shadow.h"

namespace rl {

// Four shadows, one towards each diagonal: an outline around the glyphs or the shape.
class Outline : public Shadow {
    RL_COMPONENT(Outline)
public:
    static void Describe(FieldTable<Outline>& f);
    void ModifyMesh(UiGeometry& geometry, const Graphic& graphic) const override;
};

}  // namespace rl
