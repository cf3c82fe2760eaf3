#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Pelotan {

struct ByteReader;
struct ByteWriter;

// The engine of one recorded bike, one frame per physics step: its gear and engine speed, kept as
// key frames with straight lines between them. A key is stored only where the line from the last
// key would stray more than kRpmTolerance from a recorded frame, and on both sides of every gear
// change, so a shift drops the engine speed at the frame it happened. Read back by frame index.
class EngineTrack {
public:
    static constexpr float kRpmStep = 20;        // rpm per stored unit
    static constexpr float kRpmTolerance = 500;  // rpm
    static constexpr int kMaxKeyGap = 100;       // frames; bounds the recorder's work per step

    // Gear 0 means "not known" (before the bike's first step, or a body without a gearbox).
    void Append(int gear, float rpm);
    // Stores the frames still held back; the track can still grow afterwards.
    void Finish();

    // Forgets whole chunks of keys wholly before frame; frames from it on read back as before.
    void DropBefore(int frame);
    // The earliest frame that DropBefore would free something at (INT32_MAX: nothing to free).
    int NextDropFrame() const;

    int FrameCount() const { return frames_; }
    int KeyCount() const { return keys_; }
    size_t Bytes() const;
    // Frame (clamped to the recorded range); false when nothing was recorded.
    bool At(int frame, int& gear, float& rpm) const;

    // The byte form inside a recording's (after Finish); Read checks every chunk against the
    // recording's frame count.
    void Write(ByteWriter& w) const;
    bool Read(ByteReader& r, int frames, std::string& error);

private:
    struct Key {
        int frame = 0;
        int gear = 0;
        int rpm = 0;  // in kRpmStep units
    };
    struct Chunk {
        int firstFrame = 0;
        int lastFrame = 0;
        int count = 0;
        std::vector<uint8_t> bytes;
    };

    void Emit(const Key& key);
    bool Fits(const Key& candidate) const;
    static bool Decode(const Chunk& c, std::vector<Key>& out);

    int frames_ = 0;
    int keys_ = 0;
    std::vector<Chunk> chunks_;
    size_t closedBytes_ = 0;
    Key lastKey_;
    bool hasKey_ = false;
    std::vector<Key> pending_;  // frames after lastKey_; the last is the next key's candidate

    mutable int cachedChunk_ = -1;
    mutable std::vector<Key> cache_;
};

}  // namespace Pelotan
