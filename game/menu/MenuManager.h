#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Field.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/menu/MenuRecords.h"
#include "game/menu/MenuState.h"

namespace rl {
class SceneLoadProgress;
}

namespace Pelotan {

// The menu scene's one driver: the screens (main, bikes on the turntable, tracks with their race
// options, customisation, settings, loading, terms and privacy pages), the shop, and Play, which
// writes the chosen bike and the track's options to the stored preferences and loads the track.
class MenuManager : public rl::Component {
    RL_COMPONENT(MenuManager)
public:
    using State = MenuState;
    static MenuManager* instance;

    State state = State::Main;
    State previousState = State::Main;

    std::vector<MenuVehicle> menuVehicles;
    std::vector<MenuTrack> menuTracks;
    std::vector<VisualUpgrade> bodyColors;
    std::vector<VisualUpgrade> rims;

    rl::Ref<rl::SceneObject> mainPanel, vehicleSelectPanel, trackSelectPanel, customizePanel, vehicleStats, settingsPanel,
        promptPanel, loadingPanel, termOfUse, privacyPolicy, colorsPanel;
    // The race controls, a page opened over any screen.
    rl::Ref<rl::SceneObject> controlsPanel;
    rl::Ref<rl::Text> playerCurrency, menuState, vehicleName, vehicleInfo1, vehicleInfo2, vehicleInfo3, vehicleInfo4,
        vehicleInfo5, trackName, raceType, lapCount, aiCount, aiDifficulty, bestTime, trackLength, daynight, typeSpeedometer,
        itemPrice, promptTitle, promptText;
    rl::Ref<rl::Button> selectVehicleButton, buyVehicleButton, customizeButton, raceButton, buyTrackButton, apply, buy, accept,
        cancel, nextArrow, prevArrow;
    rl::Ref<rl::Image> speed, accel, handling, braking, trackImage, loadingBar, locked, cart;
    rl::Ref<rl::InputField> playerName;
    rl::Ref<rl::Slider> masterVolume;
    rl::Ref<rl::Dropdown> graphicLevel;
    rl::Ref<rl::Toggle> mobileTouchSteer, mobileTiltSteer, mobileAutoAcceleration, antiBocDau, antiBocDuoi;
    // Display settings beyond the graphics level: fullscreen, render scale and UI scale (percent texts).
    rl::Ref<rl::Toggle> fullscreen;
    rl::Ref<rl::Text> renderScale, uiScale;
    bool applyExpensiveGraphicChanges = true;

    bool autoRotateVehicles = true;
    bool rotateVehicleByDrag = true;
    float rotateSpeed = 5;
    float rotateDir = 1;
    bool _autoRotate = true;
    bool raycastTarget = false;

    int vehicleIndex = 0;
    int prevVehicleIndex = 0;
    int trackIndex = 0;

    int maxOpponents = 5;
    int raceTypes = 7;
    int raceTypeIndex = 1;
    int aiDiffIndex = 1;
    int timeRace = 1;
    int speedType = 1;

    int incartCr = 0;
    int bodyColPrice = 0;
    int rimPrice = 0;
    int selectedColorID = -1;
    int selectedRimID = -1;
    // The bike's colour before the first preview (our bikes are coloured, not textured).
    std::optional<rl::Color> lastColTex, lastRimTex;

    std::shared_ptr<const rl::SceneLoadProgress> async;

    static void Describe(rl::FieldTable<MenuManager>& f);

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnUpdate() override;
    void OnDestroyed() override;

    // Screens.
    void VehicleSelect();
    void TrackSelect();
    void Customize();
    void Settings();
    void Term();
    void Privacy();
    void Back();
    // Opens or closes the controls page.
    void Controls();
    void NextArrow();
    void PreviousArrow();
    void ChooseVehicle();
    void Play();
    void UpdateUI();
    void CycleVehicles();

    // Race options of the shown track.
    void AdjustRaceType(int step);
    void AdjustLaps(int step);
    void AdjustAiCount(int step);
    void AdjustAiDifficulty(int step);
    void DayNight(int step);
    void TypeSpeed(int step);

    // Settings.
    void SetGraphicsQuality(int level);
    void GetGrahicLevelFromDropdown();
    void SetMasterVolFromSlider();
    void SetPlayerNameFromInputField();
    void ToggleTouchControl(bool);
    void ToggleTiltControl(bool);
    void ToggleAutoAccel();
    void ToggleAntiBocDau();
    void ToggleAntiBocDuoi();
    void ButtonSFX();
    void ToggleFullscreen();
    // In steps of 5 %.
    void AdjustRenderScale(int step);
    void AdjustUiScale(int step);

    // Shop and customisation.
    void Buy();
    void AcceptPrompt();
    void ClosePromptPanel();
    void CreatePromptPanel(const std::string& title, const std::string& prompt);
    void SelectColor(int id);
    void SelectRim(int id);
    void ApplyCustomizationChanges();
    void RevertCustomizationChanges();
    void ApplyColorCustomization(int position, int bike);
    void ApplyRimCustomization(int position, int bike);
    void LoadCustomizations();
    void CheckForUnlockedCustomizations();
    void CheckForUnlockedVehiclesAndTracks();

    // The price of what Buy would sell on the current screen (nothing on other screens).
    std::optional<int> PriceOnScreen() const;
    MenuVehicle* ShownVehicle();
    MenuTrack* ShownTrack();

private:
    void LoadValues();
    void RotateVehicle();
    void LerpStats();
    rl::Routine LoadScene(std::string sceneName);
    void RefreshCustomize();
    void Preview(bool rim, int id);
    void ApplyCustomization(bool rim, int position, int bike);
    void SelectFirstOnScreen();
    void UpdateSelectionAfterChange(State before);

    uint64_t sliderListener_ = 0, nameListener_ = 0, dropdownListener_ = 0, autoAccelListener_ = 0, antiDauListener_ = 0,
             antiDuoiListener_ = 0;
};

}  // namespace Pelotan
