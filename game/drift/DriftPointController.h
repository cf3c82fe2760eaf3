#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/Rigidbody.h"
#include "game/race/Statistics.h"
#include "game/vehicle/DriftSignal.h"

namespace Pelotan {

class Wheels;

// Scores a Drift race: while the bike's controller says it drifts above the minimum speed, points
// run at 500 a second and the multiplier steps up every multiplyRate seconds; a pause of
// driftSuccessTime banks the drift, a hard impact throws it away. The ranking turns the total into a
// medal.
class DriftPointController : public rl::Component, public DriftSignal {
    RL_COMPONENT(DriftPointController)
public:
    static constexpr float kPointsPerSecond = 500;
    static constexpr float kMphPerMetrePerSecond = 2.237f;
    static constexpr float kHardImpactSpeed = 5;   // m/s of relative speed that ends a drift
    static constexpr float kImpactQuietTime = 1;   // s after an impact in which others are ignored

    rl::Ref<Statistics> stats;
    // The vehicle's wheel surface readers (found when scoring starts): on a penalty surface a drift
    // scores nothing. A car controller reads its wheels the same way, so they serve for every vehicle.
    std::vector<rl::Ref<Wheels>> wheels;
    rl::Ref<rl::Rigidbody> rigid;
    bool drifting = false;
    float minDriftSpeed = 10;  // mph
    float driftSuccessTime = 3;
    float multiplyRate = 5;
    int driftMultiplier = 1;
    int maxMultiply = 10;
    float lastMultiply = 5;
    float totalDriftPoints = 0;
    float currentDriftPoints = 0;
    float currentDriftTime = 0;
    float bestDrift = 0;
    float longestDrift = 0;
    float driftSuccessCounter = 0;
    float lastcrash = 0;
    bool countedLastDrift = false;
    bool countedFinalDrift = false;
    int bestMultiplier = 1;  // the highest multiplier any drift of the race reached (results)

    static void Describe(rl::FieldTable<DriftPointController>& f);

    void SetDrifting(bool d) override { drifting = d; }

    void OnEnable() override;
    void OnFirstFrame() override;
    void OnUpdate() override;
    void OnCollisionEnter(const rl::Collision& c) override;

    void SuccessfulDrift();
    void FailedDrift();
    void CountDriftMultiplier();
    // Banks the drift running when the racer finishes, once (before the finish is ranked).
    void BankFinalDrift();
    // One scoring step of dt seconds (the per-frame call runs it with the frame time while racing).
    void Score(float dt);

private:
    bool OnPenaltySurface() const;
    void ResetDrift();
    void Show(const std::string& text, rl::Color c);
    bool wheelsLookedUp_ = false;
};

}  // namespace Pelotan
