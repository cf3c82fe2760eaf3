#pragma once
#include <cstddef>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace Pelotan {

// The exact poses of a recording, kept only when asked (the headless runner's --replay check), and
// how far the replayed bodies strayed from them: largest position and rotation error seen. The
// speed and engine speed the bike physics reported in the race are kept too, to see how close the
// replayed bikes' gauges and engine sound come to the race.
class ReplayReference {
public:
    struct Pose {
        rl::Vector3 position;
        rl::Quaternion rotation;
        float speed = 0;      // km/h
        float engineRpm = 0;
        int gear = 0;
    };

    explicit ReplayReference(size_t maxBytes = size_t(256) << 20) : maxBytes_(maxBytes) {}

    void Resize(size_t racers) { poses_.resize(racers); }
    void Add(size_t racer, const rl::Vector3& p, const rl::Quaternion& q, float speed = 0, float engineRpm = 0, int gear = 0);
    // Compares a body's pose with the recorded frame; frames never kept are not compared.
    void Compare(size_t racer, int frame, const rl::Vector3& p, const rl::Quaternion& q);
    // Compares the speed and engine speed a replayed bike reports with the race's at that frame.
    void CompareGauges(size_t racer, int frame, float speed, float engineRpm, int gear = 0);

    float MaxPositionError() const { return maxPosition_; }
    float MaxRotationError() const { return maxRotation_; }  // degrees
    size_t Compared() const { return compared_; }
    float MaxSpeedError() const { return maxSpeed_; }  // km/h
    float MeanEngineRpmError() const { return gaugesCompared_ ? float(rpmErrorSum_ / double(gaugesCompared_)) : 0.0f; }
    float MeanEngineRpm() const { return gaugesCompared_ ? float(rpmSum_ / double(gaugesCompared_)) : 0.0f; }  // of the race
    size_t GaugesCompared() const { return gaugesCompared_; }
    // Share of the compared frames showing the race's gear.
    float GearAgreement() const { return gaugesCompared_ ? float(double(gearsMatched_) / double(gaugesCompared_)) : 0.0f; }
    bool Truncated() const { return truncated_; }

private:
    std::vector<std::vector<Pose>> poses_;
    size_t maxBytes_;
    size_t bytes_ = 0;
    bool truncated_ = false;
    float maxPosition_ = 0, maxRotation_ = 0;
    size_t compared_ = 0;
    float maxSpeed_ = 0;
    double rpmErrorSum_ = 0, rpmSum_ = 0;
    size_t gaugesCompared_ = 0;
    size_t gearsMatched_ = 0;
};

}  // namespace Pelotan
