#pragma once
#include <memory>

#include "engine/ui/Graphic.h"

namespace rl {

class Texture;

enum class ImageType { Simple, Filled };
RL_ENUM_NAMES(ImageType, "Simple", "Filled")
enum class FillMethod { Horizontal, Vertical, Radial360 };
RL_ENUM_NAMES(FillMethod, "Horizontal", "Vertical", "Radial360")

// A rectangle of colour, optionally textured. Filled images draw only a part of themselves for bars
// and gauges: the fill amount (0..1) of the width from the left or right, of the height from the
// bottom or top, or of a full turn around the centre.
class Image : public Graphic {
    RL_COMPONENT(Image)
public:
    static void Describe(FieldTable<Image>& f);

    AssetPath sprite;  // image file under the assets root; none: plain colour
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;

    // A texture made in code (a render texture, a generated image) wins over sprite.
    std::shared_ptr<Texture> texture;
    std::shared_ptr<Texture> MainTexture() const;

    void Populate(UiGeometry& out) const override;

private:
    void PopulateRadial(UiGeometry& out, const struct Rect& r, float amount, const Color& c) const;
};

}  // namespace rl
