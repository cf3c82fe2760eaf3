/*
 * Sorts shadow casters by how long their model matrix has stayed the same, and hashes the still
 * ones with the light projection so a caller can tell whether a kept shadow map still fits. Split
 * remembers each caster's matrix and the frame it last changed; Signature reads only the list it
 * is given. The pointers Split hands out point into the casters vector and last no longer than its
 * elements do.
 */
#include "engine/render/StillCasters.h"

#include <cstring>

namespace rl {

namespace {
// FNV-1a over raw bytes: the signature only has to change when what is drawn changes.
uint64_t Mix(uint64_t h, const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}
}  // namespace

size_t StillCasters::KeyHash::operator()(const Key& k) const {
    uint64_t h = 1469598103934665603ull;
    // The fields are hashed one by one because Key may have padding after chunk, and its stray
    // bytes would give equal keys different hashes.
    h = Mix(h, &k.owner, sizeof k.owner);
    h = Mix(h, &k.mesh, sizeof k.mesh);
    h = Mix(h, &k.subMesh, sizeof k.subMesh);
    h = Mix(h, &k.chunk, sizeof k.chunk);
    return size_t(h);
}

void StillCasters::Split(const std::vector<DrawItem>& casters, uint64_t frame, std::vector<const DrawItem*>& still,
                         std::vector<const DrawItem*>& moving) {
    still.clear();
    moving.clear();
    for (const DrawItem& d : casters) {
        Entry& e = entries_[Key{d.owner, d.mesh, d.subMesh, d.chunk}];
        // A lastSeen of 0 marks a fresh entry, so frames should count from 1. A caster first seen
        // at frame 100 is moving through frame 129 and still from 130.
        if (e.lastSeen == 0 || !(e.model == d.model)) {
            e.model = d.model;
            e.stillSince = frame;
        }
        e.lastSeen = frame;
        (frame - e.stillSince >= kStillFrames ? still : moving).push_back(&d);
    }
    if (frame - lastPrune_ >= kForgetFrames) {
        lastPrune_ = frame;
        for (auto it = entries_.begin(); it != entries_.end();)
            it = frame - it->second.lastSeen > kForgetFrames ? entries_.erase(it) : std::next(it);
    }
}

uint64_t StillCasters::Signature(const std::vector<const DrawItem*>& still, const Matrix4x4& lightViewProj) {
    uint64_t h = Mix(1469598103934665603ull, lightViewProj.m, sizeof lightViewProj.m);
    // Order counts: the same casters listed in another order give another signature.
    for (const DrawItem* d : still) {
        h = Mix(h, &d->owner, sizeof d->owner);
        h = Mix(h, &d->mesh, sizeof d->mesh);
        h = Mix(h, &d->subMesh, sizeof d->subMesh);
        h = Mix(h, &d->chunk, sizeof d->chunk);
        h = Mix(h, d->model.m, sizeof d->model.m);
    }
    return h;
}

}  // namespace rl
