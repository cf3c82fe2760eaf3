#pragma once

namespace rl {

class Camera;

// Implemented by a component that wants to hear, each time a camera is about to draw its object's
// renderer, which camera it is (mirrors render their reflection then).
class RenderListener {
public:
    virtual ~RenderListener() = default;
    virtual void OnWillRenderObject(Camera& camera) = 0;
};

}  // namespace rl
