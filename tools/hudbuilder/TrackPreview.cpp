/*
 * Turns a built track scene into the facts and picture the menu shows. Render collects route
 * points from the scene's JSON, takes the display name from the track file, sums the length of the
 * closed loop, then maps the points to pixels and paints them with Stroke, which stamps
 * overlapping Discs. Bad input or a failed PNG write is logged and gives an empty result, so a
 * returned Info has its picture on disk.
 */
#include "tools/hudbuilder/TrackPreview.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/ImageFile.h"

namespace Pelotan {

namespace {

// Holds ground positions in the route and pixel positions in the picture; in the latter, z is the
// row counted from the top.
struct P {
    float x, z;
};

constexpr int kW = 480, kH = 270;

// Clamps the box around the disc to the image, so centres near or beyond the edge never write out
// of bounds. Pixels are tested at their centres: with cx 10 and r 5, column 5 (5.5) is inside and
// column 15 (15.5) is not.
void Disc(std::vector<uint8_t>& img, float cx, float cy, float r, const uint8_t rgb[3]) {
    for (int y = std::max(0, int(cy - r)); y <= std::min(kH - 1, int(cy + r)); ++y)
        for (int x = std::max(0, int(cx - r)); x <= std::min(kW - 1, int(cx + r)); ++x) {
            float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
            if (dx * dx + dy * dy > r * r) continue;
            uint8_t* p = &img[size_t((y * kW + x) * 4)];
            p[0] = rgb[0], p[1] = rgb[1], p[2] = rgb[2], p[3] = 255;
        }
}

void Stroke(std::vector<uint8_t>& img, const std::vector<P>& pts, float r, const uint8_t rgb[3]) {
    for (size_t i = 0; i < pts.size(); ++i) {
        const P& a = pts[i];
        // The modulo joins the last point back to the first, closing the loop.
        const P& b = pts[(i + 1) % pts.size()];
        float len = std::hypot(b.x - a.x, b.z - a.z);
        // Stamps sit about half a radius apart, so they merge into a solid line: length 20 at r 5
        // gives 8 steps of 2.5. The minimum of 1 keeps t from dividing by zero when two points
        // coincide.
        int steps = std::max(1, int(len / (r * 0.5f)));
        for (int s = 0; s <= steps; ++s) {
            float t = float(s) / float(steps);
            Disc(img, a.x + (b.x - a.x) * t, a.z + (b.z - a.z) * t, r, rgb);
        }
    }
}

}  // namespace

std::optional<TrackPreview::Info> TrackPreview::Render(const std::filesystem::path& assets, const std::string& scene) {
    Info info;
    std::vector<P> route;
    // One handler covers both files: a file that cannot be opened fails in parse, and a missing
    // key throws from at(). Only a missing display name is tolerated, falling back to the scene
    // name.
    try {
        std::ifstream in(assets / "Scenes" / (scene + ".json"));
        nlohmann::json j = nlohmann::json::parse(in);
        for (auto& o : j.at("objects")) {
            if (o.at("name") != "pathContainer") continue;
            for (auto& node : o.at("children")) route.push_back({node.at("position")[0].get<float>(), node.at("position")[2].get<float>()});
        }
        std::ifstream desc(assets / "Tracks" / (scene + ".track.json"));
        info.displayName = nlohmann::json::parse(desc).value("name", scene);
    } catch (const std::exception& e) {
        rl::Log::Error(rl::Str("hudbuilder: track \"", scene, "\": ", e.what()));
        return std::nullopt;
    }
    if (route.size() < 3) {
        rl::Log::Error(rl::Str("hudbuilder: track \"", scene, "\" has no route to draw"));
        return std::nullopt;
    }
    // Measured on the ground plane, ignoring height, with the closing segment included: a square
    // of side 100 gives 400.
    for (size_t i = 0; i < route.size(); ++i) {
        const P& a = route[i];
        const P& b = route[(i + 1) % route.size()];
        info.lengthMetres += std::hypot(b.x - a.x, b.z - a.z);
    }

    // Fit the route into the picture with a margin; north (+z) up.
    float minX = route[0].x, maxX = minX, minZ = route[0].z, maxZ = minZ;
    for (const P& p : route) minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
    const float margin = 24;
    // The smaller ratio fits both directions without distortion. A route 1000 by 400 gives
    // min(432/1000, 222/400) = 0.432, with offsets ox 24 and oy 48.6. The floor of 1 avoids
    // dividing by zero on a route with no extent along one axis.
    const float scale = std::min((kW - 2 * margin) / std::max(1.0f, maxX - minX), (kH - 2 * margin) / std::max(1.0f, maxZ - minZ));
    const float ox = (kW - (maxX - minX) * scale) / 2, oy = (kH - (maxZ - minZ) * scale) / 2;
    std::vector<P> px;
    // Image rows grow downwards, so z is flipped: in that example the southern edge lands on row
    // 221.4 and the northern on 48.6.
    for (const P& p : route) px.push_back({ox + (p.x - minX) * scale, float(kH) - (oy + (p.z - minZ) * scale)});

    std::vector<uint8_t> img(size_t(kW * kH * 4));
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            uint8_t* p = &img[size_t((y * kW + x) * 4)];
            // A soft vertical wash of grass.
            p[0] = uint8_t(48 + y * 16 / kH), p[1] = uint8_t(86 + y * 20 / kH), p[2] = 52, p[3] = 255;
        }
    const uint8_t kerb[3] = {235, 235, 230}, road[3] = {58, 60, 66}, start[3] = {245, 102, 26};
    // Paint order matters: the narrower road covers the middle of the kerb, leaving 1.5 pixels on
    // each side, and the start disc goes on top.
    Stroke(img, px, 6.5f, kerb);
    Stroke(img, px, 5, road);
    Disc(img, px[0].x, px[0].z, 8, start);

    const std::filesystem::path out = assets / "Menu" / "Previews" / (scene + ".png");
    std::filesystem::create_directories(out.parent_path());
    if (!rl::ImageFile::WritePng(out.string(), img, kW, kH)) {
        rl::Log::Error(rl::Str("hudbuilder: could not write ", out.string()));
        return std::nullopt;
    }
    info.picture = "Menu/Previews/" + scene + ".png";
    return info;
}

}  // namespace Pelotan
