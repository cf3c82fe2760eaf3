/*
 * Works once per physics step as recorder or player, whichever replayState selects. Recording
 * appends each racer's pose, inputs and gauges to its track; StopRecording finishes the tracks and
 * sets TotalFrames, without which ViewReplay does not start. Playback moves CurrentFrame by
 * PlaybackSpeed, samples the tracks there, poses the same bikes and loops at the end. One
 * CurrentFrame serves all racers, and the first racer's track alone supplies the frame range.
 */
#include "game/replay/ReplayManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/camera/CameraManager.h"
#include "game/hud/RaceUI.h"
#include "game/race/RaceManager.h"
#include "game/race/Statistics.h"
#include "game/replay/ReplayedBody.h"
#include "game/vehicle/controlHub.h"
#include "game/vehicle/Motorbike_Controller.h"
#include "game/vehicle/Skidmark.h"

namespace Pelotan {

using rl::Log;

ReplayManager* ReplayManager::instance = nullptr;

void ReplayManager::Describe(rl::FieldTable<ReplayManager>& f) {
    f.Add("replayState", &ReplayManager::replayState)
        .Add("CurrentFrame", &ReplayManager::CurrentFrame)
        .Add("TotalFrames", &ReplayManager::TotalFrames)
        .Add("ReplayPercent", &ReplayManager::ReplayPercent)
        .Add("PlaybackSpeed", &ReplayManager::PlaybackSpeed)
        .Add("maxRecordingBytes", &ReplayManager::maxRecordingBytes)
        .Add("keepReference", &ReplayManager::keepReference);
}

void ReplayManager::OnCreate() {
    instance = this;
    replayState = ReplayState::NONE;
}

void ReplayManager::OnDestroyed() {
    // Another manager may have taken the pointer since, so it is cleared only by the one it still
    // points to.
    if (instance == this) instance = nullptr;
}

void ReplayManager::OnPhysicsStep() {
    if (replayState == ReplayState::Recording) RecordFrame();
    else if (replayState == ReplayState::Playing) PlayFrame();
}

// ---- recording ----------------------------------------------------------------------------------

void ReplayManager::GetRacersAndStartRecording(const std::vector<Statistics*>& allRacers) {
    size_t count = allRacers.size();
    if (count > kPreparedRacers) {
        Log::Warning(rl::Str("ReplayManager: only the first ", kPreparedRacers, " of ", count, " racers are recorded"));
        count = kPreparedRacers;
    }
    racers.resize(count);
    const float step = GetTime().fixedDelta;
    for (size_t i = 0; i < count; ++i) {
        Racer& r = racers[i];
        rl::SceneObject* obj = allRacers[i] ? &allRacers[i]->Object() : nullptr;
        r.racer.Reset(obj);
        r.myVehicle.Reset(obj ? obj->GetComponent<controlHub>() : nullptr);
        // A racer without a hub gets no track; recording, dropping and playback all test for the
        // null pointer and pass over it.
        r.vehicleState = r.myVehicle ? std::make_shared<StateTrack>(step) : nullptr;
        // A framework-driven bike leans its chassis for show; its lean is recorded with it.
        auto* framework = obj ? obj->GetComponent<Motorbike_Controller>() : nullptr;
        r.motorbikeChassis.Reset(framework ? framework->chassis.Get() : nullptr);
        StateTrack::Settings turnOnly;
        turnOnly.rotationOnly = true;
        r.motorbikeChassisState = r.myVehicle && r.motorbikeChassis ? std::make_shared<StateTrack>(step, turnOnly) : nullptr;
    }
    shownFrame_.assign(count, -1);
    reference_ = ReplayReference();
    // Left without racers when no reference is wanted, so anything added or compared would be
    // ignored.
    if (keepReference) reference_.Resize(count);
    ceilingReached_ = false;
    dropping_ = false;
    CurrentFrame = 0;
    replayState = ReplayState::Recording;
}

size_t ReplayManager::RecordingBytes() const {
    size_t n = 0;
    for (const Racer& r : racers) {
        if (r.vehicleState) n += r.vehicleState->Bytes();
        if (r.motorbikeChassisState) n += r.motorbikeChassisState->Bytes();
    }
    return n;
}

void ReplayManager::RecordFrame() {
    // replayState stays Recording after the ceiling stops the recording, so this flag is what
    // keeps further frames out.
    if (ceilingReached_) return;
    // Checked once a step for every racer together, so all records keep the same frames.
    if (RecordingBytes() >= size_t(std::max(0, maxRecordingBytes))) {
        // Taken before the flag is set, so the message about dropping appears once, and only when
        // the drop below succeeds.
        const bool first = !dropping_;
        dropping_ = true;
        if (!DropOldestPart()) {
            ceilingReached_ = true;
            Log::Warning(rl::Str("ReplayManager: the recording reached its limit of ", maxRecordingBytes, " bytes after ", GetTotalFrames(),
                                 " frames and has no older part to drop; the rest of the race is not recorded"));
            return;
        }
        if (first)
            Log::Warning(rl::Str("ReplayManager: the recording reached its limit of ", maxRecordingBytes, " bytes after ", GetTotalFrames(),
                                 " frames; from here on it keeps the most recent part of the race and drops the oldest"));
    }
    for (size_t i = 0; i < racers.size(); ++i) {
        Racer& r = racers[i];
        controlHub* hub = r.myVehicle.Get();
        rl::SceneObject* obj = r.racer.Get();
        if (!hub || !obj || !r.vehicleState) continue;  // a racer destroyed during the race stops here
        auto* body = obj->GetComponent<rl::Rigidbody>();
        const rl::Vector3 p = obj->transform.Position();
        const rl::Quaternion q = obj->transform.Rotation();
        // gas, thang, Horizontal, bocduoi and bocdau come back through FeedInputs as throttle,
        // brake, steer, stoppie and wheelie, so the order here has to match that use. The 0 stands
        // in the handbrake's place.
        VehicleState state(p, q, body ? body->Velocity() : rl::Vector3{}, body ? body->AngularVelocity() : rl::Vector3{}, hub->gas, hub->thang,
                           0, hub->Horizontal, hub->bocduoi, hub->bocdau);
        state.Gear = hub->currentGear;
        state.EngineRPM = hub->EngineRPM;
        r.vehicleState->Append(state);
        // Gets the exact values rather than what the track stores, so the later comparison
        // includes the loss from compressing.
        if (keepReference) reference_.Add(i, p, q, hub->currentSpeed, hub->EngineRPM, hub->currentGear);
        if (rl::SceneObject* chassis = r.motorbikeChassis.Get(); chassis && r.motorbikeChassisState) {
            // Only the rotation is filled in, since this track was created as rotationOnly.
            VehicleState c;
            c.Rotation = chassis->transform.LocalRotation();
            r.motorbikeChassisState->Append(c);
        }
    }
}

bool ReplayManager::DropOldestPart() {
    // As little as frees something: the oldest chunk of whichever stream has the oldest one.
    int cut = INT32_MAX;
    // Finds the smallest next drop frame of all tracks and hands that one cut to each of them.
    // With 300, 250 and 400 the cut is 250. If it is still INT32_MAX, no track had anything to
    // offer.
    for (const Racer& r : racers) {
        if (r.vehicleState) cut = std::min(cut, r.vehicleState->NextDropFrame());
        if (r.motorbikeChassisState) cut = std::min(cut, r.motorbikeChassisState->NextDropFrame());
    }
    if (cut == INT32_MAX) return false;
    const size_t before = RecordingBytes();
    for (Racer& r : racers) {
        if (r.vehicleState) r.vehicleState->DropBefore(cut);
        if (r.motorbikeChassisState) r.motorbikeChassisState->DropBefore(cut);
    }
    // Success is judged by the bytes really freed. A cut that frees nothing counts as failure, so
    // RecordFrame ends the recording instead of growing past the limit step after step.
    return RecordingBytes() < before;
}

int ReplayManager::FirstFrame() const {
    if (racers.empty() || !racers.front().vehicleState) return 0;
    return racers.front().vehicleState->FirstFrame();
}

// The state changes first, so no further step appends to a finished track. TotalFrames is a copy
// taken here; the playback code relies on it being above zero.
void ReplayManager::StopRecording() {
    replayState = ReplayState::NONE;
    for (Racer& r : racers) {
        if (r.vehicleState) r.vehicleState->Finish();
        if (r.motorbikeChassisState) r.motorbikeChassisState->Finish();
    }
    TotalFrames = GetTotalFrames();
}

int ReplayManager::GetTotalFrames() const {
    if (racers.empty() || !racers.front().vehicleState) return 0;
    return racers.front().vehicleState->FrameCount();
}

// ---- playback -----------------------------------------------------------------------------------

void ReplayManager::ViewReplay() {
    if (TotalFrames <= 0) return;
    if (CameraManager::instance) CameraManager::instance->ActivateCinematicCamera();
    DisableInputs();
    if (RaceManager::instance) RaceManager::instance->SwitchRaceState(RaceState::Replay);
    replayState = ReplayState::Playing;
    gaugeWarmup_ = kGaugeWarmupSteps;
    // Viewing again goes on from where CurrentFrame stood, raised to the oldest frame kept. Within
    // two frames of that start it counts as a fresh run: skidmarks are cleared and the bikes jump
    // to their places.
    CurrentFrame = std::max(CurrentFrame, FirstFrame());
    if (CurrentFrame <= FirstFrame() + 2) {
        ResetRaceValues();
        teleportNext_ = true;
    }
}

void ReplayManager::DisableInputs() {
    if (!RaceManager::instance) return;
    for (Racer& r : racers) RaceManager::instance->DisableRacerInput(r.racer.Get());
}

void ReplayManager::ResetRaceValues() {
    for (Skidmark* marks : GetWorld().FindObjectsOfType<Skidmark>()) marks->ClearSkidmarks();
}

void ReplayManager::PlayFrame() {
    // Has to come before the new poses are applied: the bodies still show the previous frame after
    // its simulation step, and shownFrame_ still names that frame.
    CheckPlayedPoses();
    // Counted down after the check, so a warmup of 25 leaves out the gauges of 25 checks and the
    // 26th compares them.
    if (gaugeWarmup_ > 0) --gaugeWarmup_;
    const int first = FirstFrame();
    CurrentFrame += PlaybackSpeed;
    // A reverse that reaches the start turns into normal forward play. With first = 0, speed -4
    // from frame 3 gives -1; the speed becomes 1 and the line below lifts the frame to 0.
    if (CurrentFrame <= first + 2) AdjustPlaybackSpeed(1);
    // A fast reverse can overshoot the start; the first frame held is the earliest there is.
    CurrentFrame = std::max(CurrentFrame, first);
    // The last frame is not shown: of 1000 frames, 998 is the last one played and reaching 999
    // loops. StepFrame and SeekToPercent stop at the same total minus 2.
    if (CurrentFrame >= GetTotalFrames() - 1) {
        // The end: every bike jumps back to the start together, behind the fade.
        RestartReplay();
        // RestartReplay asked for a jump on the next frame, but ShowFrameNow makes that jump right
        // here, so the request is withdrawn and the next frame moves normally.
        teleportNext_ = false;
        ShowFrameNow();
        return;
    }
    // Only a single step forward may be swept as a physics move. Fast, reverse and jumped frames
    // are set directly, or the body would be dragged through the distance between.
    const bool normal = PlaybackSpeed == 1 && !teleportNext_;
    teleportNext_ = false;
    for (size_t i = 0; i < racers.size(); ++i) ApplyFrame(i, CurrentFrame, normal);
    ReplayPercent = PercentAt(CurrentFrame);
}

void ReplayManager::ApplyFrame(size_t index, int frame, bool normalSpeed) {
    Racer& r = racers[index];
    rl::SceneObject* obj = r.racer.Get();
    // A record with fewer frames (a racer without a hub) is skipped where it has none.
    if (!obj || !r.vehicleState || frame < 0 || frame >= r.vehicleState->FrameCount()) return;
    const VehicleState s = r.vehicleState->Sample(frame);
    if (auto* body = obj->GetComponent<rl::Rigidbody>()) {
        SetVehicleStateFromReplayFrame(body, s.Position, s.Rotation, s.Velocity, s.AngularVelocity, s.Throttle, s.Brake, s.Handbrake,
                                       s.Steer, s.Stoppie, s.Wheelie, normalSpeed);
    } else {
        obj->transform.SetPositionAndRotation(s.Position, s.Rotation);
    }
    // The engine as the race had it: the sound and the rev gauge follow the recording, not the
    // replayed wheel (which rolls without the race's wheelspin).
    if (s.Gear > 0) ReplayedBody::PlayEngine(*obj, s.Gear, s.EngineRPM);
    if (rl::SceneObject* chassis = r.motorbikeChassis.Get(); chassis && r.motorbikeChassisState && frame < r.motorbikeChassisState->FrameCount())
        SetMotorbikeChassisRotation(chassis, r.motorbikeChassisState->Sample(frame).Rotation);
    // Noted only once the body has been posed, so CheckPlayedPoses does not compare a racer with a
    // frame it skipped.
    if (index < shownFrame_.size()) shownFrame_[index] = frame;
}

void ReplayManager::SetVehicleStateFromReplayFrame(rl::Rigidbody* rigid, const rl::Vector3& Pos, const rl::Quaternion& Rot,
                                                   const rl::Vector3& Vel, const rl::Vector3& aVel, float Throttle, float Brake,
                                                   float Handbrake, float Steer, bool Stoppie, bool Wheelie, bool normalSpeed) {
    (void)Handbrake;  // no bike of ours has one
    if (!rigid) return;
    ReplayedBody::Pose(*rigid, Pos, Rot, Vel, aVel, normalSpeed);
    if (auto* hub = rigid->GetComponent<controlHub>()) ReplayedBody::FeedInputs(*hub, Throttle, Brake, Steer, Stoppie, Wheelie);
}

void ReplayManager::SetMotorbikeChassisRotation(rl::SceneObject* chassis, const rl::Quaternion& rot) {
    if (chassis) chassis->transform.SetLocalRotation(rot);
}

void ReplayManager::CheckPlayedPoses() {
    if (!keepReference) return;
    for (size_t i = 0; i < racers.size() && i < shownFrame_.size(); ++i) {
        rl::SceneObject* obj = racers[i].racer.Get();
        if (!obj || shownFrame_[i] < 0) continue;
        auto* body = obj->GetComponent<rl::Rigidbody>();
        // The body's own pose is preferred to the transform's, as it is the body that was posed;
        // the transform serves racers without one.
        reference_.Compare(i, shownFrame_[i], body ? body->Position() : obj->transform.Position(),
                           body ? body->Rotation() : obj->transform.Rotation());
        // The bike physics has had one step on the frame shown: what its gauges read now.
        if (auto* hub = racers[i].myVehicle.Get(); hub && gaugeWarmup_ == 0) reference_.CompareGauges(i, shownFrame_[i], hub->currentSpeed, hub->EngineRPM, hub->currentGear);
    }
}

// Works as a toggle: asking for the speed already set goes back to 1, so 4 and then 4 again ends
// at 1. It also lifts a pause or slow motion by restoring the time scale.
void ReplayManager::AdjustPlaybackSpeed(int s) {
    PlaybackSpeed = s == PlaybackSpeed ? 1 : s;
    rl::Time& time = GetWorld().time;
    if (time.timeScale < 1) time.SetTimeScale(1);
}

// The earlier speed is not remembered: pausing at 4 and resuming gives 1.
void ReplayManager::PauseReplay() {
    rl::Time& time = GetWorld().time;
    if (PlaybackSpeed != 0) {
        PlaybackSpeed = 0;
        time.SetTimeScale(0);
    } else {
        PlaybackSpeed = 1;
        time.SetTimeScale(1);
    }
}

// Moves only the frame counter. The bikes follow at the next PlayFrame, or at once if the caller
// goes on to ShowFrameNow.
void ReplayManager::RestartReplay() {
    if (RaceUI::instance) RaceUI::instance->ScreenFadeOut(0.3f);
    ResetRaceValues();
    CurrentFrame = FirstFrame();
    teleportNext_ = true;
}

void ReplayManager::ExitReplay() {
    if (RaceManager::instance) RaceManager::instance->SwitchRaceState(RaceState::Complete);
    AdjustPlaybackSpeed(1);
}

float ReplayManager::PercentAt(int frame) const {
    const int first = FirstFrame();
    // With first = 200 and a total of 1200, frame 700 gives 500 / 1000 = 0.5. An empty range gives
    // 0 instead of a division by zero.
    return TotalFrames > first ? float(frame - first) / float(TotalFrames - first) : 0;
}

// Poses the bikes directly instead of waiting for a physics step, so stepping and seeking also
// show while the time scale is 0. The jump upsets the gauges, so their warmup starts over.
void ReplayManager::ShowFrameNow() {
    gaugeWarmup_ = kGaugeWarmupSteps;
    for (size_t i = 0; i < racers.size(); ++i) ApplyFrame(i, CurrentFrame, false);
    ReplayPercent = PercentAt(CurrentFrame);
}

void ReplayManager::StepFrame(int direction) {
    if (replayState != ReplayState::Playing || TotalFrames <= 0) return;
    const int first = FirstFrame();
    // A direction of 0 steps forward. The inner max keeps the upper bound from falling below first
    // in very short recordings, which std::clamp does not allow.
    CurrentFrame = std::clamp(CurrentFrame + (direction < 0 ? -1 : 1), first, std::max(first, GetTotalFrames() - 2));
    ShowFrameNow();
}

void ReplayManager::SeekToPercent(float percent) {
    // NaN has to be turned away here, because clamp would let it through to the conversion to a
    // frame number.
    if (replayState != ReplayState::Playing || TotalFrames <= 0 || !std::isfinite(percent)) return;
    percent = std::clamp(percent, 0.0f, 1.0f);
    const int first = FirstFrame();
    // Despite its name the value is a fraction. With first = 200 and a total of 1200, 0.25 leads
    // to frame 450, while 1 leads to 1200 and is held at 1198.
    CurrentFrame = std::clamp(first + int(std::lround(double(percent) * (TotalFrames - first))), first, std::max(first, GetTotalFrames() - 2));
    ShowFrameNow();
}

}  // namespace Pelotan
