#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "game/replay/ReplayReference.h"
#include "game/replay/ReplayState.h"
#include "game/replay/StateTrack.h"

namespace rl {
class Rigidbody;
}

namespace Pelotan {

class controlHub;
class Statistics;

// Records every racer at every physics step of the race and plays the race back afterwards on the
// same bikes: poses their bodies frame by frame and feeds the recorded inputs into their hubs.
// Pause, fast, reverse, endless looping; while paused one step forward or back, and a jump to any
// point of the race. The recording is compact (StateTrack) and has a ceiling: past
// maxRecordingBytes it drops its oldest part and keeps recording the most recent (one log line);
// playback then starts at the oldest frame kept.
class ReplayManager : public rl::Component {
    RL_COMPONENT(ReplayManager)
public:
    // After the bikes' own physics step, so that a replayed pose is the last word before the
    // simulation (the bike physics writes pitch directly during wheelies).
    static constexpr int kExecutionPriority = 100;
    static constexpr size_t kPreparedRacers = 100;
    static ReplayManager* instance;

    struct Racer {
        rl::Ref<rl::SceneObject> racer;
        std::shared_ptr<StateTrack> vehicleState;
        rl::Ref<controlHub> myVehicle;
        rl::Ref<rl::SceneObject> motorbikeChassis;
        std::shared_ptr<StateTrack> motorbikeChassisState;  // local rotation only
    };

    ReplayState replayState = ReplayState::NONE;
    std::vector<Racer> racers = std::vector<Racer>(kPreparedRacers);
    int CurrentFrame = 0;
    int TotalFrames = 0;
    float ReplayPercent = 0;
    int PlaybackSpeed = 1;
    int maxRecordingBytes = 32 << 20;
    // Keep the exact poses too and measure how far playback strays from them (tests, --replay).
    bool keepReference = false;

    static void Describe(rl::FieldTable<ReplayManager>& f);

    void OnCreate() override;
    void OnDestroyed() override;
    void OnPhysicsStep() override;

    void GetRacersAndStartRecording(const std::vector<Statistics*>& allRacers);
    void StopRecording();
    void ViewReplay();
    void AdjustPlaybackSpeed(int s);
    void PauseReplay();
    void RestartReplay();
    void ExitReplay();
    int GetTotalFrames() const;
    // The oldest frame still held (0 until the ceiling made the recording drop its start).
    int FirstFrame() const;
    void DisableInputs();
    void ResetRaceValues();
    void SetVehicleStateFromReplayFrame(rl::Rigidbody* rigid, const rl::Vector3& Pos, const rl::Quaternion& Rot, const rl::Vector3& Vel,
                                        const rl::Vector3& aVel, float Throttle, float Brake, float Handbrake, float Steer, bool Stoppie,
                                        bool Wheelie, bool normalSpeed);
    void SetMotorbikeChassisRotation(rl::SceneObject* chassis, const rl::Quaternion& rot);

    // While paused: one physics step forward (+1) or back (-1), shown at once.
    void StepFrame(int direction);
    // Jumps to a point of the race (0 = start, 1 = end), shown at once; playback goes on from there.
    void SeekToPercent(float percent);

    size_t RecordingBytes() const;
    const ReplayReference& Reference() const { return reference_; }

private:
    void RecordFrame();
    // Forgets the oldest part of what is held, as little as frees some bytes; false when nothing could go.
    bool DropOldestPart();
    void PlayFrame();
    void ApplyFrame(size_t index, int frame, bool normalSpeed);
    void ShowFrameNow();
    // Where a frame lies between the first frame held (0) and the end (1).
    float PercentAt(int frame) const;
    void CheckPlayedPoses();
    Racer* RecordAt(size_t i) { return i < racers.size() ? &racers[i] : nullptr; }

    ReplayReference reference_;
    std::vector<int> shownFrame_;  // per record: the frame its body was last posed to (-1: none)
    bool ceilingReached_ = false;  // nothing more could be dropped: recording has stopped
    bool dropping_ = false;        // the ceiling was reached once and said so
    bool teleportNext_ = false;     // the next frame jumps (start, loop, seek) instead of sweeping there
    // After playback starts or jumps, the bike physics needs a few steps (the switch to kinematic,
    // the gearbox finding its gear) before its gauges are worth comparing with the race.
    static constexpr int kGaugeWarmupSteps = 25;
    int gaugeWarmup_ = 0;
};

}  // namespace Pelotan
