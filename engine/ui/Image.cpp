/*
 * Turns a rectangle into textured or plain triangles. Populate takes the screen rectangle, texture
 * and tinted colour, then emits one quad for a simple or straight-filled image, or hands over to
 * PopulateRadial for a fan. Sprite textures come from a cache shared by all images, while a
 * texture set in code bypasses it.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/scene/Resources.h"
#include "engine/ui/RectTransform.h"

namespace rl {

namespace {

// Image files are read once per path; a missing one is reported once and draws as plain colour.
std::shared_ptr<Texture> LoadSprite(const std::string& path) {
    static std::map<std::string, std::shared_ptr<Texture>> cache;
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
    std::shared_ptr<Texture> t;
    if (auto file = Resources::ResolveAsset(path)) t = Texture::Load(file->string());
    if (!t) Log::Error(Str("UI image \"", path, "\" could not be loaded; drawn as plain colour"));
    // A failed load is stored as null too, so a file that appears later is not picked up while the
    // program runs.
    cache[path] = t;
    return t;
}

}  // namespace

void Image::Describe(FieldTable<Image>& f) {
    DescribeGraphic(f);
    f.Add("sprite", &Image::sprite)
        .Add("type", &Image::type)
        .Add("fillMethod", &Image::fillMethod)
        .Add("fillOrigin", &Image::fillOrigin)
        .Add("fillAmount", &Image::fillAmount)
        .Add("fillClockwise", &Image::fillClockwise);
}

std::shared_ptr<Texture> Image::MainTexture() const {
    if (texture) return texture;
    if (!sprite.Empty()) return LoadSprite(sprite.path);
    return nullptr;
}

void Image::Populate(UiGeometry& out) const {
    RectTransform* rt = Rect();
    if (!rt) return;
    struct Rect r = rt->ScreenRect();
    out.texture = MainTexture();
    Color c = DrawColor();
    if (type == ImageType::Simple) {
        out.AddQuad(r.Min(), r.Max(), {0, 0}, {1, 1}, c);
        return;
    }
    // NaN would pass through clamp unchanged, so a non-finite amount counts as 0 and draws
    // nothing.
    float amount = std::isfinite(fillAmount) ? std::clamp(fillAmount, 0.0f, 1.0f) : 0.0f;
    if (amount <= 0) return;
    switch (fillMethod) {
        case FillMethod::Horizontal: {
            float w = r.width * amount;
            // Position and texture are cut by the same share, so the picture is uncovered rather
            // than squeezed: at width 200 and amount 0.25 the right 50 pixels show u from 0.75 to
            // 1.
            if (fillOrigin == 1) out.AddQuad({r.XMax() - w, r.y}, r.Max(), {1 - amount, 0}, {1, 1}, c);
            else out.AddQuad(r.Min(), {r.x + w, r.YMax()}, {0, 0}, {amount, 1}, c);
            break;
        }
        case FillMethod::Vertical: {
            float h = r.height * amount;
            if (fillOrigin == 1) out.AddQuad({r.x, r.YMax() - h}, r.Max(), {0, 1 - amount}, {1, 1}, c);
            else out.AddQuad(r.Min(), {r.XMax(), r.y + h}, {0, 0}, {1, amount}, c);
            break;
        }
        case FillMethod::Radial360: PopulateRadial(out, r, amount, c); break;
    }
}

// A fan from the centre: each step's ray is cut where it leaves the rectangle.
void Image::PopulateRadial(UiGeometry& out, const struct Rect& r, float amount, const Color& c) const {
    // Steps for a full turn, five degrees each; an amount of 0.25 takes 18.
    constexpr int kSteps = 72;
    const float pi = std::numbers::pi_v<float>;
    // Start angles (maths convention, anticlockwise from +x) of the bottom, right, top, left origins.
    const float starts[] = {-pi / 2, 0, pi / 2, pi};
    float start = starts[std::clamp(fillOrigin, 0, 3)];
    // Negative is clockwise: from the top origin, 0.25 sweeps from pi/2 down to 0, the right side.
    float sweep = 2 * pi * amount * (fillClockwise ? -1.0f : 1.0f);
    Vector2 centre = r.Center();
    auto edgePoint = [&](float angle) {
        Vector2 d{std::cos(angle), std::sin(angle)};
        // Distances along the ray to the vertical and the horizontal sides; the nearer one is the
        // exit. A near-zero component gets a huge distance so that the other side wins.
        float tx = std::fabs(d.x) > 1e-6f ? (r.width * 0.5f) / std::fabs(d.x) : 1e30f;
        float ty = std::fabs(d.y) > 1e-6f ? (r.height * 0.5f) / std::fabs(d.y) : 1e30f;
        return centre + d * std::min(tx, ty);
    };
    auto uvOf = [&](Vector2 p) {
        return Vector2{r.width > 0 ? (p.x - r.x) / r.width : 0, r.height > 0 ? (p.y - r.y) / r.height : 0};
    };
    // Fan steps, plus the rectangle's corners that fall inside the sweep so none is cut off.
    int steps = std::max(1, int(std::ceil(kSteps * amount)));
    std::vector<float> ts;
    for (int i = 0; i <= steps; ++i) ts.push_back(float(i) / float(steps));
    float cornerAngles[] = {std::atan2(r.height, r.width), std::atan2(r.height, -r.width), std::atan2(-r.height, -r.width),
                            std::atan2(-r.height, r.width)};
    for (float ca : cornerAngles) {
        // Angle from the start to the corner, measured in the sweep's direction. Adding 4 pi keeps
        // the value positive, because fmod would keep a negative sign.
        float along = std::fmod((ca - start) * (fillClockwise ? -1.0f : 1.0f) + 4 * pi, 2 * pi);
        float t = along / std::fabs(sweep);
        if (t > 0 && t < 1) ts.push_back(t);
    }
    // Corners were appended last, and each triangle joins neighbouring entries, so they must be in
    // sweep order.
    std::sort(ts.begin(), ts.end());
    UiVertex mid = MakeVertex(centre, uvOf(centre), c);
    Vector2 prev = edgePoint(start);
    for (size_t i = 1; i < ts.size(); ++i) {
        Vector2 p = edgePoint(start + sweep * ts[i]);
        out.AddTriangle(mid, MakeVertex(prev, uvOf(prev), c), MakeVertex(p, uvOf(p), c));
        prev = p;
    }
}

}  // namespace rl
