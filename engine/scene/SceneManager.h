#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/World.h"

namespace rl {

// Progress of a background scene load: 0..1, polled once per frame; the switch happens at its end.
class SceneLoadProgress {
public:
    float Progress() const { return progress_; }
    bool IsDone() const { return done_; }
    // False when the scene could not be loaded (the old scene stays).
    bool Succeeded() const { return succeeded_; }

private:
    friend class SceneManager;
    float progress_ = 0;
    bool done_ = false;
    bool succeeded_ = false;
};

// Loads scenes by name (assets/Scenes/<name>.json, or a scene registered as code). A load takes
// effect at the end of the current frame: every object not kept across loads is destroyed, then the
// new scene's objects get their creation and enable calls in hierarchy order.
class SceneManager : public WorldSystem {
public:
    explicit SceneManager(World& world);
    ~SceneManager() override;

    // The world's scene manager, added on first use.
    static SceneManager& Of(World& world);

    void LoadScene(const std::string& name);
    // The file is read a piece per frame; the progress reaches 1 when the switch has happened.
    std::shared_ptr<const SceneLoadProgress> LoadSceneAsync(const std::string& name);
    const std::string& ActiveSceneName() const { return active_; }
    // True once the named scene exists (registered or as a file).
    bool SceneExists(const std::string& name) const;

    // Scenes built by code (tests, tools): the builder runs at the switch, with lifecycle calls held
    // until it returns, so the result behaves like a loaded file.
    void RegisterBuiltScene(const std::string& name, std::function<void(World&)> build);

    void Quit();
    bool QuitRequested() const { return quit_; }

    void EndOfFrame(World& world) override;
    int Order() const override { return 100; }

private:
    struct Pending;
    bool Switch(const std::string& name, const std::string* text);
    void StepAsync();

    World& world_;
    std::string active_;
    bool quit_ = false;
    std::map<std::string, std::function<void(World&)>> built_;
    std::unique_ptr<Pending> pending_;
};

}  // namespace rl
