#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/replay/EngineTrack.h"
#include "game/replay/PoseKey.h"
#include "game/replay/PoseSegment.h"
#include "game/replay/VehicleState.h"

namespace Pelotan {

// The recording of one body, one frame per physics step, kept small: instead of every frame it
// keeps key poses only where the motion between two keys would otherwise stray more than a
// tolerance from the frames recorded (a cubic curve on positions and rotations, PoseSegment), and
// the rider's inputs only when they change, the engine as lines between key frames (EngineTrack). A 50-step-per-second recording of a racing bike takes
// well under 100 bytes a second. Frames are read back by index, forwards, backwards or anywhere.
class StateTrack {
public:
    struct Settings {
        float positionTolerance = 0.018f;    // m
        float rotationTolerance = 0.9f;      // degrees
        int maxKeyGap = 50;                  // frames; bounds the recorder's work per step
        size_t maxBytes = size_t(64) << 20;  // a longer recording stops growing (Append returns false)
        // A part that only turns (a leaning chassis): its keys keep the rotation alone.
        bool rotationOnly = false;
    };

    explicit StateTrack(float stepSeconds) : StateTrack(stepSeconds, Settings{}) {}
    StateTrack(float stepSeconds, Settings settings);

    // Adds the next frame. False once the byte ceiling is reached: the frame is not kept.
    bool Append(const VehicleState& state);
    // Stores the frames still held back for key selection; the track can still grow afterwards.
    void Finish();

    // Forgets the oldest part, whole chunks only, so that frames from `frame` on (and perhaps a
    // few before it) stay and read back as before; earlier frames read as the first kept one. For
    // a recording that must stay within its ceiling. Not for one that is to be stored.
    void DropBefore(int frame);
    int FirstFrame() const { return firstFrame_; }
    // The earliest frame that DropBefore would free something at (INT32_MAX: nothing to free).
    int NextDropFrame() const;

    int FrameCount() const { return frames_; }
    bool Full() const { return full_; }
    float StepSeconds() const { return step_; }
    size_t Bytes() const;
    // Where Bytes() goes: pose keys, input events, the engine, and the rest (bookkeeping, frames
    // still held back). For measurement; walks every chunk.
    struct ByteSplit {
        size_t poseKeys = 0, inputs = 0, engine = 0, rest = 0;
    };
    ByteSplit Split() const;
    int KeyCount() const { return keys_; }

    // Frame i (clamped to the recorded range); handbrake is always 0. Frames not yet stored as keys
    // come back exactly as appended. A recording stored before engines were kept gives gear 0.
    VehicleState Sample(int frame) const;

    // A self-checking byte form for the store (Finish first), and back; a damaged or
    // inconsistent form gives null with the reason.
    std::vector<uint8_t> Serialize() const;
    static std::shared_ptr<StateTrack> Deserialize(const std::vector<uint8_t>& bytes, std::string& error);

private:
    struct Inputs {
        int8_t throttle = 0, brake = 0, steer = 0;
        bool stoppie = false, wheelie = false;
        bool operator==(const Inputs&) const = default;
    };
    struct InputEvent {
        int frame = 0;
        Inputs inputs;
    };
    struct Chunk {
        int firstFrame = 0;
        int lastFrame = 0;
        int count = 0;
        std::vector<uint8_t> bytes;
    };

    static Inputs Quantise(const VehicleState& s);
    bool InputsChanged(const Inputs& now, int frame) const;
    void EmitKey(const PoseKey& key);
    void WriteInputs(int frame, const Inputs& inputs);
    bool Fits(const PoseKey& candidate) const;
    void CountBytes();

    static bool DecodeKeys(const Chunk& c, std::vector<PoseKey>& out, int64_t stepMicros, int format, bool rotationOnly);
    int64_t StepMicros() const;
    static bool DecodeInputs(const Chunk& c, std::vector<InputEvent>& out);
    const PoseSegment& SegmentAt(int frame) const;
    Inputs InputsAt(int frame) const;

    float step_;
    Settings settings_;
    float cosHalfTolerance_;
    int frames_ = 0;
    int firstFrame_ = 0;  // the oldest frame kept
    int keys_ = 0;
    bool full_ = false;
    int keyFormat_ = PoseKey::kFormat;  // an older stored form is read, never added to
    bool hasEngine_ = true;             // false for a stored form from before the engine was kept
    EngineTrack engine_;

    std::vector<Chunk> keyChunks_;
    std::vector<Chunk> inputChunks_;
    PoseKey lastKey_;
    PoseKey keyBeforeLast_;  // the key before lastKey_ in the same chunk (when it has one)
    bool hasKey_ = false;
    Inputs lastInputs_;
    InputEvent lastEvent_;
    bool hasInputs_ = false;
    std::vector<VehicleState> pending_;  // frames after lastKey_, not yet covered by a stored key
    PoseKey candidate_;                  // pending_.back() quantised; the segment to it fits pending_
    size_t closedBytes_ = 0;

    // Read-back caches: the decoded chunk and segment in use (playback moves one frame at a time).
    mutable int keyChunkIndex_ = -1;
    mutable std::vector<PoseKey> keyCache_;
    mutable PoseSegment segment_;
    mutable bool segmentValid_ = false;
    mutable int inputChunkIndex_ = -1;
    mutable std::vector<InputEvent> inputCache_;
};

}  // namespace Pelotan
