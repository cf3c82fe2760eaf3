#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

union SDL_Event;
struct SDL_Window;

namespace rl {

struct WindowSettings {
    std::string title = "Redline Moto";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool resizable = true;
};

// The game's window with its OpenGL 3.3 core context, and the SDL event pump. Alt+Enter toggles
// fullscreen; closing the window asks the game to quit.
class Window {
public:
    using EventListener = std::function<void(const SDL_Event&)>;

    // nullptr, with a logged error naming the cause and suggesting --headless, when there is no
    // display or no GL 3.3 context; the caller decides how to exit.
    static std::unique_ptr<Window> Open(const WindowSettings& settings);
    // The open window, for settings that switch it (fullscreen); nullptr headless.
    static Window* Current() { return current_; }
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Reads every pending event and hands each to the listeners in the order they were added.
    // Returns false once quitting was asked for (window closed, SIGINT).
    bool PumpEvents();
    uint64_t AddEventListener(EventListener listener);
    void RemoveEventListener(uint64_t id);
    bool QuitRequested() const { return quit_; }

    void SwapBuffers();
    void SetFullscreen(bool fullscreen);
    bool Fullscreen() const { return fullscreen_; }
    void SetVsync(bool vsync);
    bool Vsync() const { return vsync_; }

    // Size in window units and in pixels (they differ on high-DPI screens).
    int Width() const;
    int Height() const;
    int DrawableWidth() const;
    int DrawableHeight() const;
    SDL_Window* Handle() const { return window_; }

private:
    Window() = default;
    static inline Window* current_ = nullptr;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    bool vsync_ = true;
    bool quit_ = false;
    struct Listener {
        uint64_t id;
        EventListener fn;
    };
    std::vector<Listener> listeners_;
    uint64_t nextListener_ = 1;
};

}  // namespace rl
