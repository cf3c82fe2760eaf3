/*
 * Records the ridden lap one frame per physics step, keeps the best one, and replays it on a copy
 * of the bike. On the recorder, RecordFrame fills vehicleState, CacheValues makes it the best lap
 * and ClearValues lets the next recording begin; on the copy, StartGhost strips what a ghost must
 * not have and PlayFrame then poses it step by step until it is destroyed. Recorder, cache and
 * copy can share one StateTrack through shared pointers, so a lap that has been cached must be let
 * go before recording goes on.
 */
#include "game/replay/GhostVehicle.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneManager.h"
#include "game/race/ProgressTracker.h"
#include "game/race/RaceManager.h"
#include "game/hud/WaypointArrow.h"
#include "game/race/Statistics.h"
#include "game/race/TimeTrialConfig.h"
#include "game/replay/GhostStore.h"
#include "game/replay/ReplayedBody.h"
#include "game/vehicle/controlHub.h"
#include "game/vehicle/Car_Controller.h"
#include "game/vehicle/Motorbike_Controller.h"
#include "game/vehicle/Wheels.h"

namespace Pelotan {

void GhostVehicle::Describe(rl::FieldTable<GhostVehicle>& f) {
    f.Add("vehicleState", &GhostVehicle::vehicleState)
        .Add("vehicleStateCache", &GhostVehicle::vehicleStateCache)
        .Add("record", &GhostVehicle::record)
        .Add("play", &GhostVehicle::play)
        .Add("myVehicle", &GhostVehicle::myVehicle)
        .Add("CurrentFrame", &GhostVehicle::CurrentFrame)
        .Add("useStoredGhost", &GhostVehicle::useStoredGhost);
}

// Frames are spaced by the physics step, so a lap's frame count measures its time and CacheValues
// can compare laps by it.
std::shared_ptr<StateTrack> GhostVehicle::NewLap() const {
    StateTrack::Settings s;
    s.maxBytes = kMaxLapBytes;
    return std::make_shared<StateTrack>(GetTime().fixedDelta, s);
}

// Empty without a scene manager; GhostStore's Load and Save both do nothing for an empty name.
std::string GhostVehicle::SceneName() const {
    rl::SceneManager* scenes = GetWorld().Service<rl::SceneManager>();
    return scenes ? scenes->ActiveSceneName() : std::string();
}

// CurrentFrame stays at 0 because PlayFrame counts up before it samples, and StartGhost has
// already placed the copy on frame 0.
void GhostVehicle::OnFirstFrame() {
    myVehicle.Reset(GetComponent<controlHub>());
    CurrentFrame = 0;
}

void GhostVehicle::OnPhysicsStep() {
    if (record) RecordFrame();
    if (play) PlayFrame();
}

void GhostVehicle::RecordFrame() {
    if (!startedRecording_) {
        // Set before the load, so the store is tried once per component even when it has no usable
        // lap.
        startedRecording_ = true;
        // The track's stored best lap rides from the first crossing of the line.
        if (useStoredGhost && !play) {
            if (auto stored = GhostStore::Load(SceneName())) {
                vehicleStateCache = stored;
                cacheFromStore_ = true;
                // vehicleState holds the stored lap only while CreateGhostVehicle runs. Without
                // the reset after it, the code below would append the new lap to the best one.
                vehicleState = stored;
                if (RaceManager::instance && RaceManager::instance->enableGhostVehicle) RaceManager::instance->CreateGhostVehicle(&Object());
                vehicleState.reset();
            }
        }
    }
    controlHub* hub = myVehicle.Get();
    if (!hub) return;
    if (!vehicleState) vehicleState = NewLap();
    // Once the track reports itself full, later steps leave here and the warning below is not
    // repeated. Without a Rigidbody both velocities are recorded as zero.
    if (vehicleState->Full()) return;
    auto* body = GetComponent<rl::Rigidbody>();
    if (!vehicleState->Append(VehicleState(GetTransform().Position(), GetTransform().Rotation(), body ? body->Velocity() : rl::Vector3{},
                                           body ? body->AngularVelocity() : rl::Vector3{}, hub->gas, hub->thang, 0, hub->Horizontal,
                                           hub->bocduoi, hub->bocdau)))
        rl::Log::Warning("GhostVehicle: this lap is too long to keep as a ghost; its recording stops here");
}

// Makes the lap just ridden the best one, unless a faster lap came from the store. Only a stored
// lap is compared here; one recorded in this session is replaced outright, so the caller decides
// when a lap counts as best.
void GhostVehicle::CacheValues() {
    // Finish comes first because the lap is compared, shared and possibly serialized below.
    if (vehicleState) vehicleState->Finish();
    // A stored lap from an earlier session that is still faster stays the best.
    if (cacheFromStore_ && vehicleStateCache && (!vehicleState || vehicleStateCache->FrameCount() <= vehicleState->FrameCount())) {
        // With a stored lap of 5000 frames, a new one of 5200 or of exactly 5000 is dropped, and
        // one of 4800 goes on to replace it.
        vehicleState = vehicleStateCache;
        return;
    }
    // Both pointers now name the same track. ClearValues has to run before the next RecordFrame,
    // or the new lap would be added to the end of the best one.
    vehicleStateCache = vehicleState;
    cacheFromStore_ = false;
    // A full track may have been cut short, and its frame count would then look like a fast time,
    // so it is not saved.
    if (useStoredGhost && vehicleStateCache && !vehicleStateCache->Full()) {
        auto stored = GhostStore::Load(SceneName());
        // The store is read again because the cache may not have come from it; only a strictly
        // shorter lap, or a missing or unusable record, leads to a write.
        if (!stored || stored->FrameCount() > vehicleStateCache->FrameCount()) GhostStore::Save(SceneName(), *vehicleStateCache);
    }
}

// Keeps the current vehicleState when there is no cached lap with frames in it.
void GhostVehicle::UseCachedValues() {
    if (!vehicleStateCache || vehicleStateCache->FrameCount() == 0) return;
    vehicleState = vehicleStateCache;
}

void GhostVehicle::ClearValues() {
    // A fresh recording: the ghost just made shares the old one's frames.
    vehicleState.reset();
}

// Turns this object into a ghost. vehicleState should already hold the lap to ride, otherwise the
// first PlayFrame removes the copy.
void GhostVehicle::StartGhost() {
    record = false;
    play = true;
    rl::SceneObject& root = Object();
    // The lambda takes itself as an argument so that it can recurse. An inactive object is skipped
    // together with everything below it.
    auto walk = [](auto&& self, rl::SceneObject& o) -> void {
        if (!o.ActiveInHierarchy()) return;
        rl::World& world = o.GetWorld();
        if (auto* s = o.GetComponent<Statistics>()) world.Destroy(s);
        if (auto* p = o.GetComponent<ProgressTracker>()) world.Destroy(p);
        if (auto* t = o.GetComponent<TimeTrialConfig>()) world.Destroy(t);
        for (rl::AudioSource* a : o.GetComponents<rl::AudioSource>()) a->mute = true;
        // Once switched off, the object's children count as inactive too, so the walk does not
        // process them.
        if (o.GetComponent<rl::ParticleSystem>()) o.SetActive(false);
        // The arrow object is the player's; the ghost must not turn it.
        if (auto* arrow = o.GetComponent<WaypointArrow>()) arrow->SetEnabled(false);
        if (auto* w = o.GetComponent<Wheels>()) w->SetEnabled(false);  // a ghost leaves no marks or dust
        if (auto* bike = o.GetComponent<Motorbike_Controller>()) {
            // The reference is cleared along with the object so that the controller does not keep
            // pointing at a destroyed group.
            if (rl::SceneObject* g = bike->brakelightGroup.Get()) world.Destroy(g);
            bike->brakelightGroup.Reset(nullptr);
        }
        if (auto* car = o.GetComponent<Car_Controller>()) {
            if (rl::SceneObject* g = car->brakelightGroup.Get()) world.Destroy(g);
            car->brakelightGroup.Reset(nullptr);
        }
        for (rl::Transform* c : o.transform.Children()) self(self, c->Object());
    };
    walk(walk, root);
    // Kinematic and on the lap's first frame at once: until its first physics step the copy would
    // otherwise be a free body where it was made.
    auto* body = GetComponent<rl::Rigidbody>();
    if (vehicleState && vehicleState->FrameCount() > 0) {
        const VehicleState s = vehicleState->Sample(0);
        // The false asks for a jump to the pose, as on the first step of PlayFrame.
        if (body) ReplayedBody::Pose(*body, s.Position, s.Rotation, s.Velocity, s.AngularVelocity, false);
        else GetTransform().SetPositionAndRotation(s.Position, s.Rotation);
    } else if (body) {
        // With no frames to show, the body is still held in place until the first PlayFrame
        // destroys the copy.
        body->isKinematic = true;
    }
}

// Counts up first, then shows that frame. A lap of 5 frames shows 1, 2 and 3, and the copy is
// destroyed when the count reaches 4.
void GhostVehicle::PlayFrame() {
    ++CurrentFrame;
    const int frames = vehicleState ? vehicleState->FrameCount() : 0;
    if (CurrentFrame >= frames - 1) {
        play = false;
        GetWorld().Destroy(&Object());
        // Leaving here also guards the Sample below: a missing track counts as 0 frames and always
        // ends in this branch.
        return;
    }
    const VehicleState s = vehicleState->Sample(CurrentFrame);
    auto* body = GetComponent<rl::Rigidbody>();
    // The first frame jumps there from where the copy was made.
    SetVehicleStateFromReplayFrame(body, s.Position, s.Rotation, s.Velocity, s.AngularVelocity, s.Throttle, s.Brake, s.Handbrake, s.Steer,
                                   s.Stoppie, s.Wheelie, CurrentFrame > 1);
    // SetVehicleStateFromReplayFrame moves only a Rigidbody, so without one the transform is set
    // here.
    if (!body) GetTransform().SetPositionAndRotation(s.Position, s.Rotation);
}

// Pose and inputs are independent: a null rigid skips the first, an unset myVehicle the second.
// normalSpeed is false when the body should jump rather than move to Pos.
void GhostVehicle::SetVehicleStateFromReplayFrame(rl::Rigidbody* rigid, const rl::Vector3& Pos, const rl::Quaternion& Rot,
                                                  const rl::Vector3& Vel, const rl::Vector3& aVel, float Throttle, float Brake,
                                                  float Handbrake, float Steer, bool Stoppie, bool Wheelie, bool normalSpeed) {
    (void)Handbrake;  // not applied
    // Kinematic: the ghost goes exactly where the lap went and nothing it meets pushes it.
    if (rigid) ReplayedBody::Pose(*rigid, Pos, Rot, Vel, aVel, normalSpeed);
    if (controlHub* hub = myVehicle.Get()) ReplayedBody::FeedInputs(*hub, Throttle, Brake, Steer, Stoppie, Wheelie);
}

}  // namespace Pelotan
