/*
 * Stores one moment of a body's motion as integers and packs it into a byte stream as small
 * differences from what earlier keys predict. From quantizes the floats and Decode turns the
 * integers back, so the writer sees the same rounded pose a reader will get. Write and Read must
 * go through the fields in the same order and be given the same previous keys, step length and
 * rotationOnly flag, because the bytes carry none of these. All prediction is done in integers,
 * which keeps both sides in exact agreement.
 */
#include "game/replay/PoseKey.h"

#include <algorithm>
#include <cmath>

namespace Pelotan {

namespace {

constexpr float kMetresPerUnit = 0.001f;
// With 16-bit storage this reaches ±327.67 m/s, and the spin unit below reaches ±65.534.
constexpr float kVelocityUnit = 0.01f;
constexpr float kSpinUnit = 0.002f;
constexpr float kRotationRange = 0.70710678f;  // the smaller components of a unit quaternion lie within ±1/√2
// Components run from -16383 to 16383 and are stored with 16383 added, so 0 to 32766 fits 15 bits
// and zero is stored exactly.
constexpr int kRotationSteps = 16383;

// Works in double, as a float has too few digits for millimetres far from the origin. The clamp to
// 2000 km either way keeps the conversion to int32_t defined, and NaN or infinity becomes 0.
int32_t ToMillimetres(float v) {
    double q = std::nearbyint(double(v) / double(kMetresPerUnit));
    if (!std::isfinite(q)) return 0;
    return int32_t(std::clamp(q, -2.0e9, 2.0e9));
}

// 12.34 m/s at 0.01 per unit gives 1234. Values out of range stick at ±32767, and non-finite ones
// become 0.
int16_t ToShort(float v, float unit) {
    float q = std::nearbyint(v / unit);
    if (!std::isfinite(q)) return 0;
    return int16_t(std::clamp(q, -32767.0f, 32767.0f));
}

// Bits 45 and 46 hold the index of the largest component; the other three follow in x, y, z, w
// order, 15 bits each, at shifts 30, 15 and 0. A quarter turn about y, (0, 0.7071, 0, 0.7071),
// ties y with w; the strict comparison keeps y as largest, and x, z, w are stored as 16383, 16383,
// 32766.
uint64_t PackRotation(rl::Quaternion q) {
    float c[4] = {q.x, q.y, q.z, q.w};
    float len = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2] + c[3] * c[3]);
    if (!(len > 1e-6f) || !std::isfinite(len)) {  // identity: w largest, the rest zero
        const uint64_t zero = uint64_t(kRotationSteps);
        return (3ull << 45) | (zero << 30) | (zero << 15) | zero;
    }
    int largest = 0;
    for (int i = 1; i < 4; ++i)
        if (std::fabs(c[i]) > std::fabs(c[largest])) largest = i;
    float sign = c[largest] < 0 ? -1.0f : 1.0f;  // q and -q are the same rotation: keep the largest positive
    uint64_t bits = uint64_t(largest) << 45;
    int slot = 0;
    for (int i = 0; i < 4; ++i) {
        if (i == largest) continue;
        // Rounding in the divisions can push a component just past 1, hence the clamp.
        float v = std::clamp(sign * c[i] / len / kRotationRange, -1.0f, 1.0f);
        int q15 = int(std::nearbyint(v * float(kRotationSteps)));
        bits |= uint64_t(uint16_t(q15 + kRotationSteps) & 0x7fff) << (30 - 15 * slot);
        ++slot;
    }
    return bits;
}

rl::Quaternion UnpackRotation(uint64_t bits) {
    int largest = int((bits >> 45) & 3);
    float c[4];
    float sum = 0;
    int slot = 0;
    for (int i = 0; i < 4; ++i) {
        if (i == largest) continue;
        int q15 = int((bits >> (30 - 15 * slot)) & 0x7fff) - kRotationSteps;
        c[i] = float(q15) / float(kRotationSteps) * kRotationRange;
        sum += c[i] * c[i];
        ++slot;
    }
    // The left-out component follows from unit length, and its root is positive because
    // PackRotation flipped the signs to make it so. Stored values that do not belong together can
    // sum to more than 1, so the max keeps the root real.
    c[largest] = std::sqrt(std::max(0.0f, 1 - sum));
    return rl::Quaternion(c[0], c[1], c[2], c[3]).Normalized();
}

}  // namespace

PoseKey PoseKey::From(int frame, const rl::Vector3& position, const rl::Quaternion& rotation, const rl::Vector3& velocity,
                      const rl::Vector3& angularVelocity) {
    PoseKey k;
    k.frame = frame;
    for (int i = 0; i < 3; ++i) {
        k.mm[i] = ToMillimetres(position[i]);
        k.velocity[i] = ToShort(velocity[i], kVelocityUnit);
        k.spin[i] = ToShort(angularVelocity[i], kSpinUnit);
    }
    k.rotationBits = PackRotation(rotation);
    // Decoded from the rounded integers rather than copied from the arguments, so that errors
    // measured on this key include the rounding.
    k.Decode();
    return k;
}

// Has to run again whenever the integer fields change, since the float members are only derived
// from them.
void PoseKey::Decode() {
    for (int i = 0; i < 3; ++i) {
        position_[i] = float(double(mm[i]) * double(kMetresPerUnit));
        velocity_[i] = float(velocity[i]) * kVelocityUnit;
        angularVelocity_[i] = float(spin[i]) * kSpinUnit;
    }
    rotation_ = UnpackRotation(rotationBits);
}

namespace {
// Millimetres covered between two keys at the mean of their velocities (units of 1 cm/s), in
// integers so the writer and every reader predict exactly the same.
int64_t Travel(int v0, int v1, int frames, int64_t stepMicros) {
    // The mean of two speeds in cm/s, times 10 mm and a millionth per microsecond, gives the
    // divisor 200000. Speeds of 1000 and 1200 over 10 frames of 20000 µs give 2200 mm. The clamps
    // keep the product within 64 bits even for damaged frame numbers.
    return (int64_t(v0) + v1) * std::clamp(frames, 0, 1 << 20) * std::clamp<int64_t>(stepMicros, 0, 1'000'000) / 200000;
}
}  // namespace

namespace {
// The rotation's stored form: which component is left out (the largest) and the other three.
int Largest(uint64_t bits) { return int((bits >> 45) & 3); }
int Component(uint64_t bits, int slot) { return int((bits >> (30 - 15 * slot)) & 0x7fff); }
uint64_t WithComponent(uint64_t bits, int slot, int value) {
    const int shift = 30 - 15 * slot;
    return (bits & ~(uint64_t(0x7fff) << shift)) | (uint64_t(value & 0x7fff) << shift);
}
// Where a stored component goes next: on from the previous key at the rate it changed between the
// two keys before (or unchanged when there is no such pair with the same component left out).
int64_t PredictedComponent(const PoseKey* previous, const PoseKey* beforePrevious, int frame, int slot) {
    const int64_t last = Component(previous->rotationBits, slot);
    if (!beforePrevious || Largest(beforePrevious->rotationBits) != Largest(previous->rotationBits)) return last;
    const int64_t gap = previous->frame - beforePrevious->frame, ahead = frame - previous->frame;
    // Keys on the same frame would divide by zero, and a huge gap can only give a useless guess,
    // so both fall back to the last value.
    if (gap <= 0 || ahead <= 0 || ahead > (1 << 20)) return last;
    const int64_t change = (last - Component(beforePrevious->rotationBits, slot)) * ahead;
    // Rounds to nearest, the same way for both signs. A component going from 100 at frame 10 to
    // 131 at frame 20 is predicted for frame 25 with change 155 and gap 10, so step 16 and value
    // 147.
    const int64_t step = change >= 0 ? (change + gap / 2) / gap : -((-change + gap / 2) / gap);
    return std::clamp<int64_t>(last + step, 0, 0x7fff);
}
// Written in place of the first offset when the largest component changed: the rotation follows whole.
constexpr int64_t kWholeRotation = 1 << 16;
}  // namespace

// Without a previous key everything is written as absolute values, so a sequence can be read from
// there.
void PoseKey::Write(ByteWriter& w, const PoseKey* previous, const PoseKey* beforePrevious, int64_t stepMicros, bool rotationOnly) const {
    w.VarU(uint64_t(previous ? frame - previous->frame : frame));
    if (rotationOnly) {
        WriteRotation(w, previous, beforePrevious);
        return;
    }
    // Velocity goes before position because the reader needs this key's velocity to work out
    // Travel.
    for (int i = 0; i < 3; ++i) w.VarI(previous ? int64_t(velocity[i]) - previous->velocity[i] : int64_t(velocity[i]));
    for (int i = 0; i < 3; ++i) w.VarI(previous ? int64_t(spin[i]) - previous->spin[i] : int64_t(spin[i]));
    for (int i = 0; i < 3; ++i) {
        // From 5000 mm with a travel of 2200, a real position of 7203 is written as 3, which takes
        // a single byte.
        const int64_t predicted = previous ? previous->mm[i] + Travel(previous->velocity[i], velocity[i], frame - previous->frame, stepMicros) : 0;
        w.VarI(int64_t(mm[i]) - predicted);
    }
    WriteRotation(w, previous, beforePrevious);
}

// Offsets make sense only while the same component is left out. Otherwise the rotation goes whole,
// after a marker of 65536 that no real offset can equal, as components stay within 0 to 32767.
void PoseKey::WriteRotation(ByteWriter& w, const PoseKey* previous, const PoseKey* beforePrevious) const {
    if (previous && Largest(previous->rotationBits) == Largest(rotationBits)) {
        for (int slot = 0; slot < 3; ++slot)
            w.VarI(Component(rotationBits, slot) - PredictedComponent(previous, beforePrevious, frame, slot));
        return;
    }
    // A first key needs no marker: ReadRotation also knows that there is no previous key.
    if (previous) w.VarI(kWholeRotation);
    for (int b = 0; b < 6; ++b) w.U8(uint8_t(rotationBits >> (8 * b)));
}

void PoseKey::ReadRotation(ByteReader& r, const PoseKey* previous, const PoseKey* beforePrevious) {
    const int64_t first = previous ? r.VarI() : kWholeRotation;
    if (first != kWholeRotation) {
        // Starting from the previous bits carries over the index of the largest component; the
        // loop replaces the other three.
        rotationBits = previous->rotationBits;
        for (int slot = 0; slot < 3; ++slot) {
            const int64_t offset = slot == 0 ? first : r.VarI();
            // The clamp holds a damaged offset inside its 15-bit field, so it cannot spill into a
            // neighbour.
            rotationBits = WithComponent(rotationBits, slot,
                                         int(std::clamp<int64_t>(PredictedComponent(previous, beforePrevious, frame, slot) + offset, 0, 0x7fff)));
        }
        return;
    }
    rotationBits = 0;
    for (int b = 0; b < 6; ++b) rotationBits |= uint64_t(r.U8()) << (8 * b);
}

// Reads one key in any supported format. A short stream yields zeros and clears r.ok, which the
// caller has to check, because a key is returned either way.
PoseKey PoseKey::Read(ByteReader& r, const PoseKey* previous, const PoseKey* beforePrevious, int64_t stepMicros, int format,
                      bool rotationOnly) {
    PoseKey k;
    uint64_t f = r.VarU();
    // Limited before and after the addition, so a damaged frame step ends at INT32_MAX instead of
    // wrapping round.
    k.frame = int(std::min<int64_t>(int64_t(std::min<uint64_t>(f, uint64_t(INT32_MAX))) + (previous ? previous->frame : 0), INT32_MAX));
    // Earlier formats ignore rotationOnly and read a full key.
    if (rotationOnly && format >= 3) {
        k.ReadRotation(r, previous, beforePrevious);
        // Six bytes hold 48 bits but only 47 are used; the spare one is dropped so that it cannot
        // linger in rotationBits.
        k.rotationBits &= (1ull << 47) - 1;
        k.Decode();
        return k;
    }
    auto clamp32 = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    auto clamp16 = [](int64_t v) { return int16_t(std::clamp<int64_t>(v, -32767, 32767)); };
    // Format 1 puts position first, as a plain difference from the previous key, then a whole
    // rotation and fixed 16-bit velocities.
    if (format == 1) {
        for (int i = 0; i < 3; ++i) k.mm[i] = clamp32(r.VarI() + (previous ? previous->mm[i] : 0));
        k.rotationBits = 0;
        for (int b = 0; b < 6; ++b) k.rotationBits |= uint64_t(r.U8()) << (8 * b);
        for (int i = 0; i < 3; ++i) k.velocity[i] = r.I16();
        for (int i = 0; i < 3; ++i) k.spin[i] = r.I16();
    } else {
        // From format 2 on, velocities are differences and come first, since the position below is
        // predicted from them.
        for (int i = 0; i < 3; ++i) k.velocity[i] = clamp16(r.VarI() + (previous ? previous->velocity[i] : 0));
        for (int i = 0; i < 3; ++i) k.spin[i] = clamp16(r.VarI() + (previous ? previous->spin[i] : 0));
        const int frames = previous ? k.frame - previous->frame : 0;
        for (int i = 0; i < 3; ++i)
            k.mm[i] = clamp32(r.VarI() + (previous ? previous->mm[i] + Travel(previous->velocity[i], k.velocity[i], frames, stepMicros) : 0));
        if (format >= 3) {
            k.ReadRotation(r, previous, beforePrevious);
        } else {
            // Format 2 always has the six rotation bytes, with no marker in front.
            k.rotationBits = 0;
            for (int b = 0; b < 6; ++b) k.rotationBits |= uint64_t(r.U8()) << (8 * b);
        }
    }
    k.rotationBits &= (1ull << 47) - 1;
    k.Decode();
    return k;
}

}  // namespace Pelotan
