/*
 * Turns tyre contacts into one mesh of ground strips. AddSkidMark stores each accepted contact in
 * the slot at markIndex and, when it continues a streak, UpdateSkidmarksMesh fills that slot's
 * quad in the working arrays and sets updated. The late call then uploads those arrays at most
 * once a frame, however many marks were added. OnFirstFrame must have run first, as it fills the
 * ring that Ready checks.
 */
#include "game/vehicle/Skidmark.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"

namespace Pelotan {

using rl::Vector3;

void Skidmark::Describe(rl::FieldTable<Skidmark>& f) { f.Add("skidmarksMaterial", &Skidmark::skidmarksMaterial); }

// Each section owns four vertices and six indices. With every index at 0 the unused triangles have
// no area, so they draw nothing.
void Skidmark::AllocateArrays() {
    vertices.assign(MAX_MARKS * 4, {});
    normals.assign(MAX_MARKS * 4, {});
    tangents.assign(MAX_MARKS * 4, {});
    colors.assign(MAX_MARKS * 4, {});
    uvs.assign(MAX_MARKS * 4, {});
    triangles.assign(MAX_MARKS * 6, 0);
}

void Skidmark::OnFirstFrame() {
    skidmarks.assign(MAX_MARKS, MarkSection{});
    mr = GetComponent<rl::MeshRenderer>();
    if (!mr) mr = Object().AddComponent<rl::MeshRenderer>();
    marksMesh = std::make_shared<rl::Mesh>("Skidmarks");
    mr->mesh = marksMesh;
    AllocateArrays();
    mr->castShadows = false;
    mr->receiveShadows = false;
    if (skidmarksMaterial) mr->SetSharedMaterial(skidmarksMaterial);
    else rl::Log::Warning("Skidmark on \"" + Name() + "\": no skidmarksMaterial; the marks are not drawn");
}

int Skidmark::AddSkidMark(const Vector3& pos, const Vector3& normal, float intensity, int lastIndex) {
    if (!Ready()) return -1;
    if (intensity > 1) intensity = 1;
    if (intensity < 0) return -1;
    // A stale index from before a reset or a damaged caller starts a new streak instead.
    if (lastIndex < -1 || lastIndex >= MAX_MARKS) lastIndex = -1;
    // Closer than MIN_DISTANCE to the last section no slot is used up; handing lastIndex back lets
    // the caller keep its streak going.
    if (lastIndex != -1 && (pos - skidmarks[size_t(lastIndex)].Pos).SqrMagnitude() < MIN_SQR_DISTANCE) return lastIndex;
    MarkSection& cur = skidmarks[size_t(markIndex)];
    // Lifted along the normal so the strip does not flicker against the ground it lies on.
    cur.Pos = pos + normal * GROUND_OFFSET;
    cur.Normal = normal;
    cur.Intensity = uint8_t(intensity * 255);
    cur.LastIndex = lastIndex;
    if (lastIndex != -1) {
        MarkSection& last = skidmarks[size_t(lastIndex)];
        // Points across the direction of travel and along the ground; half of MARK_WIDTH, 0.175,
        // goes to either side.
        Vector3 side = Vector3::Cross(cur.Pos - last.Pos, normal).Normalized();
        cur.Posl = cur.Pos + side * MARK_WIDTH * 0.5f;
        cur.Posr = cur.Pos - side * MARK_WIDTH * 0.5f;
        cur.Tangent = {side.x, side.y, side.z, 1};
        if (last.LastIndex == -1) {
            last.Tangent = cur.Tangent;
            last.Posl = cur.Pos + side * MARK_WIDTH * 0.5f;
            last.Posr = cur.Pos - side * MARK_WIDTH * 0.5f;
        }
    }
    // Reads markIndex as the slot just filled, so the index may advance only afterwards; 1023
    // wraps to 0.
    UpdateSkidmarksMesh();
    const int written = markIndex;
    markIndex = (markIndex + 1) % MAX_MARKS;
    return written;
}

void Skidmark::UpdateSkidmarksMesh() {
    const MarkSection& cur = skidmarks[size_t(markIndex)];
    if (cur.LastIndex == -1) return;
    const MarkSection& last = skidmarks[size_t(cur.LastIndex)];
    const size_t v = size_t(markIndex) * 4;
    vertices[v + 0] = last.Posl;
    vertices[v + 1] = last.Posr;
    vertices[v + 2] = cur.Posl;
    vertices[v + 3] = cur.Posr;
    normals[v + 0] = normals[v + 1] = last.Normal;
    normals[v + 2] = normals[v + 3] = cur.Normal;
    tangents[v + 0] = tangents[v + 1] = last.Tangent;
    tangents[v + 2] = tangents[v + 3] = cur.Tangent;
    colors[v + 0] = colors[v + 1] = Color32{0, 0, 0, last.Intensity};
    colors[v + 2] = colors[v + 3] = Color32{0, 0, 0, cur.Intensity};
    uvs[v + 0] = {0, 0};
    uvs[v + 1] = {1, 0};
    uvs[v + 2] = {0, 1};
    uvs[v + 3] = {1, 1};
    // Slot 2, for example, owns vertices 8 to 11 and indices 12 to 17, which become 8, 10, 9 and
    // 10, 11, 9.
    const size_t t = size_t(markIndex) * 6;
    const int b = markIndex * 4;
    triangles[t + 0] = b;
    triangles[t + 1] = b + 2;
    triangles[t + 2] = b + 1;
    triangles[t + 3] = b + 2;
    triangles[t + 4] = b + 3;
    triangles[t + 5] = b + 1;
    updated = true;
}

void Skidmark::OnLateUpdate() {
    if (!updated) return;
    // Nobody watching: the marks wait in the arrays (they go up once somebody draws).
    if (const rl::Renderer* r = GetWorld().Service<rl::Renderer>(); r && !r->Watched()) return;
    // Cleared only once the upload goes ahead, so marks held back above stay pending.
    updated = false;
    UploadMesh();
}

void Skidmark::UploadMesh() {
    if (!marksMesh) return;
    rl::Mesh& m = *marksMesh;
    m.vertices = vertices;
    m.normals = normals;
    m.uv = uvs;
    m.colors.resize(colors.size());
    // The oldest sections fade out before the ring overwrites them, so no streak ends abruptly.
    for (size_t i = 0; i < colors.size(); ++i) {
        // Counts the slots filled since this one, 0 for the newest. With markIndex 5, section 4
        // has age 0 and full strength, while section 5, next to be overwritten, has age 1023 and
        // fades to 1/128.
        const int age = (markIndex - 1 - int(i / 4) + MAX_MARKS) % MAX_MARKS;
        const float fade = std::min(1.0f, float(MAX_MARKS - age) / float(kFadeSections));
        m.colors[i] = {0, 0, 0, float(colors[i].a) / 255.0f * fade};
    }
    m.indices.assign(triangles.begin(), triangles.end());
    m.Changed();
    // The marks spread over the whole track: the bounds are one fixed box, set on the first upload.
    haveSetBounds = true;
    ++uploads_;
    if (mr && mr->mesh != marksMesh) mr->mesh = marksMesh;
}

void Skidmark::ClearSkidmarks() {
    if (!Ready()) {
        rl::Log::Warning("Skidmark on \"" + Name() + "\": cleared before its first frame; nothing to clear");
        return;
    }
    if (marksMesh) {
        marksMesh->vertices.clear();
        marksMesh->normals.clear();
        marksMesh->uv.clear();
        marksMesh->colors.clear();
        marksMesh->indices.clear();
        marksMesh->Changed();
    }
    AllocateArrays();
    // The mesh is already empty, so an upload still pending is dropped.
    updated = false;
}

}  // namespace Pelotan
