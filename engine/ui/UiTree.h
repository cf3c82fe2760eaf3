#pragma once
#include <vector>

#include "engine/math/Vector2.h"

namespace rl {

class Canvas;
class Graphic;
class SceneObject;
class World;

// The order the UI draws in: root canvases by sorting order (then creation), each canvas's tree
// depth-first, parents before children, siblings in order. Hidden objects and disabled graphics are
// left out, and so is everything below a hidden object.
class UiTree {
public:
    static std::vector<Canvas*> RootCanvases(const World& world);
    static std::vector<Graphic*> DrawOrder(const World& world);
    // Graphics whose rectangle contains the screen point and that take pointers, topmost first.
    static std::vector<Graphic*> RaycastAll(const World& world, Vector2 screen);
    // The object of the topmost such graphic, or none.
    static SceneObject* RaycastTop(const World& world, Vector2 screen);
};

}  // namespace rl
