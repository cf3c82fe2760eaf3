/*
 * Fills the shared component registry with the game's types, pairing each C++ class with the text
 * name that scene and template data use for it. The calls run straight through, with no branches,
 * and they only register types: no component is created here. The components meet later, at run
 * time, through GetComponent, tags and references held in fields, so a type has to be listed here
 * before scene data can name it. A new component needs both its header above and an Add line
 * below.
 */
#include "game/GameComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/ai/Brakezone.h"
#include "game/ai/OpponentControl.h"
#include "game/audio/SoundManager.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraSwitcher.h"
#include "game/camera/CinematicCamera.h"
#include "game/camera/OrbitAroundCamera.h"
#include "game/camera/camSwitcher.h"
#include "game/camera/ChildCameraPosition.h"
#include "game/camera/PlayerCamera.h"
#include "game/hud/GhostGapUI.h"
#include "game/hud/HudButton.h"
#include "game/hud/HudInstaller.h"
#include "game/hud/RaceUI.h"
#include "game/hud/ReplayScrubber.h"
#include "game/input/InputManager.h"
#include "game/input/PlayerControl.h"
#include "game/input/UIButton.h"
#include "game/input/MobileControlManager.h"
#include "game/input/keyboardControls.h"
#include "game/input/mobileControls.h"
#include "game/menu/BikeLivery.h"
#include "game/menu/BindingsPage.h"
#include "game/menu/ControlsPage.h"
#include "game/menu/MenuButton.h"
#include "game/menu/MenuCamera.h"
#include "game/menu/MenuFocus.h"
#include "game/menu/MenuManager.h"
#include "game/race/CheckpointContainer.h"
#include "game/race/DataLoader.h"
#include "game/race/RaceManager.h"
#include "game/race/SpawnpointContainer.h"
#include "game/race/Checkpoint.h"
#include "game/race/PathCreator.h"
#include "game/race/ProgressTracker.h"
#include "game/race/RankManager.h"
#include "game/race/Statistics.h"
#include "game/race/TimeTrialConfig.h"
#include "game/race/WaypointCircuit.h"
#include "game/render/FramerateCounter.h"
#include "game/render/LapTimer.h"
#include "game/render/Reflection.h"
#include "game/replay/GhostVehicle.h"
#include "game/replay/ReplayManager.h"
#include "game/vehicle/BikeAudio.h"
#include "game/vehicle/BikeController.h"
#include "game/vehicle/Car_Controller.h"
#include "game/vehicle/MotorbikeHubLink.h"
#include "game/vehicle/Motorbike_Controller.h"
#include "game/vehicle/Skidmark.h"
#include "game/vehicle/SurfaceManager.h"
#include "game/vehicle/Wheels.h"
#include "game/drift/DriftPointController.h"
#include "game/vehicle/AntiStoppieWheelie.h"
#include "game/vehicle/BikerAnim.h"
#include "game/vehicle/BrakeLight2.h"
#include "game/vehicle/Brakelight.h"
#include "game/vehicle/IKBoneViewer.h"
#include "game/vehicle/IKRacer.h"
#include "game/vehicle/Ragdoll.h"
#include "game/vehicle/RiderSway.h"
#include "game/ads/AdmobCall.h"
#include "game/ads/AdmobInter.h"
#include "game/ads/InterstitialOnClick.h"
#include "game/ads/AdmobReward.h"
#include "game/ads/AdmobViewVideo.h"
#include "game/ads/GoogleAdMobController.h"
#include "game/vehicle/controlHub.h"
#include "game/camera/MinimapFollowTarget.h"
#include "game/hud/GearDisplay.h"
#include "game/hud/KphMphMeter.h"
#include "game/hud/MinimapView.h"
#include "game/hud/MphKph.h"
#include "game/hud/RacerName.h"
#include "game/hud/RacerPointer.h"
#include "game/hud/RacingDisplayControl.h"
#include "game/hud/RpmBar.h"
#include "game/hud/Rpmmeter.h"
#include "game/hud/SpeedBar.h"
#include "game/hud/SpeedGearMeter.h"
#include "game/hud/TextAlpha.h"
#include "game/hud/WaypointArrow.h"
#include "game/setpieces/environment/DayNight.h"
#include "game/setpieces/environment/DontDestroy.h"
#include "game/setpieces/environment/LedDanger.h"
#include "game/setpieces/environment/LightHouse.h"
#include "game/setpieces/environment/MaterialDayNgiht.h"
#include "game/setpieces/environment/NightTunel.h"
#include "game/setpieces/environment/OpenClosedRoad.h"
#include "game/setpieces/environment/QuitGame.h"
#include "game/setpieces/environment/ReverseZone.h"
#include "game/setpieces/environment/WaterCrash.h"
#include "game/setpieces/Spinner.h"
#include "game/setpieces/events/A350DOWN.h"
#include "game/setpieces/events/A350UP.h"
#include "game/setpieces/events/HELICOPTER.h"
#include "game/setpieces/events/SHOOTA350.h"
#include "game/setpieces/events/SHOOTHELICOPTER.h"
#include "game/setpieces/events/TRAIN.h"
#include "game/setpieces/events/TRAINREVERSE.h"
#include "game/setpieces/events/XUAT.h"

namespace Pelotan {

// The one list of game component types known to scene and template files.
void RegisterGameComponents() {
    // Instance() is held by reference, so the Add calls below fill the shared registry itself and
    // nothing has to be handed back to the caller.
    rl::ComponentRegistry& r = rl::ComponentRegistry::Instance();
    // The text is the key stored in data and the template argument is the class behind it.
    // Renaming the class is a code change only, while changing the text cuts off the scenes that
    // already use it. This holds for each line below, odd capitals included.
    r.Add<controlHub>("controlHub");
    r.Add<BikeController>("BikeController");
    r.Add<BikeAudio>("BikeAudio");
    // OpponentControl looks for this type on its own object and drives differently when it is
    // there: unless slideBends is set, the throttle is switched on and off. With a wanted speed of
    // 100 km/h it starts coasting at 101.5, takes the gas again at 98.5 and brakes only from 104.
    r.Add<Motorbike_Controller>("Motorbike_Controller");
    r.Add<MotorbikeHubLink>("MotorbikeHubLink");
    r.Add<Car_Controller>("Car_Controller");
    r.Add<BikerAnim>("BikerAnim");
    r.Add<IKRacer>("IKRacer");
    r.Add<IKBoneViewer>("IKBoneViewer");
    r.Add<Ragdoll>("Ragdoll");
    r.Add<RiderSway>("RiderSway");
    // AdmobCall fetches this component from the object tagged RACEMAN, the same one that carries
    // RaceManager, so in a race scene the two belong together. The shared bases AdComponentBase
    // and RewardedAdBase are not listed, because scenes place only the concrete types.
    r.Add<GoogleAdMobController>("GoogleAdMobController");
    r.Add<AdmobInter>("AdmobInter");
    // Needs a button on its own object and a reference to an AdmobInter, which may sit elsewhere
    // in the scene.
    r.Add<InterstitialOnClick>("InterstitialOnClick");
    r.Add<AdmobReward>("AdmobReward");
    r.Add<AdmobViewVideo>("AdmobViewVideo");
    r.Add<AdmobCall>("AdmobCall");
    r.Add<WaypointCircuit>("WaypointCircuit");
    r.Add<PathCreator>("PathCreator");
    // OpponentControl reads the circuit and the distance covered from the tracker on its own
    // object. Without one it has no bend speed limit.
    r.Add<ProgressTracker>("ProgressTracker");
    // Also serves as the mark of a racer: OpponentControl treats a sensor hit as a rival only if
    // the root of the hit object has this component.
    r.Add<Statistics>("Statistics");
    r.Add<Checkpoint>("Checkpoint");
    r.Add<TimeTrialConfig>("TimeTrialConfig");
    r.Add<RankManager>("RankManager");
    r.Add<RaceManager>("RaceManager");
    r.Add<DataLoader>("DataLoader");
    r.Add<SpawnpointContainer>("SpawnpointContainer");
    r.Add<CheckpointContainer>("CheckpointContainer");
    // Expects Statistics and controlHub on the same object. Without Statistics its physics step
    // returns before it steers or feeds any input.
    r.Add<OpponentControl>("OpponentControl");
    // Works through its trigger volume: OpponentControl copies targetSpeed while it stays inside.
    // A driver with bendGrip above 0 plans its own braking and ignores the zone unless it has been
    // knocked out.
    r.Add<Brakezone>("Brakezone");
    r.Add<InputManager>("InputManager");
    r.Add<PlayerControl>("PlayerControl");
    r.Add<UIButton>("UIButton");
    r.Add<MobileControlManager>("MobileControlManager");
    r.Add<mobileControls>("mobileControls");
    r.Add<keyboardControls>("keyboardControls");
    r.Add<SoundManager>("SoundManager");
    r.Add<CameraManager>("CameraManager");
    r.Add<PlayerCamera>("PlayerCamera");
    r.Add<ChildCameraPosition>("ChildCameraPosition");
    r.Add<CameraSwitcher>("CameraSwitcher");
    // The second argument is an execution priority, kept in the class so that its value lives in
    // one place. Only RaceUI and ReplayManager pass one; the other types take the default of Add,
    // so dropping it here would change when this component runs.
    r.Add<RaceUI>("RaceUI", RaceUI::kExecutionPriority);
    r.Add<HudButton>("HudButton");
    r.Add<HudInstaller>("HudInstaller");
    r.Add<Brakelight>("Brakelight");
    r.Add<BrakeLight2>("BrakeLight2");
    r.Add<AntiStoppieWheelie>("AntiStoppieWheelie");
    r.Add<SurfaceManager>("SurfaceManager");
    r.Add<Wheels>("Wheels");
    r.Add<Skidmark>("Skidmark");
    r.Add<DriftPointController>("DriftPointController");
    r.Add<MenuManager>("MenuManager");
    r.Add<MenuCamera>("MenuCamera");
    r.Add<MenuButton>("MenuButton");
    r.Add<MenuFocus>("MenuFocus");
    r.Add<BikeLivery>("BikeLivery");
    r.Add<ControlsPage>("ControlsPage");
    r.Add<BindingsPage>("BindingsPage");
    // Passes its own execution priority, as RaceUI does.
    r.Add<ReplayManager>("ReplayManager", ReplayManager::kExecutionPriority);
    r.Add<ReplayScrubber>("ReplayScrubber");
    r.Add<GhostGapUI>("GhostGapUI");
    r.Add<GhostVehicle>("GhostVehicle");
    r.Add<CinematicCamera>("CinematicCamera");
    r.Add<OrbitAroundCamera>("OrbitAroundCamera");
    // A different type from CameraSwitcher above, with its own key. The two names are not
    // interchangeable in scene data.
    r.Add<camSwitcher>("camSwitcher");
    // The gauges, name tags, minimap markers, route arrow and blinking texts; the minimap follower.
    r.Add<MphKph>("MphKph");
    r.Add<SpeedGearMeter>("SpeedGearMeter");
    r.Add<RacingDisplayControl>("RacingDisplayControl");
    r.Add<SpeedBar>("SpeedBar");
    r.Add<RpmBar>("RpmBar");
    r.Add<KphMphMeter>("KphMphMeter");
    r.Add<Rpmmeter>("Rpmmeter");
    r.Add<GearDisplay>("GearDisplay");
    r.Add<RacerName>("RacerName");
    r.Add<RacerPointer>("RacerPointer");
    r.Add<WaypointArrow>("WaypointArrow");
    r.Add<TextAlpha>("TextAlpha");
    r.Add<MinimapFollowTarget>("MinimapFollowTarget");
    r.Add<MinimapView>("MinimapView");
    r.Add<Reflection>("Reflection");
    r.Add<FramerateCounter>("FramerateCounter");
    r.Add<LapTimer>("LapTimer");
    // Time of day, tunnels, water, road blocks, the light bar, the lighthouse and two utilities.
    r.Add<DayNight>("DayNight");
    // Class and key share this spelling. Correcting the key alone would leave stored scenes asking
    // for a name that is no longer registered; the same goes for NightTunel below.
    r.Add<MaterialDayNgiht>("MaterialDayNgiht");
    r.Add<NightTunel>("NightTunel");
    r.Add<WaterCrash>("WaterCrash");
    r.Add<ReverseZone>("ReverseZone");
    r.Add<OpenClosedRoad>("OpenClosedRoad");
    r.Add<LedDanger>("LedDanger");
    r.Add<LightHouse>("LightHouse");
    r.Add<DontDestroy>("DontDestroy");
    r.Add<QuitGame>("QuitGame");
    // Set pieces: the relay on the bike, the spawners and the scripted movers.
    r.Add<XUAT>("XUAT");
    r.Add<SHOOTA350>("SHOOTA350");
    r.Add<SHOOTHELICOPTER>("SHOOTHELICOPTER");
    r.Add<A350UP>("A350UP");
    r.Add<A350DOWN>("A350DOWN");
    r.Add<HELICOPTER>("HELICOPTER");
    r.Add<TRAIN>("TRAIN");
    r.Add<TRAINREVERSE>("TRAINREVERSE");
    r.Add<Spinner>("Spinner");
}

}  // namespace Pelotan
