#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/replay/StateTrack.h"
#include "game/replay/StateTrackField.h"

namespace rl {
class Rigidbody;
}

namespace Pelotan {

class controlHub;

// The time-trial ghost. On the player's bike it records the lap being ridden and keeps the best
// lap's frames; on the ghost copy it rides those frames once and then removes the copy. The best
// lap of each track is also kept in the store (GhostStore), so it rides again after a restart.
class GhostVehicle : public rl::Component {
    RL_COMPONENT(GhostVehicle)
public:
    std::shared_ptr<StateTrack> vehicleState;       // the lap being recorded (recorder) or ridden (ghost)
    std::shared_ptr<StateTrack> vehicleStateCache;  // the best lap so far (recorder)
    bool record = false;
    bool play = false;
    rl::Ref<controlHub> myVehicle;
    int CurrentFrame = 0;
    // Whether the best lap is loaded from and saved to the store.
    bool useStoredGhost = true;

    static void Describe(rl::FieldTable<GhostVehicle>& f);

    void OnFirstFrame() override;
    void OnPhysicsStep() override;

    void CacheValues();
    void UseCachedValues();
    void ClearValues();
    void StartGhost();
    void SetVehicleStateFromReplayFrame(rl::Rigidbody* rigid, const rl::Vector3& Pos, const rl::Quaternion& Rot, const rl::Vector3& Vel,
                                        const rl::Vector3& aVel, float Throttle, float Brake, float Handbrake, float Steer, bool Stoppie,
                                        bool Wheelie, bool normalSpeed);

    // Seconds of the lap a recording holds (one frame per physics step).
    static double LapSeconds(const StateTrack& lap) { return double(lap.FrameCount()) * double(lap.StepSeconds()); }
    // A ghost lap may take this much memory; a longer lap stops recording.
    static constexpr size_t kMaxLapBytes = size_t(4) << 20;

private:
    void RecordFrame();
    void PlayFrame();
    std::shared_ptr<StateTrack> NewLap() const;
    std::string SceneName() const;
    bool startedRecording_ = false;
    bool cacheFromStore_ = false;
};

}  // namespace Pelotan
