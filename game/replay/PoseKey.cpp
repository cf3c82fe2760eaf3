#include "game/replay/PoseKey.h"

#include <algorithm>
#include <cmath>

namespace Pelotan {

namespace {

constexpr float kMetresPerUnit = 0.001f;
constexpr float kVelocityUnit = 0.01f;
constexpr float kSpinUnit = 0.002f;
constexpr float kRotationRange = 0.70710678f;  // the smaller components of a unit quaternion lie within ±1/√2
constexpr int kRotationSteps = 16383;

int32_t ToMillimetres(float v) {
    double q = std::nearbyint(double(v) / double(kMetresPerUnit));
    if (!std::isfinite(q)) return 0;
    return int32_t(std::clamp(q, -2.0e9, 2.0e9));
}

int16_t ToShort(float v, float unit) {
    float q = std::nearbyint(v / unit);
    if (!std::isfinite(q)) return 0;
    return int16_t(std::clamp(q, -32767.0f, 32767.0f));
}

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
    k.Decode();
    return k;
}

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
    return (int64_t(v0) + v1) * std::clamp(frames, 0, 1 << 20) * std::clamp<int64_t>(stepMicros, 0, 1'000'000) / 200000;
}
}  // namespace

void PoseKey::Write(ByteWriter& w, const PoseKey* previous, int64_t stepMicros) const {
    w.VarU(uint64_t(previous ? frame - previous->frame : frame));
    for (int i = 0; i < 3; ++i) w.VarI(previous ? int64_t(velocity[i]) - previous->velocity[i] : int64_t(velocity[i]));
    for (int i = 0; i < 3; ++i) w.VarI(previous ? int64_t(spin[i]) - previous->spin[i] : int64_t(spin[i]));
    for (int i = 0; i < 3; ++i) {
        const int64_t predicted = previous ? previous->mm[i] + Travel(previous->velocity[i], velocity[i], frame - previous->frame, stepMicros) : 0;
        w.VarI(int64_t(mm[i]) - predicted);
    }
    for (int b = 0; b < 6; ++b) w.U8(uint8_t(rotationBits >> (8 * b)));
}

PoseKey PoseKey::Read(ByteReader& r, const PoseKey* previous, int64_t stepMicros, int format) {
    PoseKey k;
    uint64_t f = r.VarU();
    k.frame = int(std::min<int64_t>(int64_t(std::min<uint64_t>(f, uint64_t(INT32_MAX))) + (previous ? previous->frame : 0), INT32_MAX));
    auto clamp32 = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    auto clamp16 = [](int64_t v) { return int16_t(std::clamp<int64_t>(v, -32767, 32767)); };
    if (format == 1) {
        for (int i = 0; i < 3; ++i) k.mm[i] = clamp32(r.VarI() + (previous ? previous->mm[i] : 0));
        k.rotationBits = 0;
        for (int b = 0; b < 6; ++b) k.rotationBits |= uint64_t(r.U8()) << (8 * b);
        for (int i = 0; i < 3; ++i) k.velocity[i] = r.I16();
        for (int i = 0; i < 3; ++i) k.spin[i] = r.I16();
    } else {
        for (int i = 0; i < 3; ++i) k.velocity[i] = clamp16(r.VarI() + (previous ? previous->velocity[i] : 0));
        for (int i = 0; i < 3; ++i) k.spin[i] = clamp16(r.VarI() + (previous ? previous->spin[i] : 0));
        const int frames = previous ? k.frame - previous->frame : 0;
        for (int i = 0; i < 3; ++i)
            k.mm[i] = clamp32(r.VarI() + (previous ? previous->mm[i] + Travel(previous->velocity[i], k.velocity[i], frames, stepMicros) : 0));
        k.rotationBits = 0;
        for (int b = 0; b < 6; ++b) k.rotationBits |= uint64_t(r.U8()) << (8 * b);
    }
    k.rotationBits &= (1ull << 47) - 1;
    k.Decode();
    return k;
}

}  // namespace Pelotan
