#pragma once
#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "game/replay/PackedBytes.h"

namespace Pelotan {

struct VehicleState;

// One stored pose of a recorded body, quantised: position to the millimetre, rotation to about
// 0.005 degree (the three smaller quaternion components in 15 bits each), velocity to 1 cm/s and
// angular velocity to 0.002 rad/s. The decoded floats are what playback interpolates between, so
// the recorder judges its keys by exactly what will be shown.
struct PoseKey {
    int frame = 0;
    int32_t mm[3] = {0, 0, 0};
    uint64_t rotationBits = 0;  // 2 bits: the largest component's index; 3 x 15 bits: the others
    int16_t velocity[3] = {0, 0, 0};
    int16_t spin[3] = {0, 0, 0};

    rl::Vector3 Position() const { return position_; }
    rl::Quaternion Rotation() const { return rotation_; }
    rl::Vector3 Velocity() const { return velocity_; }
    rl::Vector3 AngularVelocity() const { return angularVelocity_; }

    static PoseKey From(int frame, const rl::Vector3& position, const rl::Quaternion& rotation, const rl::Vector3& velocity,
                        const rl::Vector3& angularVelocity);
    // Against the previous key of the same chunk (and the one before it); absolute for a chunk's
    // first key. Format 3 (what Write writes): velocity and spin as changes, the position as its
    // offset from where the two keys' mean velocity over the frames between them leads (a few
    // centimetres, mostly one byte per axis), the rotation's stored components as their offset from
    // where the turn between the two keys before leads (in integers, so every reader predicts the
    // same). Format 2: the same with the rotation whole; format 1 (older stored ghosts): position
    // changes and plain velocity and spin. stepMicros: the recording's physics step in microseconds.
    // rotationOnly: a key of a part that only turns (its position and motion are not written and
    // read back as zero); format 3 only.
    void Write(ByteWriter& w, const PoseKey* previous, const PoseKey* beforePrevious, int64_t stepMicros, bool rotationOnly = false) const;
    static PoseKey Read(ByteReader& r, const PoseKey* previous, const PoseKey* beforePrevious, int64_t stepMicros, int format,
                        bool rotationOnly = false);
    static constexpr int kFormat = 3;

private:
    void Decode();
    void WriteRotation(ByteWriter& w, const PoseKey* previous, const PoseKey* beforePrevious) const;
    void ReadRotation(ByteReader& r, const PoseKey* previous, const PoseKey* beforePrevious);
    rl::Vector3 position_;
    rl::Quaternion rotation_ = rl::Quaternion::Identity();
    rl::Vector3 velocity_;
    rl::Vector3 angularVelocity_;
};

}  // namespace Pelotan
