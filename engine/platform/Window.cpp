/*
 * Opens an SDL window with its OpenGL context, feeds SDL events to listeners and undoes the whole
 * setup on destruction. Open acquires the video subsystem, the window and the context in that
 * order, and the destructor releases them in reverse. The owner then calls PumpEvents before a
 * frame's work and SwapBuffers after drawing. A static pointer to the opened window lets other
 * code reach it without owning it.
 */
#include "engine/platform/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/GlContext.h"

namespace rl {

namespace {
constexpr const char* kHint = " (run with --headless to play without a window)";
}

std::unique_ptr<Window> Window::Open(const WindowSettings& s) {
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(Str("No display available: ", SDL_GetError(), kHint));
        return nullptr;
    }
    // SDL applies these attributes when it creates the window and context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Sizes below 64 are raised, so a width of 0 still gives a window 64 units wide.
    int w = std::max(64, s.width), h = std::max(64, s.height);
    SDL_Window* sdlWindow = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!sdlWindow) {
        Log::Error(Str("Could not open a window: ", SDL_GetError(), kHint));
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_GLContext ctx = SDL_GL_CreateContext(sdlWindow);
    if (!ctx) {
        // Each failure path logs first, while SDL still holds the error text, then releases what
        // was acquired so far, newest first.
        Log::Error(Str("No OpenGL 3.3 core context: ", SDL_GetError(), kHint));
        SDL_DestroyWindow(sdlWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    // The version is ten times the major number plus the minor, so 33 is 3.3 and 21 prints as 2.1.
    // The query needs a current context, which SDL_GL_CreateContext has just made.
    if (epoxy_gl_version() < 33) {
        Log::Error(Str("OpenGL 3.3 is needed, the driver offers ", epoxy_gl_version() / 10, ".", epoxy_gl_version() % 10, kHint));
        SDL_GL_DeleteContext(ctx);
        SDL_DestroyWindow(sdlWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    std::unique_ptr<Window> win(new Window());
    win->window_ = sdlWindow;
    win->context_ = ctx;
    win->fullscreen_ = s.fullscreen;
    current_ = win.get();
    GlContext::Began();
    win->SetVsync(s.vsync);
    Log::Info(Str("OpenGL ", reinterpret_cast<const char*>(glGetString(GL_VERSION)), " on ",
                  reinterpret_cast<const char*>(glGetString(GL_RENDERER)), ", ", win->DrawableWidth(), "x",
                  win->DrawableHeight(), " pixels"));
    return win;
}

Window::~Window() {
    // Another window may have been opened since; its pointer must stay.
    if (current_ == this) current_ = nullptr;
    if (context_) {
        // Told before the context is deleted, as the counterpart of Began in Open.
        GlContext::Ended();
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool Window::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) quit_ = true;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
        // Key repeats are ignored, otherwise holding Alt+Enter would flip the mode over and over.
        if (e.type == SDL_KEYDOWN && e.key.repeat == 0 && e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))
            SetFullscreen(!fullscreen_);
        // Copy: a listener may add or remove listeners.
        auto listeners = listeners_;
        // The copy is taken per event: a listener removed during this round still gets the current
        // event, and one added gets the next.
        for (auto& l : listeners) l.fn(e);
    }
    return !quit_;
}

// Ids count up from 1 and are not reused, so an old id cannot remove a newer listener.
uint64_t Window::AddEventListener(EventListener listener) {
    uint64_t id = nextListener_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
}

void Window::RemoveEventListener(uint64_t id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](const Listener& l) { return l.id == id; }),
                     listeners_.end());
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(window_); }

void Window::SetFullscreen(bool fullscreen) {
    // On failure the flag keeps the old mode, so the next toggle asks for the same switch again.
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(Str("Could not switch fullscreen ", fullscreen ? "on" : "off", ": ", SDL_GetError()));
        return;
    }
    fullscreen_ = fullscreen;
}

void Window::SetVsync(bool vsync) {
    // Adaptive sync first, plain vsync when the driver has no adaptive mode.
    if (vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!vsync) SDL_GL_SetSwapInterval(0);
    // Holds the requested setting, not the interval the driver accepted.
    vsync_ = vsync;
}

int Window::Width() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return w;
}
int Window::Height() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return h;
}
int Window::DrawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}
int Window::DrawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

}  // namespace rl
