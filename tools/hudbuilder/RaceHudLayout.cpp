/*
 * Builds the race HUD as a tree of UI objects under one canvas and returns that canvas's object.
 * RaceHudLayout::Build creates the canvas and a single RaceUI on it, then hands both to one
 * builder function per panel. The builders make their objects through small placing helpers and
 * store references to them in that RaceUI, which is the state they share. Texts that change during
 * a race are created empty here, and buttons carry a HudAction instead of a callback. The calling
 * order matters: RaceUI has to exist before the builders run, and later children of the canvas are
 * drawn over earlier ones.
 */
#include "tools/hudbuilder/RaceHudLayout.h"

#include "tools/hudbuilder/GaugeLayout.h"
#include "tools/hudbuilder/MenuLayout.h"

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/UiFactory.h"
#include "game/ads/AdmobInter.h"
#include "game/ads/InterstitialOnClick.h"
#include "game/hud/GhostGapUI.h"
#include "game/hud/HudButton.h"
#include "game/hud/ReplayScrubber.h"
#include "game/hud/RaceUI.h"
#include "game/hud/TextAlpha.h"
#include "game/input/MobileControlManager.h"
#include "game/input/UIButton.h"

namespace Pelotan {

using rl::SceneObject;
using rl::TextAnchor;
using rl::UiFactory;
using rl::Vector2;

namespace {

// kDim and kStrip are partly transparent so the 3D view still shows behind them. The three medal
// colours are opaque and shared by the drift thresholds in the race panel and the medals in the
// results, so changing one here keeps both places in step.
constexpr rl::Color kDim{0, 0, 0, 0.55f};
constexpr rl::Color kStrip{0.06f, 0.07f, 0.10f, 0.72f};
constexpr rl::Color kGold{1.0f, 0.80f, 0.20f, 1};
constexpr rl::Color kSilver{0.78f, 0.80f, 0.84f, 1};
constexpr rl::Color kBronze{0.80f, 0.50f, 0.25f, 1};

// Text over the 3D view: a drop shadow keeps it readable on bright sky and tarmac alike.
rl::Text* Label(SceneObject& parent, const std::string& name, const std::string& text, int size, TextAnchor align,
                Vector2 anchor, Vector2 pivot, Vector2 pos, Vector2 box) {
    // Positions count from the anchor with y pointing up. A text anchored and pivoted at {0, 1}
    // therefore needs a positive x and a negative y to sit inside its parent's top-left corner.
    rl::Text* t = UiFactory::CreateText(parent, name, text, size, align, box);
    t->GetComponent<rl::RectTransform>()->Place(anchor, pivot, pos, box);
    // A text wider than its box runs on in one line instead of breaking. Table switches this back
    // to wrapping for rider names, the one place where the neighbouring column would be hit.
    t->horizontalOverflow = rl::HorizontalWrapMode::Overflow;
    auto* s = t->Object().AddComponent<rl::Shadow>();
    s->effectColor = {0, 0, 0, 0.75f};
    s->effectDistance = {2, -2};
    return t;
}

// Returns the object rather than the Image, because callers use the box mainly as a parent for
// further elements.
SceneObject* Box(SceneObject& parent, const std::string& name, rl::Color color, Vector2 anchor, Vector2 pivot, Vector2 pos,
                 Vector2 size) {
    rl::Image* img = UiFactory::CreateImage(parent, name, color, size);
    img->GetComponent<rl::RectTransform>()->Place(anchor, pivot, pos, size);
    return &img->Object();
}

// A full-screen panel: a dimmed backdrop with a centred card.
SceneObject* Modal(SceneObject& root, const std::string& name, Vector2 cardSize, SceneObject** card) {
    // The backdrop is what the caller stores in RaceUI, and the card comes back through the out
    // parameter. Content added to the card is a descendant of the backdrop, so switching the
    // backdrop off hides the whole dialog.
    SceneObject* panel = &UiFactory::CreatePanel(root, name, kDim)->Object();
    *card = Box(*panel, "Card", UiFactory::kPanelColor, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, cardSize);
    // A strip 6 high along the card's upper edge. It takes its width from the card, so a resized
    // card keeps it flush.
    Box(**card, "Accent", UiFactory::kAccentColor, {0.5f, 1}, {0.5f, 1}, {0, 0}, {cardSize.x, 6});
    return panel;
}

// The pivot is fixed at the button's middle, so `pos` is the distance from the anchor to the
// centre, not to an edge. A default 220 by 60 button at {0, 50} on a bottom anchor spans 20 to 80
// above the card's lower edge.
SceneObject* ActionButton(SceneObject& parent, const std::string& name, const std::string& label, HudAction action,
                          Vector2 anchor, Vector2 pos, Vector2 size = {220, 60}, float delay = 0) {
    rl::Button* b = UiFactory::CreateButton(parent, name, label, size);
    b->GetComponent<rl::RectTransform>()->Place(anchor, {0.5f, 0.5f}, pos, size);
    auto* hb = b->Object().AddComponent<HudButton>();
    hb->action = action;
    hb->delay = delay;
    return &b->Object();
}

// One column of a Table. `name` becomes the cell's object name and is also the key that decides
// which RacerInfoUI field receives the text, so it has to be spelled exactly as Table compares it;
// another name still yields a cell, but no reference to it is kept. `x` is the cell's left edge
// measured from the row's left edge.
struct Column {
    const char* name;
    const char* header;
    float x;
    float width;
    TextAnchor align;
};

// A table of rows under parent, starting at top (distance from the parent's top edge); each row is
// one object holding its cells. cellOf picks which RacerInfoUI cell a column fills.
std::vector<RacerInfoUI> Table(SceneObject& parent, const std::string& prefix, const std::vector<Column>& columns, float top,
                               float rowHeight, int fontSize, bool header, bool stripes) {
    // y runs downwards as negative numbers from the parent's top edge. With top 0, a row height of
    // 40 and a header, the header sits at 0, the first row at -40 and the second at -80.
    float y = -top;
    if (header) {
        SceneObject* h = UiFactory::CreateElement(parent, prefix + "Header");
        // The width is read from the parent's sizeDelta, so the parent must have been placed with
        // its final size before Table is called. Resizing it afterwards does not widen rows that
        // already exist.
        h->GetComponent<rl::RectTransform>()->Place({0, 1}, {0, 1}, {0, y}, {parent.GetComponent<rl::RectTransform>()->sizeDelta.x, rowHeight});
        for (const Column& c : columns) {
            rl::Text* t = Label(*h, c.name, c.header, fontSize - 4, c.align, {0, 0.5f}, {0, 0.5f}, {c.x, 0}, {c.width, rowHeight});
            t->color = UiFactory::kMutedTextColor;
        }
        // Only a table with a header gives up this first slot; without one the first row starts
        // right at `top`.
        y -= rowHeight;
    }
    std::vector<RacerInfoUI> rows;
    for (int k = 0; k < RaceHudLayout::kTableRows; ++k) {
        SceneObject* row;
        // The row is 2 shorter than the step to the next one, which leaves a thin gap between the
        // striped backgrounds: at a row height of 40 each strip is 38 high.
        const Vector2 size{parent.GetComponent<rl::RectTransform>()->sizeDelta.x, rowHeight - 2};
        if (stripes) row = Box(parent, prefix + "Row" + std::to_string(k + 1), kStrip, {0, 1}, {0, 1}, {0, y}, size);
        else {
            // A plain element takes the same name and place as the strip would, so cells line up
            // identically with or without stripes.
            row = UiFactory::CreateElement(parent, prefix + "Row" + std::to_string(k + 1));
            row->GetComponent<rl::RectTransform>()->Place({0, 1}, {0, 1}, {0, y}, size);
        }
        // Fields without a matching column keep their default, unset reference. The live
        // standings, for example, have only Position and Name, so code reading those rows must not
        // expect a vehicle or time text.
        RacerInfoUI info;
        for (const Column& c : columns) {
            rl::Text* t = Label(*row, c.name, "", fontSize, c.align, {0, 0.5f}, {0, 0.5f}, {c.x, 0}, {c.width, rowHeight});
            // Copied into a std::string so that the comparisons below look at the characters;
            // comparing two const char pointers would compare addresses.
            const std::string n = c.name;
            if (n == "Name") {
                // A long name with a speed-trap record after it shrinks (and breaks before the record)
                // rather than run into the next column or off the screen.
                t->horizontalOverflow = rl::HorizontalWrapMode::Wrap;
                t->resizeTextForBestFit = true;
                t->resizeTextMinSize = 10;
                // The upper limit is the table's own font size, so a name that fits looks the same
                // as the cells beside it and only a long one shrinks, down to 10 at the least.
                t->resizeTextMaxSize = fontSize;
            }
            if (n == "Position") info.position.Reset(t);
            else if (n == "Name") info.name.Reset(t);
            else if (n == "Vehicle") info.vehicleName.Reset(t);
            else if (n == "BestLap") info.bestLapTime.Reset(t);
            else if (n == "Total") info.totalTime.Reset(t);
        }
        // The vector's order is the order on screen: index 0 is the top row, whose object name
        // ends in 1.
        rows.push_back(info);
        y -= rowHeight;
    }
    return rows;
}

void BuildStartingGrid(SceneObject& root, RaceUI& hud) {
    // The card sits on the left so the grid camera can show the racers on their slots beside it.
    const Vector2 cardSize{560, 560};
    SceneObject* card;
    SceneObject* panel = Modal(root, "StartingGridPanel", cardSize, &card);
    // Placed a second time to override the centring done by Modal. The card's middle left now sits
    // 40 from the screen's left edge.
    card->GetComponent<rl::RectTransform>()->Place({0, 0.5f}, {0, 0.5f}, {40, 0}, cardSize);
    panel->GetComponent<rl::Image>()->color = {0, 0, 0, 0.15f};  // the racers stay in full view
    hud.startingGridPanel.Reset(panel);
    Label(*card, "Title", "STARTING GRID", 40, TextAnchor::MiddleCenter, {0.5f, 1}, {0.5f, 1}, {0, -20}, {520, 56});
    SceneObject* table = UiFactory::CreateElement(*card, "Grid");
    // The table spans 90 to 470 below the card's top and the start button begins at 478 (560 - 50
    // - 32). A header and eight rows of 40 take 360 and fit; with nine rows the last one would
    // reach into the button.
    table->GetComponent<rl::RectTransform>()->Place({0.5f, 1}, {0.5f, 1}, {0, -90}, {520, 380});
    hud.startingGrid = Table(*table, "Grid", {{"Position", "POS", 10, 50, TextAnchor::MiddleLeft}, {"Name", "RIDER", 60, 250, TextAnchor::MiddleLeft},
                                               {"Vehicle", "BIKE", 320, 195, TextAnchor::MiddleLeft}},
                             0, 40, 24, true, true);
    // This is the one button here that passes a delay to its HudButton; the others keep the
    // default of 0.
    ActionButton(*card, "StartButton", "Start Race", HudAction::StartCountDown, {0.5f, 0}, {0, 50}, {280, 64}, 1);
}

void BuildRacePanel(SceneObject& root, RaceUI& hud) {
    // A bare stretched element without an Image, so it groups the riding displays without tinting
    // the view behind them.
    SceneObject* panel = UiFactory::CreateElement(root, "RacePanel");
    panel->GetComponent<rl::RectTransform>()->Stretch();
    hud.racePanel.Reset(panel);
    RacingUI& r = hud.racingUI;

    // Position and lap large in the top-left corner, the clocks below them.
    SceneObject* info = Box(*panel, "RaceInfoBox", kStrip, {0, 1}, {0, 1}, {20, -20}, {340, 290});
    r.rank.Reset(Label(*info, "Rank", "", 60, TextAnchor::MiddleLeft, {0, 1}, {0, 1}, {18, -6}, {320, 72}));
    r.lap.Reset(Label(*info, "Lap", "", 38, TextAnchor::MiddleLeft, {0, 1}, {0, 1}, {18, -78}, {320, 48}));
    // The names and the slots below are parallel arrays, so a new clock has to go into both at the
    // same index and the loop count has to grow with them. The lines start at -132, -170, -208 and
    // -246; the last ends at 282, just inside the box's 290.
    const char* clocks[] = {"CurrentLapTime", "TotalTime", "PreviousLapTime", "BestLapTime"};
    rl::Ref<rl::Text>* slots[] = {&r.currentLapTime, &r.totalTime, &r.previousLapTime, &r.bestLapTime};
    for (int i = 0; i < 4; ++i)
        slots[i]->Reset(Label(*info, clocks[i], "", 26, TextAnchor::MiddleLeft, {0, 1}, {0, 1}, {18, -132 - 38.0f * float(i)}, {320, 36}));

    // Live standings down the right side.
    SceneObject* standings = UiFactory::CreateElement(*panel, "Standings");
    // No header is asked for here, so the height is exactly one step of 40 per row. Starting 100
    // below the top keeps the list clear of the pause and view buttons, which end at 78.
    standings->GetComponent<rl::RectTransform>()->Place({1, 1}, {1, 1}, {-20, -100}, {300, 40.0f * RaceHudLayout::kTableRows});
    r.inRaceStandings = Table(*standings, "Standings", {{"Position", "", 10, 40, TextAnchor::MiddleCenter}, {"Name", "", 60, 230, TextAnchor::MiddleLeft}},
                              0, 40, 24, false, true);

    // The countdown shares its centre point with FinishedText further down. Its box reaches from
    // -10 to 190 around the screen's middle, and the race message below it from -65 to -15, so
    // these two can show together.
    r.countdown.Reset(Label(*panel, "Countdown", "", 160, TextAnchor::MiddleCenter, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 90}, {600, 200}));
    r.countdown->color = UiFactory::kAccentColor;
    r.countdown->Object().AddComponent<rl::Outline>()->effectColor = {0, 0, 0, 0.8f};
    r.raceInfo.Reset(Label(*panel, "RaceMessage", "", 34, TextAnchor::MiddleCenter, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -40}, {900, 50}));
    r.finishedText.Reset(Label(*panel, "FinishedText", "", 72, TextAnchor::MiddleCenter, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 90}, {1000, 100}));
    r.finishedText->Object().AddComponent<rl::Outline>()->effectColor = {0, 0, 0, 0.8f};

    rl::Image* warning = UiFactory::CreateImage(*panel, "WrongwayImage", {0.85f, 0.10f, 0.08f, 0.85f}, {420, 70});
    warning->GetComponent<rl::RectTransform>()->Place({0.5f, 1}, {0.5f, 1}, {0, -150}, {420, 70});
    warning->raycastTarget = false;
    // Only the Image component is switched off; its object stays active. The warning text is a
    // sibling rather than a child, so it is not tied to this switch and has to be shown and
    // cleared separately.
    warning->SetEnabled(false);
    r.wrongwayImage.Reset(warning);
    r.wrongwayText.Reset(Label(*panel, "WrongwayText", "", 48, TextAnchor::MiddleCenter, {0.5f, 1}, {0.5f, 1}, {0, -150}, {420, 70}));
    r.wrongwayText->Object().AddComponent<TextAlpha>();  // blinks while it shows

    // The time trial's gap to the ghost, top centre (drift races use that place for their points).
    Label(*panel, "GhostGap", "", 40, TextAnchor::MiddleCenter, {0.5f, 1}, {0.5f, 1}, {0, -24}, {420, 56})->Object().AddComponent<GhostGapUI>();

    // Drift scoring, top centre (shown in drift races only).
    SceneObject* drift = Box(*panel, "DriftPanel", kStrip, {0.5f, 1}, {0.5f, 1}, {0, -20}, {420, 120});
    DriftingUI& d = hud.driftUI;
    d.driftPanel.Reset(drift);
    d.totalDriftPoints.Reset(Label(*drift, "TotalDriftPoints", "", 40, TextAnchor::MiddleCenter, {0.5f, 1}, {0.5f, 1}, {0, -4}, {400, 50}));
    // The pair is set off-centre to share one line: the points cover -190 to 70 and the multiplier
    // 80 to 200 around the box's middle.
    d.currentDriftPoints.Reset(Label(*drift, "CurrentDriftPoints", "", 28, TextAnchor::MiddleCenter, {0.5f, 1}, {0.5f, 1}, {-60, -56}, {260, 36}));
    d.driftMultiplier.Reset(Label(*drift, "DriftMultiplier", "", 28, TextAnchor::MiddleCenter, {0.5f, 1}, {0.5f, 1}, {140, -56}, {120, 36}));
    // Three boxes 130 wide at -130, 0 and 130 stand edge to edge and take 390 of the panel's 420,
    // so a wider threshold text needs a smaller font or a wider panel.
    d.goldPoints.Reset(Label(*drift, "GoldPoints", "", 18, TextAnchor::MiddleCenter, {0.5f, 0}, {0.5f, 0}, {-130, 4}, {130, 24}));
    d.silverPoints.Reset(Label(*drift, "SilverPoints", "", 18, TextAnchor::MiddleCenter, {0.5f, 0}, {0.5f, 0}, {0, 4}, {130, 24}));
    d.bronzePoints.Reset(Label(*drift, "BronzePoints", "", 18, TextAnchor::MiddleCenter, {0.5f, 0}, {0.5f, 0}, {130, 4}, {130, 24}));
    d.goldPoints->color = kGold;
    d.silverPoints->color = kSilver;
    d.bronzePoints->color = kBronze;
    // Parented to the race panel and not to the drift box, so hiding driftPanel alone leaves this
    // text as it is.
    d.driftStatus.Reset(Label(*panel, "DriftStatus", "", 32, TextAnchor::MiddleCenter, {0.5f, 1}, {0.5f, 1}, {0, -150}, {600, 44}));

    GaugeLayout::AddSpeedometer(*panel);
    GaugeLayout::AddMinimap(*panel);

    // For the pointer only: the riding keys would otherwise select it as a navigation start, and the
    // respawn key (the UI's Submit too) would then pause the race as well.
    rl::SceneObject* pause = ActionButton(*panel, "PauseButton", "II", HudAction::PauseResume, {1, 1}, {-50, -50}, {64, 56});
    pause->GetComponent<rl::Button>()->navigation.mode = rl::NavigationMode::None;
    rl::SceneObject* view = ActionButton(*panel, "ViewButton", "View", HudAction::ShowCamera, {1, 1}, {-140, -50}, {96, 56});
    // Without navigation the button can't be reached by the riding keys, for the same reason as
    // the pause button above.
    view->GetComponent<rl::Button>()->navigation.mode = rl::NavigationMode::None;
}

void BuildPausePanel(SceneObject& root, RaceUI& hud) {
    SceneObject* card;
    // The width is tied to AddControls, which needs a card at least 1000 wide; narrowing this card
    // would break its two columns.
    hud.pausePanel.Reset(Modal(root, "PausePanel", {1040, 620}, &card));
    Label(*card, "Title", "PAUSED", 48, TextAnchor::MiddleCenter, {0.5f, 1}, {0.5f, 1}, {0, -24}, {380, 64});
    // What every key and pad button does, so nobody has to guess.
    MenuLayout::AddControls(*card, -90);
    // Sends the same action as the race panel's pause button. The three centres lie 260 apart with
    // buttons 220 wide, which leaves gaps of 40.
    ActionButton(*card, "ResumeButton", "Resume", HudAction::PauseResume, {0.5f, 0}, {-260, 50});
    ActionButton(*card, "RestartButton", "Restart", HudAction::Restart, {0.5f, 0}, {0, 50});
    ActionButton(*card, "ExitButton", "Exit", HudAction::Exit, {0.5f, 0}, {260, 50});
}

void BuildFailPanel(SceneObject& root, RaceUI& hud) {
    SceneObject* card;
    hud.failRacePanel.Reset(Modal(root, "FailRacePanel", {640, 320}, &card));
    // Title and reason stay empty here because the same dialog serves different kinds of failure;
    // whoever shows the panel fills them through RaceUI.
    hud.failTitle.Reset(Label(*card, "FailTitle", "", 48, TextAnchor::MiddleCenter, {0.5f, 1}, {0.5f, 1}, {0, -28}, {600, 64}));
    hud.failTitle->color = {1, 0.35f, 0.25f, 1};
    hud.failReason.Reset(Label(*card, "FailReason", "", 28, TextAnchor::MiddleCenter, {0.5f, 1}, {0.5f, 1}, {0, -100}, {600, 44}));
    ActionButton(*card, "RestartButton", "Restart", HudAction::Restart, {0.5f, 0}, {-130, 60});
    ActionButton(*card, "ExitButton", "Exit", HudAction::Exit, {0.5f, 0}, {130, 60});
}

void BuildCompletePanel(SceneObject& root, RaceUI& hud) {
    SceneObject* card;
    hud.raceCompletePanel.Reset(Modal(root, "RaceCompletePanel", {1000, 640}, &card));
    Label(*card, "Title", "RESULTS", 44, TextAnchor::MiddleCenter, {0.5f, 1}, {0.5f, 1}, {0, -16}, {900, 56});

    SceneObject* results = UiFactory::CreateElement(*card, "RaceResultsPanel");
    // The extra row in the height is the header, which Table lays out with the same step of 38 as
    // the riders' rows.
    results->GetComponent<rl::RectTransform>()->Place({0.5f, 1}, {0.5f, 1}, {0, -80}, {940, 38.0f * (RaceHudLayout::kTableRows + 1)});
    hud.raceResultsPanel.Reset(results);
    hud.raceResults = Table(*results, "Result", {{"Position", "POS", 10, 60, TextAnchor::MiddleLeft}, {"Name", "RIDER", 80, 300, TextAnchor::MiddleLeft},
                                                   {"Vehicle", "BIKE", 390, 200, TextAnchor::MiddleLeft}, {"BestLap", "BEST LAP", 600, 160, TextAnchor::MiddleLeft},
                                                   {"Total", "TOTAL", 770, 160, TextAnchor::MiddleLeft}},
                            0, 38, 22, true, true);

    // Starts at the same place under the title as the race results, so the two would overlap if
    // both were visible. RaceUI gets a reference to each, which lets them be switched separately
    // inside the one card.
    SceneObject* drift = UiFactory::CreateElement(*card, "DriftResultsPanel");
    drift->GetComponent<rl::RectTransform>()->Place({0.5f, 1}, {0.5f, 1}, {0, -80}, {940, 340});
    hud.driftResultsPanel.Reset(drift);
    DriftResults& d = hud.driftResults;
    // Names and slots are matched by index. The lines lie 64 apart, at -20, -84, -148 and -212,
    // and the first, the total, is set larger than the rest.
    const char* lines[] = {"TotalPoints", "DriftRaceTime", "BestDrift", "LongestDrift"};
    rl::Ref<rl::Text>* slots[] = {&d.totalPoints, &d.driftRaceTime, &d.bestDrift, &d.longestDrift};
    for (int i = 0; i < 4; ++i)
        slots[i]->Reset(Label(*drift, lines[i], "", i == 0 ? 40 : 28, TextAnchor::MiddleLeft, {0, 1}, {0, 1}, {40, -20 - 64.0f * float(i)}, {600, 56}));
    rl::Ref<rl::Image>* medals[] = {&d.gold, &d.silver, &d.bronze};
    const rl::Color colors[] = {kGold, kSilver, kBronze};
    const char* names[] = {"Gold", "Silver", "Bronze"};
    // The three medals are stacked on the same spot and each starts inactive, so one can be shown
    // without moving anything. The radial fill allows a medal to be drawn in gradually by changing
    // its fill amount.
    for (int i = 0; i < 3; ++i) {
        rl::Image* m = UiFactory::CreateImage(*drift, names[i], colors[i], {160, 160});
        m->GetComponent<rl::RectTransform>()->Place({1, 0.5f}, {1, 0.5f}, {-60, 0}, {160, 160});
        m->type = rl::ImageType::Filled;
        m->fillMethod = rl::FillMethod::Radial360;
        m->Object().SetActive(false);
        medals[i]->Reset(m);
    }

    Rewards& rw = hud.rewardTexts;
    rl::Ref<rl::Text>* rewards[] = {&rw.rewardCurrency, &rw.rewardVehicle, &rw.rewardTrack};
    const char* rewardNames[] = {"RewardCurrency", "RewardVehicle", "RewardTrack"};
    // Anchored to the card's bottom-left corner, so y counts upwards and falls with each line:
    // currency at 130, vehicle at 94, track at 58.
    for (int i = 0; i < 3; ++i) {
        rewards[i]->Reset(Label(*card, rewardNames[i], "", 26, TextAnchor::MiddleLeft, {0, 0}, {0, 0}, {40, 130 - 36.0f * float(i)}, {600, 34}));
        (*rewards[i])->color = i == 0 ? kGold : UiFactory::kAccentColor;
    }
    SceneObject* replay = ActionButton(*card, "ReplayButton", "Replay", HudAction::ViewReplay, {1, 0}, {-610, 60});
    // Asking for the replay also asks for an interstitial: the sponsor's card comes up over the
    // replay once it has loaded (the race scene stays, so the card is not cut short by a load).
    auto* interstitial = UiFactory::CreateElement(root, "Interstitial")->AddComponent<AdmobInter>();
    // The interstitial's object hangs on the root, not on the results panel, so it stays active
    // when that panel is hidden for the replay. The button only holds a reference to it.
    replay->AddComponent<InterstitialOnClick>()->interstitial.Reset(interstitial);
    ActionButton(*card, "RestartButton", "Restart", HudAction::Restart, {1, 0}, {-370, 60});
    // Continue triggers the same Exit action as the Exit buttons of the pause and fail panels;
    // only the label differs.
    ActionButton(*card, "ContinueButton", "Continue", HudAction::Exit, {1, 0}, {-130, 60});
}

void BuildReplayPanel(SceneObject& root, RaceUI& hud) {
    SceneObject* panel = UiFactory::CreateElement(root, "ReplayPanel");
    panel->GetComponent<rl::RectTransform>()->Stretch();
    hud.replayPanel.Reset(panel);
    Label(*panel, "Title", "REPLAY", 36, TextAnchor::MiddleLeft, {0, 1}, {0, 1}, {30, -20}, {300, 50});
    SceneObject* track = Box(*panel, "ProgressTrack", UiFactory::kTrackColor, {0.5f, 0}, {0.5f, 0}, {0, 40}, {900, 16});
    rl::Image* bar = UiFactory::CreatePanel(*track, "ProgressBar", UiFactory::kAccentColor);
    // A filled image shows progress by being cut off at fillAmount, from 0 for empty to 1 for
    // full, so the bar's rectangle never needs resizing.
    bar->type = rl::ImageType::Filled;
    bar->fillMethod = rl::FillMethod::Horizontal;
    bar->fillAmount = 0;
    bar->raycastTarget = false;  // clicks and drags go to the track under it
    hud.progressBar.Reset(bar);
    // The scrubber sits on the track because that object receives the pointer across its whole
    // width, including the part the bar has not filled yet.
    track->AddComponent<ReplayScrubber>();
    // The transport row above the bar: speeds (the same one twice is normal speed), steps while paused.
    struct Control {
        const char* name;
        const char* label;
        HudAction action;
        int value;
    };
    // `value` is read together with the action: for ReplaySpeed a signed speed factor, where -2 is
    // double speed backwards, and for ReplayStep the direction of the step. The remaining actions
    // carry 0. The array order is the order on screen from left to right.
    const Control controls[] = {{"RewindButton", "<< x2", HudAction::ReplaySpeed, -2}, {"StepBackButton", "|< step", HudAction::ReplayStep, -1},
                                {"PauseButton", "Pause", HudAction::PauseReplay, 0},   {"StepButton", "step >|", HudAction::ReplayStep, 1},
                                {"FastButton", "x2 >>", HudAction::ReplaySpeed, 2},    {"FasterButton", "x4 >>", HudAction::ReplaySpeed, 4},
                                {"RestartReplayButton", "Restart", HudAction::RestartReplay, 0}, {"CameraButton", "Camera", HudAction::ReplayCamera, 0},
                                {"ViewButton", "View", HudAction::ShowCamera, 0}};
    // Taken from the array so that an added or removed control recentres the row by itself.
    const int n = int(std::size(controls));
    for (int i = 0; i < n; ++i) {
        const Control& c = controls[i];
        rl::Button* b = UiFactory::CreateButton(*panel, c.name, c.label, {104, 44});
        // Centres the row on the screen's middle. With nine buttons the first lies at (0 - 4) *
        // 112 = -448, the fifth at 0 and the last at 448; a width of 104 leaves gaps of 8. At 92
        // above the bottom edge the buttons begin at 70, clear of the track, which ends at 56.
        b->GetComponent<rl::RectTransform>()->Place({0.5f, 0}, {0.5f, 0.5f}, {(float(i) - float(n - 1) / 2) * 112, 92}, {104, 44});
        // Wired by hand instead of through ActionButton, which has no way to pass a value.
        auto* hb = b->Object().AddComponent<HudButton>();
        hb->action = c.action;
        hb->value = c.value;
    }
    ActionButton(*panel, "ExitButton", "Exit", HudAction::ExitReplay, {1, 1}, {-140, -50}, {200, 56});
}

// A see-through thumb button of the touch controls: held ones ramp their value, the others click.
SceneObject* ThumbButton(SceneObject& panel, ButtonAction action, const std::string& label, rl::Color color, Vector2 anchor,
                         Vector2 pos, Vector2 size) {
    rl::Image* img = UiFactory::CreateImage(panel, rl::EnumToString(action), color, size);
    // The anchor doubles as the pivot, so `pos` runs from a screen corner to the same corner of
    // the button. On the right side {-336, 20} puts the button's right edge 336 in from the
    // screen's edge, with its body reaching further left.
    img->GetComponent<rl::RectTransform>()->Place(anchor, anchor, pos, size);
    auto* b = img->Object().AddComponent<UIButton>();
    b->buttonAction = action;
    if (action == ButtonAction::Respawn || action == ButtonAction::SwitchCamera || action == ButtonAction::Pause) {
        // Clicked, never selected: the riding keys must not move a focus onto it.
        img->Object().AddComponent<rl::Button>()->navigation.mode = rl::NavigationMode::None;
    }
    // Single-character labels are the steering arrows and get a large glyph of 64; words such as
    // GAS use 26 to fit the button.
    const bool arrow = label.size() == 1;
    rl::Text* t = Label(img->Object(), "Label", label, arrow ? 64 : 26, TextAnchor::MiddleCenter, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
    t->color = {1, 1, 1, 0.9f};
    // Touches on the letters must reach the image underneath, since that object carries the
    // UIButton.
    t->raycastTarget = false;
    return &img->Object();
}

// The touch and tilt layouts along the bottom edge, between the minimap (bottom left) and the
// speedometer (bottom right), clear of the position and lap texts at the top. Both start hidden:
// the touch-control manager shows the one chosen in the settings once the player's control starts.
void BuildMobilePanel(SceneObject& root, RaceUI& hud) {
    SceneObject* panel = UiFactory::CreateElement(root, "MobilePanel");
    panel->GetComponent<rl::RectTransform>()->Stretch();
    hud.mobilePanel.Reset(panel);
    auto* manager = panel->AddComponent<MobileControlManager>();
    constexpr rl::Color kThumb{0.10f, 0.12f, 0.16f, 0.45f};
    constexpr rl::Color kGas{0.96f, 0.40f, 0.10f, 0.45f};
    const Vector2 left{0, 0}, right{1, 0};
    const Vector2 pad{150, 150}, small{150, 80};
    // Both layouts come from one pass each, so shared buttons keep the same place when the player
    // changes the control scheme. Only steering, the tilt hint and the height of Respawn depend on
    // `touch`.
    for (bool touch : {true, false}) {
        SceneObject* layout = UiFactory::CreateElement(*panel, touch ? "TouchPanel" : "TiltPanel");
        layout->GetComponent<rl::RectTransform>()->Stretch();
        (touch ? manager->touchPanel : manager->tiltPanel).Reset(layout);
        if (touch) {
            ThumbButton(*layout, ButtonAction::SteerLeft, "<", kThumb, left, {256, 20}, pad);
            ThumbButton(*layout, ButtonAction::SteerRight, ">", kThumb, left, {420, 20}, pad);
        } else {
            rl::Text* hint = Label(*layout, "TiltHint", "TILT TO STEER", 22, TextAnchor::MiddleLeft, left, left, {262, 30}, {300, 40});
            hint->color = {1, 1, 1, 0.6f};
        }
        // Respawn sits above whatever occupies the corner: the steering pads end at 20 + 150 =
        // 170, so it starts at 186, while the tilt hint ends at 70 and lets it drop to 80.
        ThumbButton(*layout, ButtonAction::Respawn, "RESPAWN", kThumb, left, {256, touch ? 186.0f : 80.0f}, small);
        ThumbButton(*layout, ButtonAction::Brake, "BRAKE", kThumb, right, {-500, 20}, pad);
        // Taller than the brake, so Wheelie above it starts at 216 where Stoppie starts at 186;
        // both keep a gap of 16 to the pedal below.
        ThumbButton(*layout, ButtonAction::Accelerate, "GAS", kGas, right, {-336, 20}, {150, 180});
        ThumbButton(*layout, ButtonAction::Stoppie, "STOPPIE", kThumb, right, {-500, 186}, small);
        ThumbButton(*layout, ButtonAction::Wheelie, "WHEELIE", kThumb, right, {-336, 216}, small);
        layout->SetActive(false);
    }
}

}  // namespace

// The whole HUD ends up under the returned object, including a parentless event system found in
// the world, so it can be stored as a single template.
SceneObject* RaceHudLayout::Build(rl::World& world) {
    SceneObject* root = UiFactory::CreateCanvas(world, "RaceHUD");
    root->GetComponent<rl::Canvas>()->sortingOrder = 10;
    // The template has one root: the event system goes inside it.
    if (SceneObject* events = world.FindByName("EventSystem"); events && !events->transform.Parent())
        events->transform.SetParent(&root->transform);
    // The pause panel navigates on the menus' own axes: a rebound steering key does not move it.
    if (rl::EventSystem* es = rl::EventSystem::Current(world)) {
        es->horizontalAxis = "UiHorizontal";
        es->verticalAxis = "UiVertical";
    }
    auto* hud = root->AddComponent<RaceUI>();

    // The order sets what covers what: the touch controls lie over the race displays, and the
    // pause, fail, results and replay panels lie over both.
    BuildStartingGrid(*root, *hud);
    BuildRacePanel(*root, *hud);
    BuildMobilePanel(*root, *hud);
    BuildPausePanel(*root, *hud);
    BuildFailPanel(*root, *hud);
    BuildCompletePanel(*root, *hud);
    BuildReplayPanel(*root, *hud);

    // Hidden until the HUD's first frame picks the panel of the race state, so a scene's first drawn
    // frame does not show every panel at once.
    for (rl::Ref<SceneObject>* p : {&hud->startingGridPanel, &hud->pausePanel, &hud->failRacePanel, &hud->raceCompletePanel, &hud->replayPanel})
        (*p)->SetActive(false);

    // Last child, so the fade covers every panel.
    rl::Image* fade = UiFactory::CreatePanel(*root, "ScreenFade", {0, 0, 0, 0});
    // The fade spans the whole screen on top of everything, and even at zero alpha it would catch
    // each click meant for the buttons beneath if it took part in raycasts.
    fade->raycastTarget = false;
    hud->screenFade.Reset(fade);
    return root;
}

}  // namespace Pelotan
