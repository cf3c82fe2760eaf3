// The airport's landmarks: terminal with its gates, hangars, control tower, apron floodlights
// with the runway's edge lights, and parked airliners.
#include <algorithm>
#include <cmath>

#include "tools/trackbuilder/LandmarkKinds.h"

namespace trackbuilder {

namespace {

constexpr float kDeg = 57.2957795f;

float Or(float v, float fallback) { return v > 0 ? v : fallback; }

Vector3 Turned(const Vector3& v, float degrees) {
    float a = degrees / kDeg;
    return Vector3{v.x * std::cos(a) + v.z * std::sin(a), 0, -v.x * std::sin(a) + v.z * std::cos(a)};
}

// The right of a flat heading in the unmirrored frame (right, up, heading).
Vector3 RightOf(const Vector3& heading) { return Vector3{heading.z, 0, -heading.x}; }

}  // namespace

void AddAirliner(SceneryKit& kit, const Vector3& nose, const Vector3& heading) {
    const Vector3 h = heading, r = RightOf(heading), up{0, 1, 0};
    const float body = 3.6f;  // height of the fuselage's axis
    auto at = [&](float back, float across, float y) { return nose - h * back + r * across + up * y; };
    // Fuselage with its nose and tail cones, and the dark band of the windows on each side.
    kit.Tube("white", at(4, 0, body), at(30, 0, body), 2.0f, 2.0f, 10);
    kit.Tube("white", at(4, 0, body), at(0, 0, body - 0.4f), 2.0f, 0.35f, 10);
    kit.Tube("white", at(30, 0, body), at(38, 0, body + 1.3f), 2.0f, 0.3f, 10);
    for (float side : {-1.0f, 1.0f}) kit.FrameBox("dark", at(17, side * 1.93f, body + 0.55f), {0.1f, 0.32f, 23}, r, h, false);
    kit.FrameBox("dark", at(2.6f, 0, body + 0.7f), {2.2f, 0.45f, 0.8f}, r, h, false);
    // Swept wings, low on the fuselage, with an engine under each.
    for (float side : {-1.0f, 1.0f}) {
        Vector3 span = (r * side - h * 0.42f).Normalized();
        Vector3 root = at(14, 0, body - 1.2f);
        Vector3 spanRight = side > 0 ? span : span * -1.0f;
        kit.FrameBox("metal", root + span * 9.5f, {19, 0.45f, 4.6f}, spanRight, Vector3::Cross(spanRight, up));
        Vector3 engine = root + span * 6.0f - up * 1.3f;
        kit.Tube("metal", engine + h * 2.4f, engine - h * 2.0f, 1.15f, 0.9f, 10);
        kit.Tube("dark", engine + h * 2.45f, engine + h * 2.3f, 1.0f, 1.0f, 10, false);
    }
    // Tail fin in the airline's blue, tailplanes, and the landing gear.
    kit.FrameBox("blue", at(34.5f, 0, body + 4.2f), {0.45f, 6.0f, 5.0f}, r, h);
    kit.FrameBox("metal", at(35.5f, 0, body + 1.0f), {12, 0.35f, 3.0f}, r, h);
    kit.FrameBox("dark", at(5, 0, 1.0f), {0.5f, 2.0f, 0.9f}, r, h, false);
    for (float side : {-1.0f, 1.0f}) kit.FrameBox("dark", at(16, side * 2.6f, 0.9f), {0.9f, 1.8f, 1.4f}, r, h, false);
}

void BuildTerminal(SceneryKit& kit, const Landmark& l) {
    const float L = Or(l.length, 240), D = Or(l.depth, 34), H = Or(l.height, 14);
    const int gates = l.count > 0 ? l.count : 3;
    LandmarkFrame f = kit.Frame(l.range.from, l.side, l.offset);
    kit.Box("walls", f.At(D * 0.5f, H * 0.5f - 1, 0), {D, H + 2, L}, f.yaw);
    kit.Box("glass", f.At(-0.25f, H * 0.55f, 0), {0.5f, H * 0.55f, L * 0.97f}, f.yaw, false);
    kit.Box("metal", f.At(D * 0.5f - 3, H + 0.6f, 0), {D + 8, 1.2f, L + 6}, f.yaw);
    // The raised hall in the middle, glazed towards the apron.
    kit.Box("walls", f.At(D * 0.6f, H + 4, 0), {D * 0.6f, 8, L * 0.3f}, f.yaw);
    kit.Box("glass", f.At(D * 0.3f - 0.25f, H + 4, 0), {0.5f, 6, L * 0.28f}, f.yaw, false);
    kit.Box("metal", f.At(D * 0.6f, H + 8.4f, 0), {D * 0.6f + 2, 0.8f, L * 0.3f + 2}, f.yaw);
    // The gates: a jet bridge on a leg each, an airliner nosed in, and the apron under them.
    const float apron = std::min(64.0f, l.offset - (kit.Description().width * 0.5f + kit.Description().barrierOffset + 2));
    if (apron > 0) kit.Pavement(f.At(-apron * 0.5f, 0.05f, 0), {apron, 0.5f, L}, f.yaw);
    for (int k = 0; k < gates; ++k) {
        float z = (float(k) - float(gates - 1) * 0.5f) * (L / float(gates));
        kit.Box("metal", f.At(-10, 5.2f, z), {20, 2.8f, 3.2f}, f.yaw);
        kit.Box("dark", f.At(-18, 1.9f, z), {1.2f, 3.8f, 1.2f}, f.yaw);
        AddAirliner(kit, f.At(-23, 0.3f, z - 4.5f), f.out);
    }
}

void BuildHangars(SceneryKit& kit, const Landmark& l) {
    const float L = Or(l.length, 56), D = Or(l.depth, 46), H = Or(l.height, 17);
    const int count = l.count > 0 ? l.count : 2;
    LandmarkFrame f = kit.Frame(l.range.from, l.side, l.offset);
    for (int k = 0; k < count; ++k) {
        float z = (float(k) - float(count - 1) * 0.5f) * (L + 8);
        kit.Box("metal", f.At(D * 0.5f, H * 0.5f - 1, z), {D, H + 2, L}, f.yaw);
        // A low gable whose end faces the road, the great door under it and the lamp over the door.
        kit.Gable("metal", f.At(D * 0.5f, H, z), {L + 1, 5, D + 1}, f.yaw + 90);
        kit.Box("dark", f.At(-0.2f, H * 0.42f, z), {0.4f, H * 0.84f, L * 0.84f}, f.yaw, false);
        kit.Box("walls", f.At(-0.25f, H * 0.92f, z), {0.5f, H * 0.14f, L * 0.9f}, f.yaw, false);
        kit.Box("lamps", f.At(-0.6f, H * 0.87f, z), {0.3f, 0.5f, 3.0f}, f.yaw, false);
        kit.Pavement(f.At(-15, 0.05f, z), {30, 0.5f, L}, f.yaw);
    }
}

void BuildControlTower(SceneryKit& kit, const Landmark& l) {
    const float H = Or(l.height, 42);
    LandmarkFrame f = kit.Frame(l.range.from, l.side, l.offset);
    kit.Box("walls", f.At(7, 2.5f, 0), {14, 7, 14}, f.yaw);
    kit.Tube("white", f.At(7, 0, 0), f.At(7, H - 8, 0), 2.8f, 2.3f, 12);
    kit.Tube("dark", f.At(7, H - 8, 0), f.At(7, H - 7, 0), 2.4f, 3.7f, 12);
    kit.Tube("glass", f.At(7, H - 7, 0), f.At(7, H - 3, 0), 3.7f, 4.6f, 12);
    kit.Tube("dark", f.At(7, H - 3, 0), f.At(7, H - 2.2f, 0), 5.0f, 5.0f, 12);
    kit.Tube("dark", f.At(7, H - 2.2f, 0), f.At(7, H + 5, 0), 0.15f, 0.06f, 6);
    kit.Box("red", f.At(7, H + 5.1f, 0), {0.4f, 0.4f, 0.4f}, f.yaw, false);
}

void BuildApronLights(SceneryKit& kit, const Landmark& l) {
    const float H = Or(l.height, 20), spacing = Or(l.length, 80);
    for (float lap : StepsAlong(kit, l.range, spacing)) {
        LandmarkFrame f = kit.Frame(lap, l.side, l.offset);
        kit.Tube("dark", f.At(0, -0.5f, 0), f.At(0, H, 0), 0.35f, 0.25f, 6);
        kit.Box("dark", f.At(0, H + 0.4f, 0), {1.0f, 1.4f, 4.0f}, f.yaw, false);
        // Lamps on both faces: towards the road and towards the apron.
        for (float x : {-0.55f, 0.55f}) kit.Box("lamps", f.At(x, H + 0.3f, 0), {0.12f, 1.0f, 3.6f}, f.yaw, false);
    }
}

void AddRunwayLights(SceneryKit& kit) {
    for (const Placement& s : kit.Geometry().setPieceSpots) {
        if (s.name != "Runway") continue;
        Vector3 fwd = Turned({0, 0, 1}, s.yaw), right = RightOf(fwd);
        for (float side : {-1.0f, 1.0f})
            for (float z = -s.size.z * 0.5f + 10; z < s.size.z * 0.5f - 10; z += 30)
                kit.Box("lamps", s.position + right * (side * (s.size.x * 0.5f - 1)) + fwd * z + Vector3{0, 0.2f, 0},
                        {0.35f, 0.4f, 0.35f}, s.yaw, false);
    }
}

void BuildParkedAircraft(SceneryKit& kit, const Landmark& l) {
    const int count = l.count > 0 ? l.count : 1;
    const float spacing = Or(l.length, 48);
    LandmarkFrame f = kit.Frame(l.range.from, l.side, l.offset);
    Vector3 heading = Turned(f.forward, l.yaw);
    for (int k = 0; k < count; ++k) {
        float z = (float(k) - float(count - 1) * 0.5f) * spacing;
        Vector3 nose = f.At(0, 0.3f, z) + heading * 19.0f;
        kit.Pavement(f.At(0, 0.05f, z), {44, 0.5f, 44}, f.yaw);
        AddAirliner(kit, nose, heading);
    }
}

}  // namespace trackbuilder
