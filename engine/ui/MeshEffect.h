#pragma once
#include "engine/core/Component.h"
#include "engine/core/Field.h"
#include "engine/math/Color.h"
#include "engine/ui/UiMesh.h"

namespace rl {

class Graphic;

// Changes the geometry of the graphic on the same object before it is drawn.
class MeshEffect : public Component {
public:
    virtual void ModifyMesh(UiGeometry& geometry, const Graphic& graphic) const = 0;
};

}  // namespace rl
