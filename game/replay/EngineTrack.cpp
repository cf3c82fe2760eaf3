/*
 * Records gear and engine speed frame by frame as sparse keys, and rebuilds the frames between
 * them by straight lines. Append holds recent frames in pending_ until a line no longer fits or
 * the gear changes, then Emit packs a key into the last chunk as differences from the key before.
 * At answers from pending_ for frames after the last key and otherwise from a decoded chunk, one
 * of which stays cached. Finish has to come before Write, which saves chunks only.
 */
#include "game/replay/EngineTrack.h"

#include <algorithm>
#include <cmath>

#include "game/replay/PackedBytes.h"

namespace Pelotan {

namespace {

constexpr int kKeysPerChunk = 256;
constexpr size_t kChunkReserve = kKeysPerChunk * 3;

int QuantiseRpm(float rpm) {
    if (!std::isfinite(rpm)) return 0;
    return int(std::nearbyint(std::clamp(rpm, -100000.0f, 100000.0f) / EngineTrack::kRpmStep));
}

// 100 at frame 10 and 140 at frame 20 give 120 at frame 15. Equal frames return b, which avoids
// dividing by zero.
float Between(int a, int b, int fa, int fb, int f) {
    if (fb <= fa) return float(b);
    return float(a) + float(b - a) * float(f - fa) / float(fb - fa);
}

}  // namespace

// closedBytes_ covers every chunk but the last, whose buffer still grows and is measured here. The
// decoded cache is not counted.
size_t EngineTrack::Bytes() const {
    size_t n = closedBytes_ + chunks_.capacity() * sizeof(Chunk) + pending_.capacity() * sizeof(Key);
    if (!chunks_.empty()) n += chunks_.back().bytes.capacity();
    return n;
}

// pending_ holds each frame after lastKey_ in order, all in lastKey_'s gear; At indexes it on that
// basis. The first frame is a key at once, so there is always a start for the line.
void EngineTrack::Append(int gear, float rpm) {
    const Key k{frames_++, std::clamp(gear, 0, 127), QuantiseRpm(rpm)};
    if (!hasKey_) {
        Emit(k);
        return;
    }
    const Key& before = pending_.empty() ? lastKey_ : pending_.back();
    if (k.gear != before.gear) {
        // A shift: the last frame in the old gear and the first in the new are both keys, so no
        // line blends the two engine speeds.
        if (!pending_.empty()) Emit(pending_.back());
        pending_.clear();
        Emit(k);
        return;
    }
    pending_.push_back(k);
    if (pending_.size() == 1 || (int(pending_.size()) <= kMaxKeyGap && Fits(k))) return;
    // The frame before fitted everything up to it: it becomes a key, and the new frame goes on.
    Emit(pending_[pending_.size() - 2]);
    // Emit takes a reference into pending_, so the erase has to follow it. Only the new frame
    // remains, one after the new key.
    pending_.erase(pending_.begin(), pending_.end() - 1);
}

// Tests the line from the last key to the candidate against each frame between them. Keys hold
// speeds in units of kRpmStep, so the tolerance is converted to the same units.
bool EngineTrack::Fits(const Key& candidate) const {
    const float tolerance = kRpmTolerance / kRpmStep;
    for (size_t i = 0; i + 1 < pending_.size(); ++i) {
        const Key& truth = pending_[i];
        if (std::fabs(Between(lastKey_.rpm, candidate.rpm, lastKey_.frame, candidate.frame, truth.frame) - float(truth.rpm)) > tolerance)
            return false;
    }
    return true;
}

// Makes the last frame a key, as Read requires the keys to reach it.
void EngineTrack::Finish() {
    if (!pending_.empty()) Emit(pending_.back());
    pending_.clear();
    pending_.shrink_to_fit();
    chunks_.shrink_to_fit();
}

void EngineTrack::DropBefore(int frame) {
    // The open last chunk always stays; a chunk goes once the next one starts at or before frame.
    size_t n = 0;
    while (n + 1 < chunks_.size() && chunks_[n + 1].firstFrame <= frame) ++n;
    if (n == 0) return;
    for (size_t i = 0; i < n; ++i) closedBytes_ -= chunks_[i].bytes.capacity();
    chunks_.erase(chunks_.begin(), chunks_.begin() + std::ptrdiff_t(n));
    // The chunks have moved down by n, so the cached index would name a different one.
    cachedChunk_ = -1;
}

// The lowest frame for which DropBefore would remove a chunk.
int EngineTrack::NextDropFrame() const { return chunks_.size() > 1 ? chunks_[1].firstFrame : INT32_MAX; }

void EngineTrack::Emit(const Key& key) {
    if (chunks_.empty() || chunks_.back().count >= kKeysPerChunk) {
        const bool continued = !chunks_.empty();
        if (continued) {
            Chunk& closed = chunks_.back();
            closed.bytes.shrink_to_fit();
            // Counted after the shrink, because DropBefore later subtracts this same capacity.
            closedBytes_ += closed.bytes.capacity();
        }
        chunks_.emplace_back();
        Chunk& c = chunks_.back();
        c.bytes.reserve(kChunkReserve);
        // A chunk starts with the key the previous one ended on: no line spans two chunks.
        c.firstFrame = continued ? lastKey_.frame : key.frame;
        if (continued) {
            ByteWriter w{c.bytes};
            w.VarU(uint64_t(lastKey_.frame));
            w.U8(uint8_t(lastKey_.gear));
            w.VarI(lastKey_.rpm);
            c.count = 1;
        }
    }
    Chunk& c = chunks_.back();
    ByteWriter w{c.bytes};
    if (c.count == 0) {
        w.VarU(uint64_t(key.frame));
        w.U8(uint8_t(key.gear));
        w.VarI(key.rpm);
    } else {
        // Frame step and a gear-change bit in one number; the gear only when it changed.
        const bool shifted = key.gear != lastKey_.gear;
        // A step of 5 frames with a shift is stored as 11, without one as 10.
        w.VarU((uint64_t(key.frame - lastKey_.frame) << 1) | (shifted ? 1u : 0u));
        if (shifted) w.U8(uint8_t(key.gear));
        w.VarI(int64_t(key.rpm) - lastKey_.rpm);
    }
    ++c.count;
    c.lastFrame = key.frame;
    lastKey_ = key;
    hasKey_ = true;
    ++keys_;
    // The last chunk has just gained a key that a decoded copy of it would lack.
    if (cachedChunk_ >= int(chunks_.size()) - 2) cachedChunk_ = -1;
}

bool EngineTrack::Decode(const Chunk& c, std::vector<Key>& out) {
    out.clear();
    ByteReader r{c.bytes.data(), c.bytes.data() + c.bytes.size()};
    for (int i = 0; i < c.count; ++i) {
        Key k;
        if (out.empty()) {
            const uint64_t frame = r.VarU();
            if (frame > uint64_t(INT32_MAX)) return false;
            k.frame = int(frame);
            k.gear = r.U8();
            k.rpm = int(r.VarI());
        } else {
            const Key& p = out.back();
            const uint64_t v = r.VarU();
            const uint64_t step = v >> 1;
            // Frames must strictly rise for the binary search in At, and the upper bound keeps the
            // sum within int.
            if (step == 0 || step > uint64_t(INT32_MAX - p.frame)) return false;
            k.frame = p.frame + int(step);
            k.gear = (v & 1) ? r.U8() : p.gear;
            k.rpm = int(p.rpm + r.VarI());
        }
        if (!r.ok || k.gear > 127 || std::abs(k.rpm) > 100000) return false;
        out.push_back(k);
    }
    return r.AtEnd() && !out.empty() && out.front().frame == c.firstFrame && out.back().frame == c.lastFrame;
}

bool EngineTrack::At(int frame, int& gear, float& rpm) const {
    if (frames_ == 0 || !hasKey_) return false;
    frame = std::clamp(frame, 0, frames_ - 1);
    // With the last key at 40, frame 43 is pending_[2], returned without blending.
    if (frame > lastKey_.frame) {
        const Key& k = pending_[size_t(frame - lastKey_.frame - 1)];
        gear = k.gear;
        rpm = float(k.rpm) * kRpmStep;
        return true;
    }
    // Finds the first chunk starting after frame and steps back one. A frame older than the first
    // chunk gets that chunk's first key.
    auto it = std::upper_bound(chunks_.begin(), chunks_.end(), frame, [](int f, const Chunk& c) { return f < c.firstFrame; });
    const int index = it == chunks_.begin() ? 0 : int(it - chunks_.begin()) - 1;
    if (cachedChunk_ != index) {
        // This rewrites the cache inside a const method, so calls on one track must not overlap
        // between threads.
        Decode(chunks_[size_t(index)], cache_);  // our own bytes: they decode
        cachedChunk_ = index;
    }
    auto next = std::lower_bound(cache_.begin(), cache_.end(), frame, [](const Key& k, int f) { return k.frame < f; });
    if (next == cache_.end()) --next;
    if (next->frame == frame || next == cache_.begin()) {
        gear = next->gear;
        rpm = float(next->rpm) * kRpmStep;
        return true;
    }
    const Key& a = *(next - 1);
    // Append puts the two keys of a shift on neighbouring frames, so a frame between keys shares
    // the earlier one's gear.
    gear = a.gear;
    rpm = Between(a.rpm, next->rpm, a.frame, next->frame, frame) * kRpmStep;
    return true;
}

void EngineTrack::Write(ByteWriter& w) const {
    w.VarU(chunks_.size());
    for (const Chunk& c : chunks_) {
        w.VarU(uint64_t(c.firstFrame));
        w.VarU(uint64_t(c.lastFrame));
        w.VarU(uint64_t(c.count));
        w.VarU(c.bytes.size());
        w.out.insert(w.out.end(), c.bytes.begin(), c.bytes.end());
    }
}

// Clears the track, then checks each chunk while rebuilding the counters. The first chunk must
// start at frame 0 and each later one on the previous chunk's last key, so a track shortened by
// DropBefore is refused. hasKey_ and frames_ are set only after every check has passed.
bool EngineTrack::Read(ByteReader& r, int frames, std::string& error) {
    *this = EngineTrack();
    const uint64_t n = r.VarU();
    if (!r.ok || n == 0 || n > uint64_t(frames)) {
        error = "bad engine chunk count";
        return false;
    }
    std::vector<Key> keys;
    for (uint64_t i = 0; i < n; ++i) {
        Chunk c;
        const uint64_t first = r.VarU(), last = r.VarU(), count = r.VarU(), size = r.VarU();
        if (!r.ok || first > last || last >= uint64_t(frames) || count == 0 || count > uint64_t(kKeysPerChunk) ||
            size > size_t(r.end - r.p)) {
            error = "bad engine chunk header";
            return false;
        }
        c.firstFrame = int(first);
        c.lastFrame = int(last);
        c.count = int(count);
        c.bytes.assign(r.p, r.p + size);
        r.p += size;
        if (!Decode(c, keys) || (i == 0 && c.firstFrame != 0) || (i > 0 && c.firstFrame != lastKey_.frame)) {
            error = "damaged engine chunk";
            return false;
        }
        // A later chunk's opening key repeats the previous one's last and is counted once, as in
        // Emit.
        keys_ += int(keys.size()) - (i > 0 ? 1 : 0);
        lastKey_ = keys.back();
        chunks_.push_back(std::move(c));
    }
    if (lastKey_.frame != frames - 1) {
        error = "engine keys do not cover the frames";
        return false;
    }
    for (size_t i = 0; i + 1 < chunks_.size(); ++i) closedBytes_ += chunks_[i].bytes.capacity();
    hasKey_ = true;
    frames_ = frames;
    return true;
}

}  // namespace Pelotan
