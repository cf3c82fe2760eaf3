/*
 * Thins a stream of vehicle frames into three byte streams and rebuilds a single frame from them
 * on demand. Append feeds inputs and engine directly, but holds poses back in pending_ until a
 * curve from the last key to the newest frame no longer fits; then the last fitting frame becomes
 * a key. Keys and input events are packed into chunks that decode on their own, so Sample unpacks
 * one chunk of each and caches it. Finish has to run before Serialize, because held-back frames
 * have no stored key. Deserialize decodes each chunk once before it hands out a track.
 */
#include "game/replay/StateTrack.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Pelotan {

namespace {

constexpr int kKeysPerChunk = 128;
constexpr int kEventsPerChunk = 256;
// Room set aside when a chunk opens, 3328 bytes for keys and 1024 for events, so that an open
// chunk seldom regrows. It is no limit, and closing a chunk gives the slack back.
constexpr size_t kKeyChunkReserve = kKeysPerChunk * 26;
constexpr size_t kEventChunkReserve = kEventsPerChunk * 4;
// 4: keys of form 3 and the engine; 3: keys of form 2 and the engine; 2: the same without the
// engine; 1: the oldest key form. All read.
constexpr uint8_t kFormatVersion = 4;
// A version 4 recording that keeps rotations alone starts its version byte with this bit set, so
// it reads 0x84.
constexpr uint8_t kRotationOnlyBit = 0x80;  // on the version: the keys keep rotations alone (form 4 on)
// Versions 2 and 3 share key form 2 and differ only in the engine data. VersionOf is the inverse,
// so a track read from an older form is written back under its own version.
int KeyFormatOf(int version) { return version <= 2 ? version : version == 3 ? 2 : 3; }
uint8_t VersionOf(int keyFormat, bool engine) { return uint8_t(!engine ? keyFormat : keyFormat == 2 ? 3 : kFormatVersion); }
constexpr char kMagic[4] = {'R', 'L', 'T', 'K'};
// An input value moves this many 127ths, and at most every few frames (the bars more often than
// the pedals, whose drift only the engine note hears), before a drift is stored; throttle and brake
// going to or from zero (the bike physics and the brake light tell those apart) within a few
// frames, and the wheelie and stoppie switches at once.
constexpr int kInputHysteresis = 8;
// Frames are counted from the last stored event of any kind, so an event for one input also
// restarts the wait of the others.
constexpr int kSteerDriftFrames = 10;
constexpr int kPedalDriftFrames = 15;
constexpr int kInputZeroFrames = 3;

enum InputBits : uint8_t { kThrottle = 1, kBrake = 2, kSteer = 4, kStoppie = 8, kWheelie = 16 };

// Maps -1..1 to -127..127; -128 is never produced, so dividing by 127 in Sample stays within
// -1..1. NaN and infinity become 0, because converting NaN to an integer is undefined.
int8_t QuantiseInput(float v) {
    if (!std::isfinite(v)) return 0;
    return int8_t(std::clamp(std::nearbyint(v * 127.0f), -127.0f, 127.0f));
}

// Multiplying after each byte makes the order of the bytes count. Changing either constant would
// make every stored recording fail its check.
uint32_t Checksum(const uint8_t* p, size_t n) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
    return h;
}

// Needs chunks sorted by firstFrame. With chunks starting at 0, 300 and 640, frame 300 gives index
// 1 and frame 299 gives 0; a frame before the first chunk also gives 0. The list must not be
// empty, since the result is used as an index.
template <class T>
int LastStartingAtOrBefore(const std::vector<T>& chunks, int frame) {
    auto it = std::upper_bound(chunks.begin(), chunks.end(), frame, [](int f, const T& c) { return f < c.firstFrame; });
    return it == chunks.begin() ? 0 : int(it - chunks.begin()) - 1;
}

}  // namespace

StateTrack::StateTrack(float stepSeconds, Settings settings)
    : step_(stepSeconds > 0 && std::isfinite(stepSeconds) ? stepSeconds : 0.02f),
      settings_(settings),
      cosHalfTolerance_(std::cos(settings.rotationTolerance * 0.5f * 3.14159265f / 180.0f)) {
    settings_.maxKeyGap = std::max(2, settings_.maxKeyGap);
    // One more than the gap, because Append adds the new frame before it finds the segment too
    // long.
    pending_.reserve(size_t(settings_.maxKeyGap) + 1);
}

StateTrack::Inputs StateTrack::Quantise(const VehicleState& s) {
    Inputs in;
    in.throttle = QuantiseInput(s.Throttle);
    in.brake = QuantiseInput(s.Brake);
    in.steer = QuantiseInput(s.Steer);
    in.stoppie = s.Stoppie;
    in.wheelie = s.Wheelie;
    return in;
}

// Compares with the last stored inputs, not the previous frame, so a slow drift adds up until it
// counts. Steer going from 20 to 27 is not stored, 28 is once 10 frames have passed. Throttle
// going from 0 to 3 is stored after 3 frames, although the change is below the threshold.
bool StateTrack::InputsChanged(const Inputs& now, int frame) const {
    if (now.stoppie != lastInputs_.stoppie || now.wheelie != lastInputs_.wheelie) return true;
    const int since = frame - lastEvent_.frame;
    auto moved = [since](int a, int b, bool pedal) {
        if (a == b) return false;
        if (pedal && (a == 0) != (b == 0)) return since >= kInputZeroFrames;
        return since >= (pedal ? kPedalDriftFrames : kSteerDriftFrames) && std::abs(a - b) >= kInputHysteresis;
    };
    return moved(now.throttle, lastInputs_.throttle, true) || moved(now.brake, lastInputs_.brake, true) ||
           moved(now.steer, lastInputs_.steer, false);
}

// Append calls this for every frame, so closed chunks come from the running total closedBytes_ and
// only the open chunk of each list is looked at.
size_t StateTrack::Bytes() const {
    // What the recording holds: its stored bytes and the frames still held back. The read-back
    // caches (one decoded chunk, a few kilobytes) are working memory of playback, not counted.
    size_t n = sizeof(*this) + closedBytes_;
    if (!keyChunks_.empty()) n += keyChunks_.back().bytes.size();
    if (!inputChunks_.empty()) n += inputChunks_.back().bytes.size();
    n += (keyChunks_.capacity() + inputChunks_.capacity()) * sizeof(Chunk);
    n += pending_.size() * sizeof(VehicleState);
    return n + engine_.Bytes();
}

StateTrack::ByteSplit StateTrack::Split() const {
    ByteSplit b;
    for (const Chunk& c : keyChunks_) b.poseKeys += c.bytes.size();
    for (const Chunk& c : inputChunks_) b.inputs += c.bytes.size();
    b.engine = engine_.Bytes();
    const size_t all = Bytes();
    // Closed chunks are counted by capacity in Bytes() but by size here, so any slack lands in
    // rest. The min keeps the unsigned subtraction from wrapping.
    b.rest = all - std::min(all, b.poseKeys + b.inputs + b.engine);
    return b;
}

// Keys are written and read with this whole number, so both sides must derive it from the same
// step: 0.02 s gives 20000.
int64_t StateTrack::StepMicros() const { return int64_t(std::lround(double(step_) * 1e6)); }

// Keeps pending_[0] at the frame right after lastKey_, which Fits and Sample rely on to turn an
// index into a frame number. A refused frame takes no number and leaves no input or engine data.
bool StateTrack::Append(const VehicleState& state) {
    if (full_ || keyFormat_ != PoseKey::kFormat || !hasEngine_) return false;
    if (Bytes() >= settings_.maxBytes) {
        // Nothing clears this again, not even DropBefore, so a rolling recording has to drop old
        // chunks before it reaches the ceiling.
        full_ = true;
        return false;
    }
    const int frame = frames_++;
    Inputs in = Quantise(state);
    if (!hasInputs_ || InputsChanged(in, frame)) WriteInputs(frame, in);
    // Called for each accepted frame without a frame number, so the engine track must receive
    // every one to stay in step with frames_.
    engine_.Append(state.Gear, state.EngineRPM);

    const bool turnOnly = settings_.rotationOnly;
    PoseKey key = PoseKey::From(frame, turnOnly ? rl::Vector3{} : state.Position, state.Rotation, turnOnly ? rl::Vector3{} : state.Velocity,
                                turnOnly ? rl::Vector3{} : state.AngularVelocity);
    // The first frame becomes a key at once, which gives all later segments a start.
    if (!hasKey_) {
        EmitKey(key);
        return true;
    }
    pending_.push_back(state);
    // A single held-back frame has nothing between it and the last key, so it needs no test. With
    // a gap of 50, the 51st held-back frame forces a key at the 50th.
    if (pending_.size() == 1 || (int(pending_.size()) <= settings_.maxKeyGap && Fits(key))) {
        candidate_ = key;
        return true;
    }
    // The previous candidate fitted every frame before it: it becomes a key, and the new frame
    // starts the next segment.
    EmitKey(candidate_);
    // Say the last key is frame 0 and frame 8 breaks the fit: frame 7 becomes the key and only
    // frame 8 stays, again directly after the last key.
    pending_.erase(pending_.begin(), pending_.end() - 1);
    candidate_ = key;
    return true;
}

// Tests every held-back frame except the newest, which is the candidate itself. The work grows
// with the number of pending frames, which is why maxKeyGap bounds it.
bool StateTrack::Fits(const PoseKey& candidate) const {
    PoseSegment segment(lastKey_, candidate, step_);
    // Squared once so that the loop needs no square root: 0.018 m gives 0.000324.
    const float tolerance2 = settings_.positionTolerance * settings_.positionTolerance;
    rl::Vector3 p;
    rl::Quaternion q;
    for (size_t i = 0; i + 1 < pending_.size(); ++i) {
        segment.At(lastKey_.frame + 1 + int(i), p, q);
        const VehicleState& truth = pending_[i];
        if (!settings_.rotationOnly && (p - truth.Position).SqrMagnitude() > tolerance2) return false;
        // q and -q are the same rotation, so the sign of the dot product is dropped.
        if (std::fabs(rl::Quaternion::Dot(q, truth.Rotation)) < cosHalfTolerance_) return false;
    }
    return true;
}

// Turns the newest frame into a key even if the curve could have gone further, so the last key
// sits on the last frame, as Deserialize demands. With nothing pending that is already so.
void StateTrack::Finish() {
    engine_.Finish();
    if (pending_.empty()) return;
    EmitKey(candidate_);
    pending_.clear();
    keyChunks_.shrink_to_fit();
    inputChunks_.shrink_to_fit();
}

void StateTrack::DropBefore(int frame) {
    // On an empty track this gives -1, and the next line returns. A frame at or before the current
    // first one changes nothing, so the start only moves forward.
    frame = std::min(frame, frames_ - 1);
    if (frame <= firstFrame_) return;
    // The open last chunk of each list always stays; a chunk goes once the next starts at or before frame.
    auto drop = [&](std::vector<Chunk>& list) {
        // With chunks starting at 0, 300 and 640, frame 400 frees the first and frame 700 the
        // first two. The chunk holding the frame stays whole, and Sample clamps to firstFrame_ to
        // hide its older part.
        size_t n = 0;
        while (n + 1 < list.size() && list[n + 1].firstFrame <= frame) ++n;
        // Takes off exactly what was added when the chunk closed, its capacity rather than its
        // size.
        for (size_t i = 0; i < n; ++i) closedBytes_ -= list[i].bytes.capacity();
        list.erase(list.begin(), list.begin() + std::ptrdiff_t(n));
    };
    drop(keyChunks_);
    drop(inputChunks_);
    engine_.DropBefore(frame);
    firstFrame_ = frame;
    // Erasing chunks shifts the indices, so a cached index would now name another chunk.
    keyChunkIndex_ = -1;
    inputChunkIndex_ = -1;
    segmentValid_ = false;
}

int StateTrack::NextDropFrame() const {
    // A list's first chunk can go once its second one starts, so the earliest second start is the
    // answer; a list with one chunk has nothing to give.
    int at = engine_.NextDropFrame();
    for (const std::vector<Chunk>* list : {&keyChunks_, &inputChunks_})
        if (list->size() > 1) at = std::min(at, (*list)[1].firstFrame);
    return at;
}

// Must run while the full chunk is still the last in the list, before EmitKey adds the next. It
// counts capacity because shrink_to_fit is only a request.
void StateTrack::CountBytes() {
    Chunk& closed = keyChunks_.back();
    closed.bytes.shrink_to_fit();
    closedBytes_ += closed.bytes.capacity();
}

// Stores a key and makes it the start of the next segment. A chunk after the first opens with a
// repeated key, so it holds 127 new ones; keys_ leaves the repeat out.
void StateTrack::EmitKey(const PoseKey& key) {
    if (keyChunks_.empty() || keyChunks_.back().count >= kKeysPerChunk) {
        const bool continued = !keyChunks_.empty();
        if (continued) CountBytes();
        keyChunks_.emplace_back();
        Chunk& c = keyChunks_.back();
        c.bytes.reserve(kKeyChunkReserve);
        ByteWriter w{c.bytes};
        // A chunk starts with the key the previous one ended on, so no segment spans two chunks
        // and any chunk decodes on its own.
        if (continued) {
            lastKey_.Write(w, nullptr, nullptr, StepMicros(), settings_.rotationOnly);
            c.firstFrame = lastKey_.frame;
            c.count = 1;
        } else {
            c.firstFrame = key.frame;
        }
    }
    Chunk& c = keyChunks_.back();
    ByteWriter w{c.bytes};
    // The key is written relative to the keys before it in the same chunk only. Right after a
    // repeat the count is 1, so keyBeforeLast_, which lies in the previous chunk, is withheld;
    // DecodeKeys makes the same choice from the number of keys it has read.
    key.Write(w, c.count > 0 ? &lastKey_ : nullptr, c.count > 1 ? &keyBeforeLast_ : nullptr, StepMicros(), settings_.rotationOnly);
    ++c.count;
    c.lastFrame = key.frame;
    keyBeforeLast_ = lastKey_;
    lastKey_ = key;
    hasKey_ = true;
    ++keys_;
    // The last chunk has just grown, so a decoded copy of it would lack the new key.
    if (keyChunkIndex_ == int(keyChunks_.size()) - 1 || keyChunkIndex_ == int(keyChunks_.size()) - 2) keyChunkIndex_ = -1;
    segmentValid_ = false;
}

// Stores an event as the frame distance, a mask and the changed values. With the last event at
// frame 100 and steer going from 0 to -20 at frame 112, it writes 12, the steer bit and -20. Once
// an event is due, small drifts of the other inputs go along with it.
void StateTrack::WriteInputs(int frame, const Inputs& in) {
    // The first event of a chunk holds its absolute frame and all three values, so the chunk can
    // be read without the one before.
    const bool fresh = inputChunks_.empty() || inputChunks_.back().count >= kEventsPerChunk;
    if (fresh) {
        if (!inputChunks_.empty()) {
            Chunk& closed = inputChunks_.back();
            closed.bytes.shrink_to_fit();
            closedBytes_ += closed.bytes.capacity();
        }
        inputChunks_.emplace_back();
        inputChunks_.back().bytes.reserve(kEventChunkReserve);
        inputChunks_.back().firstFrame = frame;
    }
    Chunk& c = inputChunks_.back();
    ByteWriter w{c.bytes};
    // These two bits hold the state itself, not a change, so they are set in every event for as
    // long as the switch is on.
    uint8_t mask = (in.stoppie ? kStoppie : 0) | (in.wheelie ? kWheelie : 0);
    if (fresh || in.throttle != lastEvent_.inputs.throttle) mask |= kThrottle;
    if (fresh || in.brake != lastEvent_.inputs.brake) mask |= kBrake;
    if (fresh || in.steer != lastEvent_.inputs.steer) mask |= kSteer;
    w.VarU(uint64_t(fresh ? frame : frame - lastEvent_.frame));
    w.U8(mask);
    if (mask & kThrottle) w.U8(uint8_t(in.throttle));
    if (mask & kBrake) w.U8(uint8_t(in.brake));
    if (mask & kSteer) w.U8(uint8_t(in.steer));
    ++c.count;
    c.lastFrame = frame;
    lastEvent_ = {frame, in};
    lastInputs_ = in;
    hasInputs_ = true;
    if (inputChunkIndex_ == int(inputChunks_.size()) - 1) inputChunkIndex_ = -1;
}

// False if the bytes run out or are left over, the frames do not strictly rise, or the ends
// disagree with the chunk header. SegmentAt's binary search depends on that rising order.
bool StateTrack::DecodeKeys(const Chunk& c, std::vector<PoseKey>& out, int64_t stepMicros, int format, bool rotationOnly) {
    out.clear();
    ByteReader r{c.bytes.data(), c.bytes.data() + c.bytes.size()};
    for (int i = 0; i < c.count; ++i) {
        PoseKey k = PoseKey::Read(r, out.empty() ? nullptr : &out.back(), out.size() > 1 ? &out[out.size() - 2] : nullptr, stepMicros, format,
                                  rotationOnly);
        if (!r.ok || (!out.empty() && k.frame <= out.back().frame)) return false;
        out.push_back(k);
    }
    return r.AtEnd() && !out.empty() && out.front().frame == c.firstFrame && out.back().frame == c.lastFrame;
}

bool StateTrack::DecodeInputs(const Chunk& c, std::vector<InputEvent>& out) {
    out.clear();
    ByteReader r{c.bytes.data(), c.bytes.data() + c.bytes.size()};
    for (int i = 0; i < c.count; ++i) {
        // Starts from the previous event, so values whose mask bit is clear carry over.
        InputEvent e = out.empty() ? InputEvent{} : out.back();
        uint64_t delta = r.VarU();
        // Checked before the conversion to int, which could not hold a larger value.
        if (delta > uint64_t(INT32_MAX)) return false;
        e.frame = out.empty() ? int(delta) : e.frame + int(delta);
        uint8_t mask = r.U8();
        // The low three bits are throttle, brake and steer; the first event has no earlier one to
        // take a missing value from.
        if (out.empty() && (mask & 7) != 7) return false;
        if (!out.empty() && delta == 0) return false;
        if (mask & kThrottle) e.inputs.throttle = int8_t(r.U8());
        if (mask & kBrake) e.inputs.brake = int8_t(r.U8());
        if (mask & kSteer) e.inputs.steer = int8_t(r.U8());
        e.inputs.stoppie = mask & kStoppie;
        e.inputs.wheelie = mask & kWheelie;
        if (!r.ok) return false;
        out.push_back(e);
    }
    return r.AtEnd() && !out.empty() && out.front().frame == c.firstFrame && out.back().frame == c.lastFrame;
}

const PoseSegment& StateTrack::SegmentAt(int frame) const {
    // Playback mostly stays within one segment, so this avoids both searches. Whatever changes the
    // keys or chunks has to clear segmentValid_.
    if (segmentValid_ && segment_.FirstFrame() <= frame && frame <= segment_.LastFrame()) return segment_;
    int index = LastStartingAtOrBefore(keyChunks_, frame);
    if (keyChunkIndex_ != index) {
        DecodeKeys(keyChunks_[size_t(index)], keyCache_, StepMicros(), keyFormat_, settings_.rotationOnly);  // our own bytes: they decode
        keyChunkIndex_ = index;
    }
    // Only the very first chunk can hold a single key, before a second one is stored; the segment
    // then runs from that key to itself.
    if (keyCache_.size() < 2) {
        segment_ = PoseSegment(keyCache_.front(), keyCache_.front(), step_);
    } else {
        // Leaving the last key out of the search puts its frame into the segment that ends there.
        // With keys at 0, 7 and 20, frame 7 gives the segment 7 to 20, and so does frame 20.
        auto it = std::upper_bound(keyCache_.begin(), keyCache_.end() - 1, frame, [](int f, const PoseKey& k) { return f < k.frame; });
        size_t i = size_t(std::max<std::ptrdiff_t>(0, (it - keyCache_.begin()) - 1));
        i = std::min(i, keyCache_.size() - 2);
        segment_ = PoseSegment(keyCache_[i], keyCache_[i + 1], step_);
    }
    segmentValid_ = true;
    return segment_;
}

StateTrack::Inputs StateTrack::InputsAt(int frame) const {
    if (inputChunks_.empty()) return {};
    int index = LastStartingAtOrBefore(inputChunks_, frame);
    if (inputChunkIndex_ != index) {
        DecodeInputs(inputChunks_[size_t(index)], inputCache_);
        inputChunkIndex_ = index;
    }
    // The last event at or before the frame holds: with events at 100 and 112, frame 111 still
    // reads the one at 100.
    auto it = std::upper_bound(inputCache_.begin(), inputCache_.end(), frame, [](int f, const InputEvent& e) { return f < e.frame; });
    if (it == inputCache_.begin()) return inputCache_.empty() ? Inputs{} : inputCache_.front().inputs;
    return (it - 1)->inputs;
}

VehicleState StateTrack::Sample(int frame) const {
    VehicleState out;
    if (frames_ == 0 || !hasKey_) return out;
    frame = std::clamp(frame, firstFrame_, frames_ - 1);
    Inputs in = InputsAt(frame);
    // Frames after the last key come from pending_: with the last key at 7, frame 9 is
    // pending_[1].
    if (frame > lastKey_.frame && size_t(frame - lastKey_.frame - 1) < pending_.size()) {
        out = pending_[size_t(frame - lastKey_.frame - 1)];
    } else {
        const PoseSegment& s = SegmentAt(frame);
        s.At(frame, out.Position, out.Rotation);
        s.Motion(frame, out.Velocity, out.AngularVelocity);
    }
    // Inputs come from the stored events even for a held-back frame, so they do not change when a
    // key later covers it.
    out.Throttle = float(in.throttle) / 127.0f;
    out.Brake = float(in.brake) / 127.0f;
    out.Steer = float(in.steer) / 127.0f;
    out.Handbrake = 0;
    out.Stoppie = in.stoppie;
    out.Wheelie = in.wheelie;
    out.Gear = 0;
    out.EngineRPM = 0;
    if (hasEngine_) engine_.At(frame, out.Gear, out.EngineRPM);
    return out;
}

// ---- byte form ----------------------------------------------------------------------------------

std::vector<uint8_t> StateTrack::Serialize() const {
    std::vector<uint8_t> out;
    ByteWriter w{out};
    for (char m : kMagic) w.U8(uint8_t(m));
    w.U8(uint8_t(VersionOf(keyFormat_, hasEngine_) | (settings_.rotationOnly ? kRotationOnlyBit : 0)));
    uint32_t stepBits;
    std::memcpy(&stepBits, &step_, 4);
    // Lowest byte first whatever the machine's own byte order; Deserialize puts the bits together
    // the same way.
    for (int b = 0; b < 4; ++b) w.U8(uint8_t(stepBits >> (8 * b)));
    // Held-back frames have no key and are left out of the count; after Finish there are none.
    w.VarU(uint64_t(frames_ - int(pending_.size())));
    for (const std::vector<Chunk>* list : {&keyChunks_, &inputChunks_}) {
        w.VarU(list->size());
        for (const Chunk& c : *list) {
            w.VarU(uint64_t(c.firstFrame));
            w.VarU(uint64_t(c.lastFrame));
            w.VarU(uint64_t(c.count));
            w.VarU(c.bytes.size());
            out.insert(out.end(), c.bytes.begin(), c.bytes.end());
        }
    }
    if (hasEngine_) engine_.Write(w);
    // Covers everything written so far, so it has to come last.
    uint32_t sum = Checksum(out.data(), out.size());
    for (int b = 0; b < 4; ++b) w.U8(uint8_t(sum >> (8 * b)));
    return out;
}

std::shared_ptr<StateTrack> StateTrack::Deserialize(const std::vector<uint8_t>& bytes, std::string& error) {
    // Magic, version, step and checksum alone take 13 bytes; this also keeps the subtraction below
    // from wrapping.
    if (bytes.size() < 4 + 1 + 4 + 4) {
        error = "too short";
        return nullptr;
    }
    const size_t body = bytes.size() - 4;
    uint32_t stored = uint32_t(bytes[body]) | uint32_t(bytes[body + 1]) << 8 | uint32_t(bytes[body + 2]) << 16 | uint32_t(bytes[body + 3]) << 24;
    if (Checksum(bytes.data(), body) != stored) {
        error = "checksum mismatch";
        return nullptr;
    }
    ByteReader r{bytes.data(), bytes.data() + body};
    for (char m : kMagic)
        if (r.U8() != uint8_t(m)) {
            error = "not a recording";
            return nullptr;
        }
    const uint8_t versionByte = r.U8();
    const uint8_t version = versionByte & uint8_t(~kRotationOnlyBit);
    const bool rotationOnly = versionByte & kRotationOnlyBit;
    // Versions before 4 have no rotation-only keys, so the bit is refused on them.
    if (version < 1 || version > kFormatVersion || (rotationOnly && version < 4)) {
        error = "unknown format version";
        return nullptr;
    }
    uint32_t stepBits = 0;
    for (int b = 0; b < 4; ++b) stepBits |= uint32_t(r.U8()) << (8 * b);
    float step;
    std::memcpy(&step, &stepBits, 4);
    uint64_t frames = r.VarU();
    // Written as a negated range so that a NaN step fails too. The frame limit keeps later
    // conversions to int in range.
    if (!(step > 0.0001f && step < 1.0f) || frames == 0 || frames > 100'000'000) {
        error = "implausible step or frame count";
        return nullptr;
    }
    Settings settings;
    // The tolerances are not stored; they only matter when keys are chosen, not when frames are
    // read back.
    settings.rotationOnly = rotationOnly;
    auto track = std::make_shared<StateTrack>(step, settings);
    track->frames_ = int(frames);
    track->keyFormat_ = KeyFormatOf(version);
    track->hasEngine_ = version >= 3;
    for (std::vector<Chunk>* list : {&track->keyChunks_, &track->inputChunks_}) {
        uint64_t n = r.VarU();
        if (!r.ok || n == 0 || n > frames) {
            error = "bad chunk count";
            return nullptr;
        }
        for (uint64_t i = 0; i < n; ++i) {
            Chunk c;
            uint64_t first = r.VarU(), last = r.VarU(), count = r.VarU(), size = r.VarU();
            // The size is held against the bytes left before anything is copied. The count limit
            // is the larger of the two kinds, as both lists share this loop.
            if (!r.ok || first > last || last >= frames || count == 0 || count > uint64_t(std::max(kKeysPerChunk, kEventsPerChunk)) || size > size_t(r.end - r.p)) {
                error = "bad chunk header";
                return nullptr;
            }
            c.firstFrame = int(first);
            c.lastFrame = int(last);
            c.count = int(count);
            c.bytes.assign(r.p, r.p + size);
            r.p += size;
            list->push_back(std::move(c));
        }
    }
    if (track->hasEngine_ && !track->engine_.Read(r, int(frames), error)) return nullptr;
    if (!r.ok || !r.AtEnd()) {
        error = "trailing or missing bytes";
        return nullptr;
    }
    // Every chunk must decode and join the next; the keys span every frame.
    std::vector<PoseKey> keys;
    for (size_t i = 0; i < track->keyChunks_.size(); ++i) {
        const Chunk& c = track->keyChunks_[i];
        std::vector<PoseKey> decoded;
        // The first chunk must start at frame 0, and each later one must repeat the last key of
        // the one before, in frame and position; otherwise the motion would jump where chunks
        // meet.
        if (!DecodeKeys(c, decoded, track->StepMicros(), track->keyFormat_, rotationOnly) || (i == 0 && c.firstFrame != 0) ||
            (i > 0 && (c.firstFrame != keys.back().frame || std::memcmp(decoded.front().mm, keys.back().mm, sizeof(keys.back().mm)) != 0))) {
            error = "damaged key chunk";
            return nullptr;
        }
        // The repeated key is not counted again: two chunks of 128 keys give 255.
        track->keys_ += int(decoded.size()) - (i > 0 ? 1 : 0);
        keys.push_back(decoded.back());
    }
    if (keys.back().frame != int(frames) - 1) {
        error = "keys do not cover the frames";
        return nullptr;
    }
    std::vector<InputEvent> events;
    int previous = -1;
    for (size_t i = 0; i < track->inputChunks_.size(); ++i) {
        const Chunk& c = track->inputChunks_[i];
        // Input chunks share no event, so each must start after the last frame of the one before.
        if (!DecodeInputs(c, events) || (i == 0 && c.firstFrame != 0) || c.firstFrame <= previous) {
            error = "damaged input chunk";
            return nullptr;
        }
        previous = c.lastFrame;
    }
    track->lastKey_ = keys.back();
    track->hasKey_ = true;
    track->lastEvent_ = events.back();
    track->lastInputs_ = events.back().inputs;
    track->hasInputs_ = true;
    // The last chunk is left out because Bytes() adds it separately.
    for (auto* list : {&track->keyChunks_, &track->inputChunks_})
        for (size_t i = 0; i + 1 < list->size(); ++i) track->closedBytes_ += (*list)[i].bytes.capacity();
    return track;
}

}  // namespace Pelotan
