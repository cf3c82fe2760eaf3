#pragma once
#include <vector>

#include "engine/ui/MeshEffect.h"

namespace rl {

// A copy of the graphic drawn underneath, offset by effectDistance (canvas units, x right, y up),
// so text stays readable over a busy track.
class Shadow : public MeshEffect {
    RL_COMPONENT(Shadow)
public:
    static void Describe(FieldTable<Shadow>& f);

    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{1, -1};
    bool useGraphicAlpha = true;

    void ModifyMesh(UiGeometry& geometry, const Graphic& graphic) const override;

protected:
    template <class T>
    static void DescribeShadow(FieldTable<T>& f) {
        f.Add("effectColor", &Shadow::effectColor)
            .Add("effectDistance", &Shadow::effectDistance)
            .Add("useGraphicAlpha", &Shadow::useGraphicAlpha);
    }
    // Prepends copies of the original vertices shifted by each offset (screen pixels).
    void AddCopies(UiGeometry& geometry, const std::vector<Vector2>& offsets) const;
    Vector2 PixelDistance(const Graphic& graphic) const;
};

}  // namespace rl
