#pragma once
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Text.h"

namespace rl {

class Button;
class Dropdown;
class Image;
class InputField;
class SceneObject;
class Slider;
class Toggle;
class World;

// Builds widgets in code in the game's one look: dark translucent panels, slate controls, an orange
// accent for what is on or chosen, light text. Each widget is a small tree of objects (background,
// label, check mark, fill, handle...) like a scene file would hold, so scenes can build the same by
// hand. Sizes are canvas units; every new element sits at its parent's centre until placed.
class UiFactory {
public:
    static constexpr Color kPanelColor{0.06f, 0.07f, 0.10f, 0.88f};
    static constexpr Color kControlColor{0.20f, 0.23f, 0.30f, 1};
    static constexpr Color kTrackColor{0.12f, 0.14f, 0.19f, 1};
    static constexpr Color kAccentColor{0.96f, 0.40f, 0.10f, 1};
    static constexpr Color kTextColor{0.95f, 0.96f, 0.98f, 1};
    static constexpr Color kMutedTextColor{0.62f, 0.66f, 0.74f, 1};

    // A root canvas with a scaler for the reference resolution, and an event system if the world has none.
    static SceneObject* CreateCanvas(World& world, const std::string& name, Vector2 referenceResolution = {1280, 720});
    static SceneObject* CreateEventSystem(World& world);
    // An empty element (object with a RectTransform) under parent.
    static SceneObject* CreateElement(SceneObject& parent, const std::string& name);
    // An image filling its parent.
    static Image* CreatePanel(SceneObject& parent, const std::string& name, Color color = kPanelColor);
    static Image* CreateImage(SceneObject& parent, const std::string& name, Color color, Vector2 size);
    static Text* CreateText(SceneObject& parent, const std::string& name, const std::string& text, int fontSize = 24,
                            TextAnchor alignment = TextAnchor::MiddleCenter, Vector2 size = {200, 40});
    static Button* CreateButton(SceneObject& parent, const std::string& name, const std::string& label, Vector2 size = {220, 56});
    static Toggle* CreateToggle(SceneObject& parent, const std::string& name, const std::string& label, Vector2 size = {260, 44});
    static Slider* CreateSlider(SceneObject& parent, const std::string& name, float minValue, float maxValue, float value,
                                Vector2 size = {300, 28});
    static Dropdown* CreateDropdown(SceneObject& parent, const std::string& name, const std::vector<std::string>& options,
                                    Vector2 size = {260, 48});
    static InputField* CreateInputField(SceneObject& parent, const std::string& name, const std::string& placeholder,
                                        Vector2 size = {300, 48});
};

}  // namespace rl
