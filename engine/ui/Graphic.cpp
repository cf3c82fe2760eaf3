#include "engine/ui/Graphic.h"

#include "engine/ui/MeshEffect.h"
#include "engine/ui/RectTransform.h"

namespace rl {

RectTransform* Graphic::Rect() const { return GetComponent<RectTransform>(); }

void Graphic::Build(UiGeometry& out) const {
    out.Clear();
    Populate(out);
    for (MeshEffect* e : Object().GetComponents<MeshEffect>())
        if (e->Enabled()) e->ModifyMesh(out, *this);
}

}  // namespace rl
