#pragma once
#include <SDL2/SDL.h>

#include <array>
#include <string>
#include <vector>

#include "engine/input/InputConfig.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Vector3.h"

namespace rl {

// Game pads through SDL's game-controller layer (its mapping database makes every known pad look
// like one layout), with hot-plug. The first connected pad feeds the pad axes and raw buttons 0..19.
class GameControllers {
public:
    GameControllers() = default;
    ~GameControllers();
    GameControllers(const GameControllers&) = delete;
    GameControllers& operator=(const GameControllers&) = delete;

    // Starts SDL's controller subsystem and opens the pads already connected; false (logged) when it
    // cannot start. mappingsFile (may be empty) adds mappings to the built-in database.
    bool Start(const std::string& mappingsFile);
    void Stop();
    bool Started() const { return started_; }

    // Result of one SDL event: which raw button changed, if any.
    struct ButtonChange {
        int button = -1;
        bool down = false;
    };
    // Handles controller events (device added/removed, buttons, axes); other events are ignored.
    // Button changes of the first pad are returned so the caller can feed its key state.
    std::vector<ButtonChange> HandleEvent(const SDL_Event& e);

    // Axis of the first pad in -1..1 (triggers 0..1, stick up is positive), 0 without a pad.
    float Axis(PadAxis axis) const { return axes_[size_t(axis)]; }
    bool Connected() const { return !pads_.empty(); }
    // The first motion-sensing pad's accelerometer in g, in the device convention of Input
    // (x towards the pad's right side when it is rolled that way down, y -1 held level).
    Vector3 Acceleration() const { return acceleration_; }
    bool HasAccelerometer() const;
    std::vector<std::string> Names() const;

    // Raw button number of an SDL controller button (A = 0, B = 1, X = 2, Y = 3, LB = 4, RB = 5,
    // Back = 6, Start = 7, left stick = 8, right stick = 9, guide = 10, d-pad up/down/left/right =
    // 11..14, misc = 15, paddles = 16..19); -1 for none.
    static int RawButton(int sdlButton);

private:
    struct Pad {
        SDL_GameController* controller;
        SDL_JoystickID id;
        std::string name;
        bool accelerometer = false;
    };
    void Open(int deviceIndex);
    void Close(SDL_JoystickID id, std::vector<ButtonChange>& changes);
    bool IsFirst(SDL_JoystickID id) const { return !pads_.empty() && pads_.front().id == id; }
    void UpdateDPadAxes();

    bool started_ = false;
    std::vector<Pad> pads_;  // in connection order
    std::array<float, kPadAxisCount> axes_{};
    std::array<bool, kPadButtonCount> buttons_{};
    Vector3 acceleration_;
};

}  // namespace rl
