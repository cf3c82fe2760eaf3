/*
 * Runs the main menu as a state machine: state names the current screen, and UpdateUI() redraws
 * panels and texts from it and from the bike and track picked by vehicleIndex and trackIndex. A
 * screen operation such as TrackSelect() sets state, calls UpdateUI() and then
 * SelectFirstOnScreen(), so that keys and pads keep a focus. OnCreate() loads stored choices into
 * the widgets before OnFirstFrame() attaches listeners to them. Choices are kept in rl::Prefs, and
 * Play() writes the race options there before it calls LoadScene().
 */
#include "game/menu/MenuManager.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/NumberFormat.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "game/audio/SoundManager.h"
#include "game/menu/BikeLook.h"
#include "game/menu/BindingsPage.h"
#include "game/menu/DisplaySettings.h"
#include "game/menu/PlayerData.h"

namespace Pelotan {

// Null while no menu exists; MenuButton::Run() finds its target through this pointer.
MenuManager* MenuManager::instance = nullptr;

namespace {

// Switches the widget's whole object, not just the component. An unset reference is skipped, so a
// scene can leave out widgets it has no use for.
template <class T>
void Show(const rl::Ref<T>& widget, bool on) {
    if (T* w = widget.Get()) w->Object().SetActive(on);
}
void ShowObject(const rl::Ref<rl::SceneObject>& o, bool on) {
    if (rl::SceneObject* p = o.Get()) p->SetActive(on);
}
void SetText(const rl::Ref<rl::Text>& t, const std::string& s) {
    if (rl::Text* w = t.Get()) w->text = s;
}
std::string Money(int amount) { return rl::NumberFormat::FormatInteger(amount, "N0"); }

// AdjustRaceType() picks entry raceTypeIndex - 1, and raceTypes limits the choice to the first
// entries. The order therefore decides what a smaller limit leaves in: 3 gives Circuit,
// LapKnockout and TimeTrial.
const RaceType kRaceTypes[] = {RaceType::Circuit,     RaceType::LapKnockout, RaceType::TimeTrial, RaceType::SpeedTrap,
                               RaceType::Checkpoints, RaceType::Elimination, RaceType::Drift};

}  // namespace

// Each entry pairs a name with a member. Run-time values such as state, vehicleIndex and
// trackIndex are not listed; menuState is the caption text, not the current state.
void MenuManager::Describe(rl::FieldTable<MenuManager>& f) {
    f.Add("menuVehicles", &MenuManager::menuVehicles)
        .Add("menuTracks", &MenuManager::menuTracks)
        .Add("bodyColors", &MenuManager::bodyColors)
        .Add("rims", &MenuManager::rims)
        .Add("mainPanel", &MenuManager::mainPanel)
        .Add("vehicleSelectPanel", &MenuManager::vehicleSelectPanel)
        .Add("trackSelectPanel", &MenuManager::trackSelectPanel)
        .Add("customizePanel", &MenuManager::customizePanel)
        .Add("vehicleStats", &MenuManager::vehicleStats)
        .Add("settingsPanel", &MenuManager::settingsPanel)
        .Add("promptPanel", &MenuManager::promptPanel)
        .Add("loadingPanel", &MenuManager::loadingPanel)
        .Add("termOfUse", &MenuManager::termOfUse)
        .Add("privacyPolicy", &MenuManager::privacyPolicy)
        .Add("colorsPanel", &MenuManager::colorsPanel)
        .Add("controlsPanel", &MenuManager::controlsPanel)
        .Add("playerCurrency", &MenuManager::playerCurrency)
        .Add("menuState", &MenuManager::menuState)
        .Add("vehicleName", &MenuManager::vehicleName)
        .Add("vehicleInfo1", &MenuManager::vehicleInfo1)
        .Add("vehicleInfo2", &MenuManager::vehicleInfo2)
        .Add("vehicleInfo3", &MenuManager::vehicleInfo3)
        .Add("vehicleInfo4", &MenuManager::vehicleInfo4)
        .Add("vehicleInfo5", &MenuManager::vehicleInfo5)
        .Add("trackName", &MenuManager::trackName)
        .Add("raceType", &MenuManager::raceType)
        .Add("lapCount", &MenuManager::lapCount)
        .Add("aiCount", &MenuManager::aiCount)
        .Add("aiDifficulty", &MenuManager::aiDifficulty)
        .Add("bestTime", &MenuManager::bestTime)
        .Add("trackLength", &MenuManager::trackLength)
        .Add("daynight", &MenuManager::daynight)
        .Add("typeSpeedometer", &MenuManager::typeSpeedometer)
        .Add("itemPrice", &MenuManager::itemPrice)
        .Add("promptTitle", &MenuManager::promptTitle)
        .Add("promptText", &MenuManager::promptText)
        .Add("selectVehicleButton", &MenuManager::selectVehicleButton)
        .Add("buyVehicleButton", &MenuManager::buyVehicleButton)
        .Add("customizeButton", &MenuManager::customizeButton)
        .Add("raceButton", &MenuManager::raceButton)
        .Add("buyTrackButton", &MenuManager::buyTrackButton)
        .Add("apply", &MenuManager::apply)
        .Add("buy", &MenuManager::buy)
        .Add("accept", &MenuManager::accept)
        .Add("cancel", &MenuManager::cancel)
        .Add("nextArrow", &MenuManager::nextArrow)
        .Add("prevArrow", &MenuManager::prevArrow)
        .Add("speed", &MenuManager::speed)
        .Add("accel", &MenuManager::accel)
        .Add("handling", &MenuManager::handling)
        .Add("braking", &MenuManager::braking)
        .Add("trackImage", &MenuManager::trackImage)
        .Add("loadingBar", &MenuManager::loadingBar)
        .Add("locked", &MenuManager::locked)
        .Add("cart", &MenuManager::cart)
        .Add("playerName", &MenuManager::playerName)
        .Add("masterVolume", &MenuManager::masterVolume)
        .Add("graphicLevel", &MenuManager::graphicLevel)
        .Add("mobileTouchSteer", &MenuManager::mobileTouchSteer)
        .Add("mobileTiltSteer", &MenuManager::mobileTiltSteer)
        .Add("mobileAutoAcceleration", &MenuManager::mobileAutoAcceleration)
        .Add("antiBocDau", &MenuManager::antiBocDau)
        .Add("antiBocDuoi", &MenuManager::antiBocDuoi)
        .Add("fullscreen", &MenuManager::fullscreen)
        .Add("renderScale", &MenuManager::renderScale)
        .Add("uiScale", &MenuManager::uiScale)
        .Add("applyExpensiveGraphicChanges", &MenuManager::applyExpensiveGraphicChanges)
        .Add("autoRotateVehicles", &MenuManager::autoRotateVehicles)
        .Add("rotateVehicleByDrag", &MenuManager::rotateVehicleByDrag)
        .Add("rotateSpeed", &MenuManager::rotateSpeed)
        .Add("rotateDir", &MenuManager::rotateDir)
        .Add("maxOpponents", &MenuManager::maxOpponents)
        .Add("raceTypes", &MenuManager::raceTypes);
}

// ---- lifecycle --------------------------------------------------------------------------------

void MenuManager::OnCreate() {
    instance = this;
    LoadValues();
}

void MenuManager::OnDestroyed() {
    // Another menu may have taken the slot in the meantime; clearing it regardless would cut that
    // one off from its buttons.
    if (instance == this) instance = nullptr;
}

void MenuManager::LoadValues() {
    PlayerData::LoadCurrency();
    rl::Prefs& prefs = rl::Prefs::Instance();
    if (prefs.HasKey("SelectedVehicle")) {
        // INT_MIN marks a value of the wrong kind and causes no second message here. With three
        // bikes a stored 1 is taken, while 3 or -1 logs the warning and leaves vehicleIndex as it
        // was.
        int stored = prefs.GetInt("SelectedVehicle", INT_MIN);
        if (stored >= 0 && size_t(stored) < menuVehicles.size()) vehicleIndex = stored;
        else if (stored != INT_MIN) rl::Log::Warning(rl::Str("Stored \"SelectedVehicle\" ", stored, " is not a bike of the menu; showing the first"));
    }
    if (rl::Slider* s = masterVolume.Get()) {
        float v = prefs.HasKey("MasterVolume") ? prefs.GetFloat("MasterVolume", 1) : 1;
        // The finite test is needed because NaN fails both comparisons and would otherwise pass as
        // in range.
        if (!std::isfinite(v) || v < s->minValue || v > s->maxValue) {
            // Out of range or not a number (a wrong kind already reads as 1).
            rl::Log::Warning(rl::Str("Stored \"MasterVolume\" ", v, " is outside the slider's range; using 1"));
            v = 1;
        }
        s->SetValueWithoutNotify(v);
    }
    if (prefs.HasKey("GraphicLevel")) {
        // A value of the wrong kind reads as INT_MIN; the store has said so already.
        int level = prefs.GetInt("GraphicLevel", INT_MIN);
        // SetGraphicsQuality() also stores the level, which here only rewrites the same number.
        if (level >= 0 && size_t(level) < rl::QualitySettings::Names().size()) SetGraphicsQuality(level);
        else if (level != INT_MIN) rl::Log::Warning(rl::Str("Stored \"GraphicLevel\" ", level, " is not a quality level; keeping the current one"));
    }
    if (rl::InputField* field = playerName.Get(); field && prefs.HasKey("PlayerName"))
        field->SetTextWithoutNotify(prefs.GetString("PlayerName"));
    // Set without notification: a MenuButton on a toggle listens for changes and would run its
    // action while stored values are still being loaded.
    auto setToggle = [&](const rl::Ref<rl::Toggle>& t, bool on) {
        if (rl::Toggle* w = t.Get()) w->SetIsOnWithoutNotify(on);
    };
    // Only the exact text "True" switches a toggle on, which is what StoreToggle() writes.
    setToggle(mobileAutoAcceleration, prefs.GetString("AutoAcceleration") == "True");
    setToggle(antiBocDau, prefs.GetString("AntiBocDau") == "True");
    setToggle(antiBocDuoi, prefs.GetString("AntiBocDuoi") == "True");
    // Both steering toggles come from one stored text, so at most one of them is on; a text other
    // than "Touch" or "Tilt" leaves both off.
    setToggle(mobileTouchSteer, prefs.GetString("MobileControlType") == "Touch");
    setToggle(mobileTiltSteer, prefs.GetString("MobileControlType") == "Tilt");
    setToggle(fullscreen, DisplaySettings::Fullscreen());
    CheckForUnlockedVehiclesAndTracks();
    LoadCustomizations();
}

void MenuManager::OnFirstFrame() {
    state = State::Main;
    // Shows the loaded bike's model and hides the others before the first full redraw.
    CycleVehicles();
    // The listeners are attached only now, after LoadValues() has filled the widgets in
    // OnCreate(). Each one stores the player's new value when it fires, so the settings need no
    // separate save step.
    if (rl::Slider* s = masterVolume.Get()) sliderListener_ = s->onValueChanged.AddListener([this](float) { SetMasterVolFromSlider(); });
    if (rl::InputField* f = playerName.Get())
        nameListener_ = f->onEndEdit.AddListener([this](const std::string&) { SetPlayerNameFromInputField(); });
    if (rl::Dropdown* d = graphicLevel.Get()) dropdownListener_ = d->onValueChanged.AddListener([this](int) { GetGrahicLevelFromDropdown(); });
    if (rl::Toggle* t = mobileAutoAcceleration.Get()) autoAccelListener_ = t->onValueChanged.AddListener([this](bool) { ToggleAutoAccel(); });
    if (rl::Toggle* t = antiBocDau.Get()) antiDauListener_ = t->onValueChanged.AddListener([this](bool) { ToggleAntiBocDau(); });
    if (rl::Toggle* t = antiBocDuoi.Get()) antiDuoiListener_ = t->onValueChanged.AddListener([this](bool) { ToggleAntiBocDuoi(); });
    if (rl::Dropdown* d = graphicLevel.Get()) d->SetValue(rl::QualitySettings::LevelIndex());
    selectedColorID = selectedRimID = -1;
    // Remembers the scene's setting, because RotateVehicle() switches autoRotateVehicles off
    // during a drag and has to know whether to switch it back on.
    _autoRotate = autoRotateVehicles;
    UpdateUI();
    SelectFirstOnScreen();
}

void MenuManager::OnUpdate() {
    // Rewritten every frame, so a change of currency shows without a call to UpdateUI().
    SetText(playerCurrency, Money(PlayerData::currency) + " Gc");
    rl::Input* input = rl::Input::Of(GetWorld());
    // Escape and the pad's B button both feed "Cancel". A text field being edited keeps Escape for itself.
    bool editing = false;
    // Only a focused input field counts; one that is selected but not being edited leaves Cancel
    // to the menu.
    if (rl::EventSystem* es = rl::EventSystem::Current(GetWorld()))
        if (rl::SceneObject* sel = es->CurrentSelected())
            if (auto* field = sel->GetComponent<rl::InputField>()) editing = field->IsFocused();
    // A key being rebound takes Escape too.
    if (BindingsPage::OwnsCancel(GetTime().frameCount)) editing = true;
    if (input && !editing && input->HasAxis("Cancel") && input->GetButtonDown("Cancel")) {
        // Cancel closes one layer at a time: the prompt first, then the controls page, and Back()
        // runs when neither is open.
        if (promptPanel && promptPanel->ActiveSelf()) ClosePromptPanel();
        else if (controlsPanel && controlsPanel->ActiveSelf()) Controls();
        else Back();
    }
    // A click on nothing clears the focus; keys and pads need it back, on the screen's first control.
    if (rl::EventSystem* es = rl::EventSystem::Current(GetWorld()); es && !es->CurrentSelected()) SelectFirstOnScreen();
        RotateVehicle();
    LerpStats();
}

// ---- screens ----------------------------------------------------------------------------------

void MenuManager::VehicleSelect() {
    ButtonSFX();
    state = State::VehicleSelect;
    UpdateUI();
    SelectFirstOnScreen();
}

void MenuManager::TrackSelect() {
    ButtonSFX();
    state = State::TrackSelect;
    UpdateUI();
    SelectFirstOnScreen();
}

void MenuManager::Customize() {
    ButtonSFX();
    state = State::Customize;
    // Runs before the redraw, because UpdateUI() goes on to RefreshCustomize() in this state.
    CheckForUnlockedCustomizations();
    UpdateUI();
    SelectFirstOnScreen();
}

void MenuManager::Settings() {
    ButtonSFX();
    // The same operation opens and closes the screen. previousState is recorded only on the way
    // in; recording it on a second press would make Settings its own way back.
    if (state == State::Settings) state = previousState;
    else {
        previousState = state;
        state = State::Settings;
    }
    UpdateUI();
    SelectFirstOnScreen();
}

void MenuManager::Term() {
    ButtonSFX();
    // previousState is not touched here, as Back() leaves this screen for Main whatever was open
    // before.
    state = State::TermOfUse;
    UpdateUI();
    SelectFirstOnScreen();
}

void MenuManager::Privacy() {
    ButtonSFX();
    state = State::PrivacyPolicy;
    UpdateUI();
    SelectFirstOnScreen();
}

void MenuManager::Back() {
    // The cases either pick the next state and fall out to the redraw below, or return early: Main
    // quits, and Loading ignores the request so that a load under way keeps its screen.
    ButtonSFX();
    switch (state) {
        case State::Main: rl::SceneManager::Of(GetWorld()).Quit(); return;
        case State::VehicleSelect: {
            state = State::Main;
            // Leaving drops the browsing and shows the stored bike again. prevVehicleIndex is set
            // before vehicleIndex changes, so that CycleVehicles() can hand on the rotation of the
            // bike seen last.
            prevVehicleIndex = vehicleIndex;
            int stored = rl::Prefs::Instance().GetInt("SelectedVehicle", 0);
            // A stored index outside the list falls back to the first bike: with three bikes, 5
            // gives 0.
            vehicleIndex = stored >= 0 && size_t(stored) < menuVehicles.size() ? stored : 0;
            CycleVehicles();
            break;
        }
        case State::TrackSelect:
        case State::TermOfUse:
        case State::PrivacyPolicy: state = State::Main; break;
        case State::Customize:
            RevertCustomizationChanges();
            state = State::VehicleSelect;
            break;
        case State::Settings: state = previousState; break;
        case State::Loading: return;
    }
    UpdateUI();
    SelectFirstOnScreen();
}

void MenuManager::Controls() {
    ButtonSFX();
    rl::SceneObject* page = controlsPanel.Get();
    if (!page) return;
    // The page lies over the current screen and leaves state alone, so closing it needs no record
    // of where the player was. SelectFirstOnScreen() then moves the focus to the page or back to
    // the screen.
    page->SetActive(!page->ActiveSelf());
    SelectFirstOnScreen();
}

void MenuManager::NextArrow() {
    ButtonSFX();
    if (state == State::VehicleSelect && !menuVehicles.empty()) {
        // Kept for CycleVehicles(), which copies the old model's rotation to the new one.
        prevVehicleIndex = vehicleIndex;
        // Wraps at the end: with three bikes, index 2 gives 2 + 1 >= 3 and so 0.
        vehicleIndex = size_t(vehicleIndex) + 1 >= menuVehicles.size() ? 0 : vehicleIndex + 1;
        CycleVehicles();
    } else if (state == State::TrackSelect && !menuTracks.empty()) {
        trackIndex = size_t(trackIndex) + 1 >= menuTracks.size() ? 0 : trackIndex + 1;
    }
    // Needed for tracks, which have no redraw of their own; for bikes CycleVehicles() has already
    // redrawn if the shown model exists.
    UpdateUI();
}

void MenuManager::PreviousArrow() {
    ButtonSFX();
    if (state == State::VehicleSelect && !menuVehicles.empty()) {
        prevVehicleIndex = vehicleIndex;
        // Wraps at the start: with three bikes, index 0 gives 3 - 1 = 2. The empty check above
        // keeps this from yielding -1.
        vehicleIndex = vehicleIndex <= 0 ? int(menuVehicles.size()) - 1 : vehicleIndex - 1;
        CycleVehicles();
    } else if (state == State::TrackSelect && !menuTracks.empty()) {
        trackIndex = trackIndex <= 0 ? int(menuTracks.size()) - 1 : trackIndex - 1;
    }
    UpdateUI();
}

void MenuManager::ChooseVehicle() {
    // Must be stored before Back(), which reads "SelectedVehicle" again to decide which bike stays
    // on show.
    rl::Prefs::Instance().SetInt("SelectedVehicle", vehicleIndex);
    Back();
}

void MenuManager::CycleVehicles() {
    // A negative index turns into a huge size_t and fails this one test, so it counts as no
    // previous bike.
    rl::SceneObject* previous = size_t(prevVehicleIndex) < menuVehicles.size() ? menuVehicles[size_t(prevVehicleIndex)].vehicle.Get() : nullptr;
    for (size_t i = 0; i < menuVehicles.size(); ++i) {
        rl::SceneObject* model = menuVehicles[i].vehicle.Get();
        if (!model) continue;
        if (int(i) == vehicleIndex) {
            // The new bike takes over the angle of the one it replaces, so the turntable does not
            // jump when the player browses.
            if (previous && previous != model) model->transform.SetRotation(previous->transform.Rotation());
            model->SetActive(true);
            UpdateUI();
        } else {
            model->SetActive(false);
        }
    }
}

// Gives null for an empty list or an index out of range, so callers have to test the result before
// use.
MenuVehicle* MenuManager::ShownVehicle() {
    return vehicleIndex >= 0 && size_t(vehicleIndex) < menuVehicles.size() ? &menuVehicles[size_t(vehicleIndex)] : nullptr;
}

MenuTrack* MenuManager::ShownTrack() {
    return trackIndex >= 0 && size_t(trackIndex) < menuTracks.size() ? &menuTracks[size_t(trackIndex)] : nullptr;
}

void MenuManager::UpdateUI() {
    // Works in three passes: widgets shared by several screens, then one panel per state, then the
    // texts and buttons of the current screen. A new state needs its panel in the second pass and
    // a case in the third.
    SetText(playerCurrency, Money(PlayerData::currency) + " Gc");
    Show(cart, state == State::Customize);
    const bool browsing = state == State::VehicleSelect || state == State::TrackSelect;
    Show(nextArrow, browsing);
    Show(prevArrow, browsing);
    ShowObject(vehicleStats, state == State::VehicleSelect || state == State::Customize);

    ShowObject(mainPanel, state == State::Main);
    ShowObject(vehicleSelectPanel, state == State::VehicleSelect);
    ShowObject(trackSelectPanel, state == State::TrackSelect);
    ShowObject(customizePanel, state == State::Customize);
    ShowObject(settingsPanel, state == State::Settings);
    ShowObject(loadingPanel, state == State::Loading);
    ShowObject(termOfUse, state == State::TermOfUse);
    ShowObject(privacyPolicy, state == State::PrivacyPolicy);

    switch (state) {
        case State::Main:
            SetText(itemPrice, "");
            Show(locked, false);
            break;
        case State::VehicleSelect: {
            MenuVehicle* v = ShownVehicle();
            if (!v) break;
            SetText(vehicleName, v->name);
            SetText(vehicleInfo1, v->info1);
            SetText(vehicleInfo2, v->info2);
            SetText(vehicleInfo3, v->info3);
            SetText(vehicleInfo4, v->info4);
            SetText(vehicleInfo5, v->info5);
            SetText(itemPrice, v->unlocked ? "" : Money(v->price) + " Cr");
            Show(locked, !v->unlocked);
            Show(selectVehicleButton, v->unlocked);
            Show(customizeButton, v->unlocked);
            Show(buyVehicleButton, !v->unlocked);
            SetText(menuState, "VEHICLE SELECT");
            break;
        }
        case State::TrackSelect: {
            MenuTrack* t = ShownTrack();
            if (!t) break;
            SetText(trackName, t->name);
            SetText(trackLength, t->trackLength);
            if (rl::Image* img = trackImage.Get(); img && !t->image.Empty()) img->sprite = t->image;
            SetText(raceType, rl::EnumToString(t->raceType));
            SetText(aiDifficulty, rl::EnumToString(t->aiDifficulty));
            SetText(daynight, rl::EnumToString(t->daynight));
            SetText(typeSpeedometer, rl::EnumToString(t->typeSpeedometer));
            SetText(lapCount, std::to_string(t->laps));
            SetText(aiCount, std::to_string(t->aiCount));
            SetText(itemPrice, t->unlocked ? "" : Money(t->price) + " Cr");
            Show(locked, !t->unlocked);
            Show(raceButton, t->unlocked);
            Show(buyTrackButton, !t->unlocked);
            // Best times are stored per scene name: a scene called "Harbor" uses the key
            // "BestTimeHarbor". A track without one shows the dashes.
            const std::string key = "BestTime" + t->sceneName;
            SetText(bestTime, rl::Prefs::Instance().HasKey(key) ? rl::Prefs::Instance().GetString(key) : "--:--:--");
            SetText(menuState, "TRACK SELECT");
            break;
        }
        case State::Customize:
            RefreshCustomize();
            SetText(menuState, "CUSTOMIZE");
            break;
        case State::Settings:
            SetText(menuState, "SETTINGS");
            SetText(renderScale, std::to_string(DisplaySettings::RenderScalePercent()) + " %");
            SetText(uiScale, std::to_string(DisplaySettings::UiScalePercent()) + " %");
            // Set without notification; otherwise a MenuButton on this toggle could run
            // ToggleFullscreen() from inside the redraw.
            if (rl::Toggle* t = fullscreen.Get()) t->SetIsOnWithoutNotify(DisplaySettings::Fullscreen());
            break;
        case State::Loading:
        case State::TermOfUse:
        case State::PrivacyPolicy: break;
    }
}

// Keys and pads need something selected on every screen; the first interactable, shown selectable
// of the screen (or of the prompt, while it is open) takes the focus.
void MenuManager::SelectFirstOnScreen() {
    rl::EventSystem* es = rl::EventSystem::Current(GetWorld());
    if (!es) return;
    rl::SceneObject* screen = nullptr;
    // Overlays come before the screen beneath them, in the same order in which Cancel closes them.
    if (promptPanel && promptPanel->ActiveSelf()) screen = promptPanel.Get();
    else if (controlsPanel && controlsPanel->ActiveSelf()) screen = controlsPanel.Get();
    else {
        // Indexed by the numeric value of state, so the panels must stand in the order of State's
        // enumerators, and a new state needs its panel at the matching position.
        const rl::Ref<rl::SceneObject>* panels[] = {&mainPanel, &vehicleSelectPanel, &trackSelectPanel, &customizePanel,
                                                    &settingsPanel, &loadingPanel, &termOfUse, &privacyPolicy};
        screen = panels[int(state)]->Get();
    }
    if (!screen) return;
    for (rl::Selectable* s : screen->GetComponentsInChildren<rl::Selectable>())
        if (s->IsInteractable()) {
            es->SetSelected(&s->Object());
            return;
        }
    // Nothing on the screen can take the focus. OnUpdate() sees the empty selection and tries
    // again on the next frame.
    es->SetSelected(nullptr);
}

// ---- race options -----------------------------------------------------------------------------

void MenuManager::AdjustLaps(int step) {
    // The count is kept in the track's own entry, so each track has its own. One lap with a step
    // of -1 stays at 1.
    if (MenuTrack* t = ShownTrack()) t->laps = std::clamp(t->laps + step, 1, 1000);
    UpdateUI();
}

void MenuManager::AdjustAiCount(int step) {
    // maxOpponents must not be negative, as std::clamp needs a lower bound no greater than the
    // upper one.
    if (MenuTrack* t = ShownTrack()) t->aiCount = std::clamp(t->aiCount + step, 0, maxOpponents);
    UpdateUI();
}

void MenuManager::AdjustRaceType(int step) {
    // raceTypeIndex counts from 1 and belongs to the menu, not to the track. With raceTypes 4, a
    // step of +1 from 4 gives 5, is clamped to 4 and picks kRaceTypes[3], SpeedTrap. The inner
    // clamp keeps an odd raceTypes from reaching past the seven entries of the table.
    raceTypeIndex = std::clamp(raceTypeIndex + step, 1, std::clamp(raceTypes, 1, 7));
    if (MenuTrack* t = ShownTrack()) t->raceType = kRaceTypes[raceTypeIndex - 1];
    UpdateUI();
}

void MenuManager::AdjustAiDifficulty(int step) {
    aiDiffIndex = std::clamp(aiDiffIndex + step, 1, 4);
    // The index counts from 1 and the enum from 0, so 1..4 covers the values 0..3; the limits
    // above have to follow if the enum changes.
    if (MenuTrack* t = ShownTrack()) t->aiDifficulty = AiDifficulty(aiDiffIndex - 1);
    UpdateUI();
}

void MenuManager::DayNight(int step) {
    // Steps between two choices and stops at either end instead of wrapping: 2 with a step of +1
    // stays 2, which is enum value 1.
    timeRace = std::clamp(timeRace + step, 1, 2);
    if (MenuTrack* t = ShownTrack()) t->daynight = TimeRaceType(timeRace - 1);
    UpdateUI();
}

void MenuManager::TypeSpeed(int step) {
    speedType = std::clamp(speedType + step, 1, 2);
    // The namespace is spelled out because inside this class TypeSpeed alone means the method, not
    // the enum type.
    if (MenuTrack* t = ShownTrack()) t->typeSpeedometer = Pelotan::TypeSpeed(speedType - 1);
    UpdateUI();
}

// ---- play -------------------------------------------------------------------------------------

void MenuManager::Play() {
    MenuTrack* t = ShownTrack();
    if (!t) {
        rl::Log::Warning("MenuManager: no track to race on");
        return;
    }
    // Set and drawn first, so the loading panel replaces the track screen before any loading work.
    state = State::Loading;
    UpdateUI();
    rl::Prefs& prefs = rl::Prefs::Instance();
    // Without a bike to show, the stored "PlayerVehicle" stays as it was.
    if (MenuVehicle* v = ShownVehicle()) prefs.SetString("PlayerVehicle", v->resourceName);
    // Enums are stored by name rather than number, so reordering an enum does not change what a
    // stored value means.
    prefs.SetString("RaceType", rl::EnumToString(t->raceType));
    prefs.SetString("AiDifficulty", rl::EnumToString(t->aiDifficulty));
    prefs.SetString("DayNight", rl::EnumToString(t->daynight));
    prefs.SetInt("Opponents", t->aiCount);
    prefs.SetInt("Laps", t->laps);
    prefs.SetString("TypeSpeed", rl::EnumToString(t->typeSpeedometer));
    LoadScene(t->sceneName);
}

// A coroutine: each co_await hands control back until the next frame, so the menu can go on
// drawing while the bar fills. sceneName is taken by value because the coroutine can outlive the
// caller's string, and a reference could dangle after the first wait.
rl::Routine MenuManager::LoadScene(std::string sceneName) {
    rl::SceneManager& scenes = rl::SceneManager::Of(GetWorld());
    // An unknown scene is turned down before a load is requested, and the track screen comes back
    // in place of the loading panel.
    if (!scenes.SceneExists(sceneName)) {
        rl::Log::Error(rl::Str("MenuManager: there is no scene \"", sceneName, "\" to load"));
        state = State::TrackSelect;
        UpdateUI();
        co_return;
    }
    rl::Log::Info(rl::Str("Loading the track \"", sceneName, "\""));
        async = scenes.LoadSceneAsync(sceneName);
    while (!async->IsDone()) {
        if (rl::Image* bar = loadingBar.Get()) bar->fillAmount = async->Progress();
        co_await rl::NextFrame{};
    }
    // Still here: the load failed and the menu stays.
    rl::Log::Error(rl::Str("MenuManager: the scene \"", sceneName, "\" could not be loaded"));
    state = State::TrackSelect;
    UpdateUI();
}

// ---- settings ---------------------------------------------------------------------------------

void MenuManager::SetGraphicsQuality(int level) {
    rl::QualitySettings::SetLevel(level, applyExpensiveGraphicChanges);
    rl::Prefs::Instance().SetInt("GraphicLevel", level);
}

void MenuManager::GetGrahicLevelFromDropdown() {
    if (rl::Dropdown* d = graphicLevel.Get()) SetGraphicsQuality(d->value);
}

void MenuManager::SetMasterVolFromSlider() {
    rl::Slider* s = masterVolume.Get();
    if (!s) return;
    // The level goes to the preferences first, since SetVolume() is passed no value.
    rl::Prefs::Instance().SetFloat("MasterVolume", s->value);
    if (SoundManager::instance) SoundManager::instance->SetVolume();
}

void MenuManager::SetPlayerNameFromInputField() {
    if (rl::InputField* f = playerName.Get()) rl::Prefs::Instance().SetString("PlayerName", f->text);
}

// One half of a pair of which one is on: it ignores its parameter and forces its own toggle on, so
// pressing the active mode does not switch it off. Setting both without notification keeps a
// MenuButton on the other toggle from answering with the opposite mode.
void MenuManager::ToggleTouchControl(bool) {
    if (rl::Toggle* t = mobileTouchSteer.Get()) t->SetIsOnWithoutNotify(true);
    if (rl::Toggle* t = mobileTiltSteer.Get()) t->SetIsOnWithoutNotify(false);
    rl::Prefs::Instance().SetString("MobileControlType", "Touch");
}

void MenuManager::ToggleTiltControl(bool) {
    if (rl::Toggle* t = mobileTiltSteer.Get()) t->SetIsOnWithoutNotify(true);
    if (rl::Toggle* t = mobileTouchSteer.Get()) t->SetIsOnWithoutNotify(false);
    rl::Prefs::Instance().SetString("MobileControlType", "Tilt");
}

namespace {
// LoadValues() compares with exactly these texts, so both places must change together. Without a
// toggle nothing is written and the stored value stays.
void StoreToggle(const rl::Ref<rl::Toggle>& t, const char* key) {
    if (rl::Toggle* w = t.Get()) rl::Prefs::Instance().SetString(key, w->isOn ? "True" : "False");
}
}  // namespace

void MenuManager::ToggleAutoAccel() { StoreToggle(mobileAutoAcceleration, "AutoAcceleration"); }
void MenuManager::ToggleAntiBocDau() { StoreToggle(antiBocDau, "AntiBocDau"); }
void MenuManager::ToggleAntiBocDuoi() { StoreToggle(antiBocDuoi, "AntiBocDuoi"); }

void MenuManager::ToggleFullscreen() {
    // The toggle has already flipped by the time its change is reported, so isOn is the state the
    // player wants.
    if (rl::Toggle* t = fullscreen.Get()) DisplaySettings::SetFullscreen(t->isOn);
}

void MenuManager::AdjustRenderScale(int step) {
    // A step is worth 5 percent: 100 with a step of -1 gives 95. SetRenderScale() does the
    // clamping, so 50 with -1 asks for 45 and stays at 50.
    DisplaySettings::SetRenderScale(DisplaySettings::RenderScalePercent() + step * DisplaySettings::kStep);
    UpdateUI();
}

void MenuManager::AdjustUiScale(int step) {
    // The same arithmetic within 70..100; the redraw afterwards reads the scale back, so the text
    // shows the clamped value, not the requested one.
    DisplaySettings::SetUiScale(DisplaySettings::UiScalePercent() + step * DisplaySettings::kStep);
    UpdateUI();
}

void MenuManager::ButtonSFX() {
    if (SoundManager::instance) SoundManager::instance->PlaySound("Button", true);
}

// ---- turntable --------------------------------------------------------------------------------

void MenuManager::RotateVehicle() {
    // Works in two parts: the automatic turn, then the drag, which starts with a ray when Fire1
    // goes down, turns the bike while it is held and ends on release. raycastTarget is set only by
    // a press that lands on the bike, so dragging elsewhere does not turn it.
    MenuVehicle* v = ShownVehicle();
    rl::SceneObject* model = v ? v->vehicle.Get() : nullptr;
    if (!model) return;
    const float dt = GetTime().DeltaTime();
    auto turn = [model](float degrees) {
        // Multiplying from the left turns the model about the world's up axis, even if the model
        // itself is tilted.
        model->transform.SetRotation(rl::Quaternion::AngleAxis(degrees, rl::Vector3::Up()) * model->transform.Rotation());
    };
    // rotateSpeed is in degrees per second and the sign of rotateDir gives the sense: 20 with
    // rotateDir 1 and a frame of 0.05 s turns 1 degree.
    if (autoRotateVehicles) turn(rotateSpeed * dt * rotateDir);
    if (!rotateVehicleByDrag) return;
    rl::Input* input = rl::Input::Of(GetWorld());
    if (!input || !input->HasAxis("Fire1")) return;
    if (input->GetButtonDown("Fire1")) {
        if (rl::Camera* cam = rl::Camera::Main(GetWorld())) {
            rl::Vector2 size = input->ScreenSize();
            rl::Vector2 p = input->MousePosition();
            if (size.x > 0 && size.y > 0) {
                rl::Vector3 eye = cam->EyePosition();
                // Pixels become a 0..1 viewport position: (960, 270) on a 1920 x 1080 screen is
                // (0.5, 0.25). The depth of 10 only serves to find the direction, as the ray is
                // normalized and has its own reach of 100.
                rl::Vector3 far = cam->ViewportToWorldPoint({p.x / size.x, p.y / size.y, 10});
                rl::RaycastHit hit;
                if (rl::Physics::Raycast(eye, (far - eye).Normalized(), hit, 100) && hit.object) {
                    bool onBike = false;
                    // The ray may hit a part of the bike rather than its top object, so the hit
                    // object's parents are searched for the model.
                    for (const rl::Transform* t = &hit.object->transform; t; t = t->Parent())
                        if (&t->Object() == model) onBike = true;
                    if (onBike) {
                        // Automatic turning pauses here so that it does not work against the drag.
                        autoRotateVehicles = false;
                        raycastTarget = true;
                    } else {
                        raycastTarget = false;
                        // Only a menu that started with automatic turning gets it back.
                        if (_autoRotate) autoRotateVehicles = true;
                    }
                }
            }
        }
    }
    if (input->GetButtonUp("Fire1")) {
        if (raycastTarget) {
            rl::Vector2 size = input->ScreenSize();
            // The side on which a drag ends sets the direction of the automatic turn: released at
            // x 480 of 1920 gives 0.25, the left half, so 1; the right half gives -1.
            rotateDir = size.x > 0 && input->MousePosition().x / size.x < 0.5f ? 1.0f : -1.0f;
        }
        if (_autoRotate) autoRotateVehicles = true;
        raycastTarget = false;
    } else if (raycastTarget) {
        if (input->TouchCount() > 0) {
            rl::Touch t = input->GetTouch(0);
            // The drag distance is used directly as degrees, without the frame time, since it
            // already is the movement of this frame: a delta of 12 turns the model by -12 degrees.
            if (t.phase == rl::TouchPhase::Moved) turn(-t.deltaPosition.x);
        } else if (input->GetButton("Fire1")) {
            // With a mouse the drag turns the bike the same way a finger does.
            turn(-input->MouseDelta().x);
        }
    }
}

void MenuManager::LerpStats() {
    MenuVehicle* v = ShownVehicle();
    if (!v) return;
    // Each frame closes a share of the remaining gap, three times the frame time: at 0.1 s a bar
    // at 0.2 with target 0.8 moves by 0.3 * 0.6 to 0.38. The bars therefore glide to their new
    // lengths when another bike is shown, and slow down as they get near.
    const float f = 3 * GetTime().DeltaTime();
    auto lerp = [f](const rl::Ref<rl::Image>& bar, float target) {
        if (rl::Image* img = bar.Get()) img->fillAmount = rl::Mathf::Lerp(img->fillAmount, target, f);
    };
    lerp(speed, v->speed);
    lerp(accel, v->acceleration);
    lerp(handling, v->handling);
    lerp(braking, v->braking);
}

}  // namespace Pelotan
