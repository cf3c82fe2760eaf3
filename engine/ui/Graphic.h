#pragma once
#include "engine/core/Component.h"
#include "engine/core/Field.h"
#include "engine/math/Color.h"
#include "engine/ui/UiMesh.h"

namespace rl {

class RectTransform;

// Base of everything the UI draws (images, texts). Drawn and hit only while its object is active
// and the component enabled; raycastTarget says whether pointers can land on it.
class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;
    // Multiplied into the colour when drawing; selectables tint their graphic on hover and press,
    // so the colour the game wrote reads back unchanged.
    Color tint = Color::White();

    RectTransform* Rect() const;
    Color DrawColor() const { return Multiply(color, tint); }
    // Fills geometry in screen pixels; the base draws nothing.
    virtual void Populate(UiGeometry& out) const { (void)out; }
    // Geometry turned by the object's rotation about z (counter-clockwise for positive angles,
    // about the pivot), with the effects (shadow, outline) of this object applied.
    void Build(UiGeometry& out) const;

protected:
    void Rotate(UiGeometry& out) const;
    template <class T>
    static void DescribeGraphic(FieldTable<T>& f) {
        f.Add("color", &Graphic::color).Add("raycastTarget", &Graphic::raycastTarget);
    }
};

}  // namespace rl
