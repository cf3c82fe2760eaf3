#pragma once
#include <SDL2/SDL.h>

#include <bitset>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/input/GameControllers.h"
#include "engine/input/InputConfig.h"
#include "engine/input/KeyCode.h"
#include "engine/input/TouchTracker.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace rl {

class World;

// The world's input service: keyboard, mouse, game pads, touches and the device's acceleration,
// read through key codes and through the named axes and buttons of the input configuration.
//
// Each frame: BeginFrame(unscaledDt) first, then every SDL event through HandleEvent (or scripted
// feeding through the Press/Release/Touch/Override calls), then the world's frame reads it. Screen
// positions are in pixels from the bottom-left corner of the window.
class Input {
public:
    Input();
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    static Input* Of(const World& world);

    // ---- set-up ---------------------------------------------------------------------------------
    void SetConfig(InputConfig config);
    // Logs what is wrong with the file; a file that cannot be read leaves no axes (all read 0).
    bool LoadConfigFile(const std::string& path);
    const InputConfig& Config() const { return config_; }
    // Game pads and the accelerometer (windowed runs); headless runs never open devices.
    void StartDevices(const std::string& controllerMappingsFile = "");
    void StopDevices();
    // Window size in pixels and how many pixels one SDL window point covers (high-DPI).
    void SetScreenSize(int widthPixels, int heightPixels, float pixelsPerPoint = 1);
    Vector2 ScreenSize() const { return {float(screenWidth_), float(screenHeight_)}; }
    // When set, the left mouse button also acts as one finger on the screen.
    bool simulateTouchWithMouse = false;

    // ---- feeding ----------------------------------------------------------------------------------
    void BeginFrame(float unscaledDt);
    void HandleEvent(const SDL_Event& e);
    void PressKey(KeyCode key);
    void ReleaseKey(KeyCode key);
    void ReleaseAllKeys();
    void SetMousePosition(Vector2 pixels);  // movement counts towards this frame's delta
    void AddScroll(float ticks);
    void SetPadAxis(PadAxis axis, float value);
    void TouchDown(int64_t sourceId, Vector2 pixels);
    void TouchMove(int64_t sourceId, Vector2 pixels);
    void TouchUp(int64_t sourceId, Vector2 pixels);
    void TouchCancel(int64_t sourceId);
    void AddText(const std::string& utf8);
    // A named axis pinned to a value (both smoothed and raw reads) until cleared.
    void OverrideAxis(const std::string& name, float value);
    void ClearAxisOverride(const std::string& name);
    // A named button held or released regardless of its keys (down/up edges as for keys).
    void OverrideButton(const std::string& name, bool held);
    void OverrideAcceleration(Vector3 g);
    void ClearAccelerationOverride() { accelerationOverridden_ = false; }

    // ---- reading ------------------------------------------------------------------------------------
    // Smoothed value of a named axis; an unknown name logs one error and reads 0.
    float GetAxis(const std::string& name);
    // The same without smoothing: -1, 0 or 1 for keys.
    float GetAxisRaw(const std::string& name);
    // Any positive key of the named button held / went down / went up this frame.
    bool GetButton(const std::string& name);
    bool GetButtonDown(const std::string& name);
    bool GetButtonUp(const std::string& name);
    bool HasAxis(const std::string& name) const { return byName_.count(name) != 0; }

    bool GetKey(KeyCode key) const { return Valid(key) && held_[size_t(key)]; }
    bool GetKeyDown(KeyCode key) const { return Valid(key) && down_[size_t(key)]; }
    bool GetKeyUp(KeyCode key) const { return Valid(key) && up_[size_t(key)]; }
    // Went down this frame, counting the keyboard's auto-repeat (text editing).
    bool GetKeyDownRepeating(KeyCode key) const { return Valid(key) && (down_[size_t(key)] || repeated_[size_t(key)]); }
    bool AnyKey() const { return held_.any(); }
    bool AnyKeyDown() const { return down_.any(); }
    // Text typed this frame (UTF-8).
    const std::string& TextThisFrame() const { return text_; }

    Vector2 MousePosition() const { return mousePosition_; }
    Vector2 MouseDelta() const { return mouseDelta_; }
    float MouseScroll() const { return scroll_; }
    bool MousePresent() const { return mousePresent_; }
    bool GetMouseButton(int button) const { return button >= 0 && button < 7 && GetKey(MouseButtonKey(button)); }
    bool GetMouseButtonDown(int button) const { return button >= 0 && button < 7 && GetKeyDown(MouseButtonKey(button)); }
    bool GetMouseButtonUp(int button) const { return button >= 0 && button < 7 && GetKeyUp(MouseButtonKey(button)); }

    const std::vector<Touch>& Touches() const { return touches_.Touches(); }
    int TouchCount() const { return int(touches_.Count()); }
    // Touch i of this frame; a default touch (and an error) when i is out of range.
    Touch GetTouch(int i) const;

    // In units of g: the device's accelerometer, else the first game pad's motion sensor (a script's
    // value wins over both); zero without any. Each axis reads 0 inside the configured tilt dead zone,
    // so a device held almost level does not drift.
    Vector3 Acceleration() const;
    // Something reports the acceleration: an accelerometer, a pad's motion sensor or a value set
    // from outside (a script's acceleration events count from the start: see InputScript).
    bool HasAccelerationSource() const { return accelerometer_ || pads_.HasAccelerometer() || accelerationOverridden_; }
    // SDL knows a touch screen (windowed runs, after StartDevices).
    bool HasTouchScreen() const { return touchScreens_ > 0; }
    std::vector<std::string> JoystickNames() const { return pads_.Names(); }
    float PadAxisValue(PadAxis axis) const;

private:
    struct AxisState {
        float start = 0;   // value at the start of this frame
        float value = 0;
    };
    static bool Valid(KeyCode key) { return int(key) > 0 && int(key) < kKeyCodeLimit; }
    void UpdateAxes();
    float Evaluate(size_t i, bool raw) const;
    float KeyTarget(const AxisDefinition& a) const;
    bool ButtonHeld(const std::vector<size_t>& defs, const std::bitset<kKeyCodeLimit>& keys) const;
    const std::vector<size_t>* Lookup(const std::string& name, std::set<std::string>& reported, const char* what);
    void HandleMouseButton(const SDL_MouseButtonEvent& b, bool down);
    void HandleSensor(const SDL_SensorEvent& s);
    void RefreshWindowSize(uint32_t windowId);
    Vector2 FromWindowPoint(float x, float y) const;
    void OpenAccelerometer();

    InputConfig config_;
    std::map<std::string, std::vector<size_t>> byName_;
    std::vector<AxisState> axes_;
    bool axesDirty_ = true;
    float dt_ = 0;

    std::bitset<kKeyCodeLimit> held_, down_, up_, repeated_;
    std::map<std::string, float> axisOverrides_;
    std::map<std::string, bool> buttonOverrides_;
    std::set<std::string> buttonOverrideDown_, buttonOverrideUp_;
    std::set<std::string> reportedAxes_, reportedButtons_;

    Vector2 mousePosition_, mouseDelta_;
    float scroll_ = 0;
    bool mousePresent_ = false;
    int screenWidth_ = 1280, screenHeight_ = 720;
    float pixelsPerPoint_ = 1;

    TouchTracker touches_;
    std::string text_;
    float padAxes_[kPadAxisCount] = {};  // scripted pad axes, used when no pad is connected
    GameControllers pads_;
    bool sensorsStarted_ = false;
    SDL_Sensor* accelerometer_ = nullptr;
    Vector3 acceleration_, accelerationOverride_;
    bool accelerationOverridden_ = false;
    int touchScreens_ = 0;
};

}  // namespace rl
