#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/render/MeshRenderer.h"
#include "game/vehicle/MarkSection.h"

namespace Pelotan {

// Every skid mark of the scene as one dynamic mesh: a ring of MAX_MARKS sections, each drawing the
// quad from the previous section of its streak. When the ring is full the oldest section is
// overwritten, so memory stays fixed however long the race runs.
class Skidmark : public rl::Component {
    RL_COMPONENT(Skidmark)
public:
    static constexpr int MAX_MARKS = 1024;
    static constexpr float MARK_WIDTH = 0.35f;
    static constexpr float GROUND_OFFSET = 0.02f;
    static constexpr float MIN_DISTANCE = 1;
    static constexpr float MIN_SQR_DISTANCE = MIN_DISTANCE * MIN_DISTANCE;
    // The oldest sections of the ring fade out over this many sections before they are reused.
    static constexpr int kFadeSections = 128;

    // Vertex colour, 8 bits a channel.
    struct Color32 {
        uint8_t r = 0, g = 0, b = 0, a = 0;
    };

    std::shared_ptr<rl::Material> skidmarksMaterial;
    int markIndex = 0;
    std::vector<MarkSection> skidmarks;
    std::shared_ptr<rl::Mesh> marksMesh;
    rl::Ref<rl::MeshRenderer> mr;
    std::vector<rl::Vector3> vertices;
    std::vector<rl::Vector3> normals;
    std::vector<rl::Vector4> tangents;
    std::vector<Color32> colors;
    std::vector<rl::Vector2> uvs;
    std::vector<int> triangles;
    bool updated = false;
    bool haveSetBounds = false;

    static void Describe(rl::FieldTable<Skidmark>& f);

    void OnFirstFrame() override;
    void OnLateUpdate() override;

    // Adds a mark at pos continuing the streak whose last section is lastIndex (-1 starts one);
    // returns the new section, lastIndex when pos is too close to it, or -1 for a negative intensity.
    int AddSkidMark(const rl::Vector3& pos, const rl::Vector3& normal, float intensity, int lastIndex);
    void UpdateSkidmarksMesh();
    // Empties the mesh and its arrays (the replay's restart); the ring position is kept.
    void ClearSkidmarks();
    // Copies the arrays into the mesh (the late call does this once per frame when a mark was added).
    void UploadMesh();
    bool Ready() const { return !skidmarks.empty(); }
    uint64_t Uploads() const { return uploads_; }

private:
    void AllocateArrays();
    uint64_t uploads_ = 0;
};

}  // namespace Pelotan
