/*
 * Lays out the menu scene in code: a garage with the bikes on a turntable, then a canvas with the
 * screens, and one MenuManager that receives references to the widgets it has to fill or show. The
 * catalogue lists bikes, tracks, paints and rims, and further details come from each bike's
 * description and each track's preview. The order of the steps matters: the bikes must be in the
 * manager before the paints are spread over them, and the paints before their swatches are drawn.
 * Objects made later on the canvas lie over earlier ones. The key bindings page and the livery
 * list can also be added to other scenes through their own methods.
 */
#include "tools/hudbuilder/MenuLayout.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/NumberFormat.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMeshes.h"
#include "engine/render/SceneEnvironment.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiFactory.h"
#include "game/ads/AdmobViewVideo.h"
#include "game/audio/SoundManager.h"
#include "game/setpieces/environment/QuitGame.h"
#include "game/menu/BikeLivery.h"
#include "game/menu/BindingsPage.h"
#include "game/menu/ControlsPage.h"
#include "engine/ui/EventSystem.h"
#include "game/menu/MenuButton.h"
#include "game/menu/MenuCamera.h"
#include "game/menu/MenuFocus.h"
#include "game/menu/MenuManager.h"
#include "tools/hudbuilder/TrackPreview.h"

namespace Pelotan {

using rl::SceneObject;
using rl::TextAnchor;
using rl::UiFactory;
using rl::Vector2;
using Json = nlohmann::json;

namespace {

// The backdrop of the controls page and the prompt: black at 60 percent, so the screen behind
// stays faintly visible.
constexpr rl::Color kDim{0, 0, 0, 0.6f};

// Reads "#rrggbb" into channels from 0 to 1: "#ff8000" gives 1, about 0.5 and 0. Text of another
// length or without the # gives white, and channels that sscanf cannot read keep their 255.
rl::Color Hex(const std::string& s) {
    unsigned r = 255, g = 255, b = 255;
    if (s.size() == 7 && s[0] == '#') std::sscanf(s.c_str() + 1, "%2x%2x%2x", &r, &g, &b);
    return {float(r) / 255, float(g) / 255, float(b) / 255, 1};
}

// The pivot is the middle of the box, so pos is the offset of the box's centre from the anchor,
// with y pointing up. From a top-left anchor, x 124 with width 200 covers 24 to 224. Text takes no
// presses, so a label never blocks what lies under it.
rl::Text* Label(SceneObject& parent, const std::string& name, const std::string& text, int size, TextAnchor align, Vector2 anchor,
                Vector2 pos, Vector2 box) {
    rl::Text* t = UiFactory::CreateText(parent, name, text, size, align, box);
    t->GetComponent<rl::RectTransform>()->Place(anchor, {0.5f, 0.5f}, pos, box);
    t->raycastTarget = false;
    return t;
}

// Placed by its centre, like Label: a bar 72 high at y -36 under a top anchor touches the top
// edge.
SceneObject* Box(SceneObject& parent, const std::string& name, rl::Color color, Vector2 anchor, Vector2 pos, Vector2 size) {
    rl::Image* img = UiFactory::CreateImage(parent, name, color, size);
    img->GetComponent<rl::RectTransform>()->Place(anchor, {0.5f, 0.5f}, pos, size);
    return &img->Object();
}

// The button carries its action as data in a MenuButton instead of a callback. What argument means
// depends on the action: option rows pass a step of -1 or 1, swatches pass the ID of a paint or
// rim.
rl::Button* Action(SceneObject& parent, const std::string& name, const std::string& label, MenuAction action, Vector2 anchor, Vector2 pos,
                   Vector2 size = {260, 54}, int argument = 0) {
    rl::Button* b = UiFactory::CreateButton(parent, name, label, size);
    b->GetComponent<rl::RectTransform>()->Place(anchor, {0.5f, 0.5f}, pos, size);
    auto* mb = b->Object().AddComponent<MenuButton>();
    mb->action = action;
    mb->argument = argument;
    return b;
}

// A screen: an element filling the canvas, hidden until MenuManager shows it.
SceneObject* Screen(SceneObject& canvas, const std::string& name) {
    SceneObject* s = UiFactory::CreateElement(canvas, name);
    s->GetComponent<rl::RectTransform>()->Stretch();
    s->SetActive(false);
    return s;
}

// One race option: its name, "-", the value, "+".
rl::Text* OptionRow(SceneObject& card, const std::string& name, const std::string& caption, MenuAction action, float y) {
    // Both buttons send the same action and differ in the sign of the argument. Across the row the
    // caption covers 24 to 224, minus 226 to 274, the value 280 to 480 and plus 486 to 534. The
    // value starts empty and is returned so that the caller can hand it to the menu.
    Label(card, name + "Caption", caption, 24, TextAnchor::MiddleLeft, {0, 1}, {124, y}, {200, 44});
    Action(card, name + "Less", "-", action, {0, 1}, {250, y}, {48, 44}, -1);
    rl::Text* value = Label(card, name + "Value", "", 24, TextAnchor::MiddleCenter, {0, 1}, {380, y}, {200, 44});
    Action(card, name + "More", "+", action, {0, 1}, {510, y}, {48, 44}, 1);
    return value;
}

// Throws when the file is missing or malformed, since an empty stream is no valid JSON either; the
// callers here catch it.
Json ReadJson(const std::filesystem::path& p) {
    std::ifstream in(p);
    return Json::parse(in);
}

// A missing file gives an empty string and no error, so the page that shows it would simply be
// blank.
std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The bike's looks only: its renderers, without physics, riding or racing parts.
SceneObject* VisualCopy(rl::World& world, const SceneObject& from, rl::Transform* parent) {
    // Objects without a renderer are copied too, because their poses place the children below
    // them. A skipped child, whether inactive or named CoM, takes its whole branch with it.
    SceneObject* o = world.CreateObject(from.Name(), parent);
    o->transform.SetLocalPosition(from.transform.LocalPosition());
    o->transform.SetLocalRotation(from.transform.LocalRotation());
    o->transform.SetLocalScale(from.transform.LocalScale());
    if (auto* r = from.GetComponent<rl::MeshRenderer>()) {
        auto* copy = o->AddComponent<rl::MeshRenderer>();
        // The copy points at the template's own mesh and materials instead of duplicating them.
        copy->mesh = r->mesh;
        copy->sharedMaterials = r->sharedMaterials;
        copy->castShadows = r->castShadows;
        copy->receiveShadows = r->receiveShadows;
    }
    // What the race hides until it is needed (the rider's ragdoll) stays out of the garage.
    for (rl::Transform* c : from.transform.Children())
        if (c->Object().Name() != "CoM" && c->Object().ActiveSelf()) VisualCopy(world, c->Object(), &o->transform);
    return o;
}

// Fills menu.menuVehicles and builds the scene around the bikes. ok is only ever set to false
// here, so the caller must start it as true.
void BuildGarage(rl::World& world, MenuManager& menu, const Json& catalogue, const std::filesystem::path& assets, bool& ok) {
    SceneObject* env = world.CreateObject("Environment");
    auto* se = env->AddComponent<rl::SceneEnvironment>();
    se->ambientLight = {0.36f, 0.38f, 0.45f, 1};
    se->fog = false;
    SceneObject* sun = world.CreateObject("Sun", &env->transform);
    sun->transform.SetEulerAngles({50, -30, 0});
    auto* light = sun->AddComponent<rl::Light>();
    light->type = rl::LightType::Directional;
    light->intensity = 1.1f;

    SceneObject* floor = world.CreateObject("Floor");
    floor->transform.SetLocalScale({7, 0.05f, 7});
    floor->transform.SetPosition({0, -0.03f, 0});
    auto* fr = floor->AddComponent<rl::MeshRenderer>();
    fr->mesh = rl::PrimitiveMeshes::Cylinder();
    auto floorMat = std::make_shared<rl::Material>("Garage Floor");
    floorMat->SetColor({0.16f, 0.17f, 0.2f, 1});
    fr->sharedMaterials = {floorMat};

    SceneObject* turntable = world.CreateObject("Turntable");
    // The point the camera circles, at the same height as the centre of the bikes' press boxes
    // below.
    SceneObject* pivot = world.CreateObject("CameraTarget");
    pivot->transform.SetPosition({0, 0.7f, 0});

    for (const Json& b : catalogue.at("bikes")) {
        const std::string tpl = b.at("template").get<std::string>();
        SceneObject* model = rl::Resources::LoadTemplate("PlayerVehicles/" + tpl);
        // Stays null when the description cannot be read, which the check below treats like a
        // missing template: that bike is left out, the others still go in, and the build reports
        // failure.
        Json desc;
        try {
            desc = ReadJson(assets / "Bikes" / (tpl + ".bike.json"));
        } catch (const std::exception& e) {
            rl::Log::Error(rl::Str("hudbuilder: bike \"", tpl, "\": ", e.what()));
        }
        if (!model || desc.is_null()) {
            ok = false;
            continue;
        }
        SceneObject* shown = VisualCopy(world, *model, &turntable->transform);
        // Replaces whatever pose the template's root had, so that all the bikes stand on the
        // turntable's centre at the same angle.
        shown->transform.SetLocalPosition({0, 0, 0});
        shown->transform.SetLocalRotation(rl::Quaternion::Euler(0, 150, 0));
        // Presses on the bike stop the turntable (a box around the whole bike).
        auto* box = shown->AddComponent<rl::BoxCollider>();
        // With a height of 1.4 and its centre at 0.7, the box reaches from the floor to 1.4.
        box->size = {0.8f, 1.4f, 2.2f};
        box->center = {0, 0.7f, 0};
        // The bikes share one spot, so each starts hidden until one is chosen to be shown.
        shown->SetActive(false);

        MenuVehicle v;
        v.name = desc.value("displayName", tpl);
        // The template's name identifies the bike's files, while v.name is the text for the player
        // and may differ from it.
        v.resourceName = tpl;
        v.vehicle.Reset(shown);
        v.price = b.value("price", 0);
        v.unlocked = b.value("unlocked", false);
        // AddLivery builds the same two names from the template name, so a change to either suffix
        // has to be made in both places.
        v.vehicleBody = tpl + " Paint";
        v.VehicleRims = tpl + " Rim";
        const Json& t = desc.value("tuning", Json::object());
        const float top = desc.value("topSpeed", 200.0f), mass = desc.value("mass", 200.0f);
        const float torque = t.value("EngineTorque", 20.0f), brake = t.value("frontBrakePower", 15.0f);
        const float wheelbase = desc.value("wheelbase", 1.4f);
        // The four ratings are scaled to the range of a stat bar, with a floor of 0.05 so that a
        // weak bike still shows a sliver. The fallback top speed of 200 gives 200 / 300, or about
        // 0.67.
        v.speed = std::clamp(top / 300.0f, 0.05f, 1.0f);
        // Pull relative to weight: the fallback torque 20 and mass 200 give 0.1, times 9 is 0.9.
        v.acceleration = std::clamp(torque / mass * 9.0f, 0.05f, 1.0f);
        // A shorter wheelbase rates higher: 1.4 gives 0.5, and anything from 0.9 down reaches the
        // full 1.
        v.handling = std::clamp(1.55f - wheelbase + 0.35f, 0.05f, 1.0f);
        // The fallback brake power of 15 gives 0.625; 24 and above fill the bar.
        v.braking = std::clamp(brake / 24.0f, 0.05f, 1.0f);
        v.info1 = rl::Str("Top speed: ", int(top), " km/h");
        v.info2 = rl::Str("Mass: ", int(mass), " kg");
        v.info3 = rl::Str("Redline: ", rl::NumberFormat::FormatInteger(t.value("EngineRedline", 12000), "N0"), " rpm");
        // Counts the entries of the gear ratio list, and shows 6 when the description has none.
        v.info4 = rl::Str("Gears: ", t.contains("GearRatio") ? t["GearRatio"].size() : 6);
        v.info5 = rl::Str("Style: ", desc.value("style", "road"));
        menu.menuVehicles.push_back(v);
    }

    SceneObject* camera = world.CreateObject("MenuCamera");
    auto* cam = camera->AddComponent<rl::Camera>();
    cam->clearFlags = rl::CameraClearFlags::SolidColor;
    cam->backgroundColor = {0.07f, 0.08f, 0.11f, 1};
    cam->fieldOfView = 50;
    cam->farClipPlane = 200;
    camera->SetTag("MainView");
    auto* orbit = camera->AddComponent<MenuCamera>();
    orbit->target.Reset(pivot);
    orbit->distance = 4.2f;
    orbit->distanceMin = 2.5f;
    orbit->distanceMax = 8;

    SceneObject* sound = world.CreateObject("SoundManager");
    sound->AddComponent<rl::AudioSource>();
    auto* sm = sound->AddComponent<SoundManager>();
    sm->additionalGameSounds.push_back({"Button", rl::AssetPath{"Sounds/ButtonClick.wav"}});
}

}  // namespace

// Builds the card with one button for each default binding and registers the buttons as slots of a
// BindingsPage. The page is returned because the reset button is not made here; the caller adds
// one where it suits its screen and stores it in the page.
BindingsPage* MenuLayout::AddBindingsPage(SceneObject& parent) {
    const Vector2 cardSize{1200, 560};
    // Opaque: the screen behind would show through the small key names.
    rl::Color cardColor = UiFactory::kPanelColor;
    cardColor.a = 1;
    SceneObject* card = Box(parent, "ControlsCard", cardColor, {0.5f, 0.5f}, {0, 0}, cardSize);
    Box(*card, "Accent", UiFactory::kAccentColor, {0.5f, 1}, {0, -3}, {cardSize.x, 6});
    Label(*card, "ControlsTitle", "CONTROLS", 34, TextAnchor::MiddleCenter, {0.5f, 1}, {0, -30}, {900, 44});
    auto* page = card->AddComponent<BindingsPage>();
    rl::Text* message = Label(*card, "BindingMessage", "", 20, TextAnchor::MiddleCenter, {0.5f, 1}, {0, -64}, {1160, 28});
    message->color = {1, 0.8f, 0.2f, 1};
    page->message.Reset(message);
    Label(*card, "KeyboardHeading", "KEYBOARD", 22, TextAnchor::MiddleLeft, {0, 1}, {140, -96}, {240, 28})->color = UiFactory::kAccentColor;
    Label(*card, "PadHeading", "GAME PAD", 22, TextAnchor::MiddleLeft, {0, 1}, {780, -96}, {240, 28})->color = UiFactory::kAccentColor;

    // One row per action, in the order the bindings list them; the keyboard's pedals and steering
    // have a second key.
    const ControlBindings defaults = ControlBindings::Defaults();
    constexpr float kRow = 31, kTop = -126;
    // The keyboard and pad columns fill independently, each with its own next row. Rows run
    // downwards, so y falls by kRow each time.
    float keyY = kTop, padY = kTop;
    std::string lastLabel;
    for (const Binding& b : defaults.All()) {
        const bool pad = b.device == BindingDevice::Pad;
        // The prefix keeps a pad slot apart from a keyboard slot with the same binding id. The
        // slot stores this prefixed id, not the bare one.
        const std::string id = (pad ? "Pad" : "") + b.id;
        // A keyboard binding counts as a second key when its label equals that of the binding just
        // before it, so the two keys of an action must be neighbours in the defaults. A third with
        // the same label would land on top of the second.
        const bool second = !pad && b.label == lastLabel;
        lastLabel = pad ? "" : b.label;
        float& y = pad ? padY : keyY;
        // The first key at -126 has already moved y to -157; adding 31 returns to -126, and the
        // step at the end of the loop goes on to -157 again.
        if (second) y += kRow;  // beside the first key, on its row
        else Label(*card, id + "Caption", b.label, 19, TextAnchor::MiddleLeft, {0, 1}, {pad ? 780.0f : 140.0f, y}, {240, 28});
        // Centres of the buttons: the first key covers 249 to 399 and the second 407 to 557, which
        // leaves a gap of 8.
        const float x = pad ? 1000 : (second ? 482 : 324);
        rl::Button* button = UiFactory::CreateButton(*card, id + "Key", "", {pad ? 180.0f : 150.0f, 27});
        button->GetComponent<rl::RectTransform>()->Place({0, 1}, {0.5f, 0.5f}, {x, y}, {pad ? 180.0f : 150.0f, 27});
        rl::Text* text = button->GetComponentInChildren<rl::Text>();
        // The caption is shrunk to suit a button only 27 high. A button without a text child still
        // gets its slot, with an empty text reference.
        if (text) text->fontSize = 17;
        page->slots.push_back({id, rl::Ref<rl::Button>(button), rl::Ref<rl::Text>(text)});
        y -= kRow;
    }
    // What the pad does beyond its buttons.
    Label(*card, "PadFixed", "Throttle / brake: Right / Left trigger\nSteer: Left stick\nMenus: D-pad or stick moves, A chooses, B goes back", 18,
          TextAnchor::UpperLeft, {0, 1}, {930, padY - 46}, {500, 80});
    return page;
}

// Adds the controls as two plain text blocks that ControlsPage is to fill, one at each side of the
// card. top is the upper edge of both: the blocks are 420 high and placed by their centre, so top
// -60 puts the centre at -270 and the lower edge at -480.
void MenuLayout::AddControls(SceneObject& card, float top) {
    auto* page = card.AddComponent<ControlsPage>();
    page->keyboardText.Reset(Label(card, "KeyboardText", "", 20, TextAnchor::UpperLeft, {0, 1}, {250, top - 210}, {460, 420}));
    page->padText.Reset(Label(card, "PadText", "", 20, TextAnchor::UpperLeft, {1, 1}, {-250, top - 210}, {460, 420}));
}

// One try covers the whole reading, so a single unreadable bike description ends it and returns
// false, where Build would skip that bike and carry on. Entries read before the failure stay in
// the component.
bool MenuLayout::AddLivery(rl::SceneObject& hudRoot, const std::filesystem::path& assets) {
    auto* livery = hudRoot.AddComponent<BikeLivery>();
    try {
        Json catalogue = ReadJson(assets / "Menu" / "Catalogue.json");
        for (const Json& b : catalogue.at("bikes")) {
            const std::string tpl = b.at("template").get<std::string>();
            Json desc = ReadJson(assets / "Bikes" / (tpl + ".bike.json"));
            livery->bikes.push_back({tpl, desc.value("displayName", tpl), tpl + " Paint", tpl + " Rim"});
        }
        // Just the colours are kept, without their IDs, so a paint or rim is known here by its
        // place in the catalogue's list.
        for (const Json& p : catalogue.at("paints")) livery->paints.push_back(Hex(p.value("colour", "#ffffff")));
        for (const Json& r : catalogue.at("rims")) livery->rims.push_back(Hex(r.value("colour", "#ffffff")));
    } catch (const std::exception& e) {
        rl::Log::Error(rl::Str("hudbuilder: the garage's catalogue: ", e.what()));
        return false;
    }
    return true;
}

// Returns false at once, with nothing created, when the catalogue cannot be read. When a bike or
// track has to be left out it also returns false, but the rest of the scene is still built. Keys
// read with at() after this first step are not guarded: if one is missing, its exception leaves
// Build.
bool MenuLayout::Build(rl::World& world, const std::filesystem::path& assets) {
    Json catalogue;
    try {
        catalogue = ReadJson(assets / "Menu" / "Catalogue.json");
    } catch (const std::exception& e) {
        rl::Log::Error(rl::Str("hudbuilder: Menu/Catalogue.json: ", e.what()));
        return false;
    }
    bool ok = true;
    SceneObject* managerObject = world.CreateObject("MenuManager");
    auto* menu = managerObject->AddComponent<MenuManager>();
    // Has to run before the paints and rims are read, as that loop makes an entry for each bike
    // found here.
    BuildGarage(world, *menu, catalogue, assets, ok);

    for (const Json& t : catalogue.at("tracks")) {
        const std::string scene = t.at("sceneName").get<std::string>();
        // The preview supplies the picture as well as the name and length, so a track without one
        // is dropped from the menu instead of being shown half filled.
        std::optional<TrackPreview::Info> info = TrackPreview::Render(assets, scene);
        if (!info) {
            ok = false;
            continue;
        }
        MenuTrack track;
        track.name = info->displayName;
        track.sceneName = scene;
        // Metres to kilometres with one decimal: 3460 becomes "3.5 km".
        track.trackLength = rl::NumberFormat::Format(info->lengthMetres / 1000.0f, "0.0") + " km";
        track.image = rl::AssetPath{info->picture};
        track.price = t.value("price", 0);
        track.unlocked = t.value("unlocked", false);
        menu->menuTracks.push_back(track);
    }
    for (const char* kind : {"paints", "rims"}) {
        for (const Json& p : catalogue.at(kind)) {
            VisualUpgrade u;
            u.name = p.at("name").get<std::string>();
            u.ID = p.at("ID").get<int>();
            u.price = p.value("price", 0);
            // Each paint or rim is repeated for each loaded bike, keyed by the bike's display name
            // and with the same colour in all of them.
            for (const MenuVehicle& v : menu->menuVehicles) u.visualUpgrade.push_back({v.name, Hex(p.value("colour", "#ffffff"))});
            (std::string(kind) == "paints" ? menu->bodyColors : menu->rims).push_back(u);
        }
    }

    SceneObject* canvas = UiFactory::CreateCanvas(world, "MenuCanvas");
    // Menus navigate on their own axes, so rebinding the race's steering keys leaves them alone.
    if (rl::EventSystem* es = rl::EventSystem::Current(world)) {
        es->horizontalAxis = "UiHorizontal";
        es->verticalAxis = "UiVertical";
    }
    auto* focus = canvas->AddComponent<MenuFocus>();

    // Always there: the screen title, the balance, the settings button.
    SceneObject* top = Box(*canvas, "TopBar", {0.04f, 0.05f, 0.07f, 0.85f}, {0.5f, 1}, {0, -36}, {1280, 72});
    // Across the whole top edge at any UI scale.
    if (auto* rt = top->GetComponent<rl::RectTransform>()) {
        // With anchors at both ends of the top edge, sizeDelta.x is the difference from the
        // parent's width, so 0 means full width. The y anchors coincide, so 72 there is a plain
        // height. Both replace the 1280 given to Box.
        rt->SetAnchors({0, 1}, {1, 1});
        rt->sizeDelta = {0, 72};
    }
    menu->menuState.Reset(Label(*top, "ScreenTitle", "", 34, TextAnchor::MiddleLeft, {0, 0.5f}, {280, 0}, {500, 60}));
    menu->menuState->color = UiFactory::kAccentColor;
    menu->playerCurrency.Reset(Label(*top, "Currency", "", 30, TextAnchor::MiddleRight, {1, 0.5f}, {-380, 0}, {400, 60}));
    Action(*top, "SettingsButton", "Settings", MenuAction::Settings, {1, 0.5f}, {-90, 0}, {160, 50});

    // Main.
    SceneObject* main = Screen(*canvas, "MainPanel");
    menu->mainPanel.Reset(main);
    rl::Text* title = Label(*main, "Title", "REDLINE MOTO", 72, TextAnchor::MiddleLeft, {0, 1}, {460, -125}, {800, 100});
    title->color = UiFactory::kAccentColor;
    title->Object().AddComponent<rl::Shadow>()->effectDistance = {3, -3};
    struct Entry {
        const char* name;
        const char* label;
        MenuAction action;
    };
    // Entries are 62 apart and 54 high, leaving a gap of 8.
    float y = -230;
    for (const Entry& e : {Entry{"PlayButton", "Play", MenuAction::TrackSelect}, Entry{"BikesButton", "Bikes", MenuAction::VehicleSelect},
                           Entry{"SettingsButton", "Settings", MenuAction::Settings}, Entry{"ControlsButton", "Controls", MenuAction::Controls},
                           Entry{"TermsButton", "Terms of use", MenuAction::Term}, Entry{"PrivacyButton", "Privacy policy", MenuAction::Privacy}}) {
        Action(*main, e.name, e.label, e.action, {0, 1}, {190, y}, {260, 54});
        y -= 62;
    }
    // Quit leaves the game (as Escape does on this screen).
    rl::Button* quit = UiFactory::CreateButton(*main, "QuitButton", "Quit", {260, 54});
    // y has already moved past the six entries, from -230 to -602, so Quit continues the column.
    // Adding an entry above pushes it down by itself.
    quit->GetComponent<rl::RectTransform>()->Place({0, 1}, {0.5f, 0.5f}, {190, y}, {260, 54});
    quit->Object().AddComponent<Pelotan::QuitGame>();
    // The rewarded offer: an advertisement from the sponsor for currency.
    rl::Button* offer = UiFactory::CreateButton(*main, "RewardOfferButton", "Watch an advert  +50", {300, 54});
    offer->GetComponent<rl::RectTransform>()->Place({1, 0}, {0.5f, 0.5f}, {-190, 60}, {300, 54});
    world.CreateObject("Ads")->AddComponent<Pelotan::AdmobViewVideo>()->BtnReward = offer;

    // Bike selection: details on the left, stat bars on the right, the bike in the middle.
    SceneObject* bikes = Screen(*canvas, "VehicleSelectPanel");
    menu->vehicleSelectPanel.Reset(bikes);
    SceneObject* info = Box(*bikes, "Info", UiFactory::kPanelColor, {0, 1}, {200, -290}, {360, 340});
    menu->vehicleName.Reset(Label(*info, "VehicleName", "", 36, TextAnchor::MiddleLeft, {0, 1}, {180, -34}, {330, 50}));
    // Pointers to the manager's own references, so that the loop can fill them in turn. Their
    // order is the order of the lines on screen, from -90 down to -234.
    rl::Ref<rl::Text>* lines[] = {&menu->vehicleInfo1, &menu->vehicleInfo2, &menu->vehicleInfo3, &menu->vehicleInfo4, &menu->vehicleInfo5};
    for (int i = 0; i < 5; ++i)
        lines[i]->Reset(Label(*info, "Info" + std::to_string(i + 1), "", 22, TextAnchor::MiddleLeft, {0, 1}, {180, -90 - 36.0f * float(i)}, {330, 34}));
    // Choose and Buy take the same place, so no more than one of them should be visible at a time.
    // Customize sits beside them with a gap of 20.
    menu->selectVehicleButton.Reset(Action(*bikes, "ChooseButton", "Choose", MenuAction::ChooseVehicle, {0.5f, 0}, {-140, 50}));
    menu->buyVehicleButton.Reset(Action(*bikes, "BuyBikeButton", "Buy", MenuAction::Buy, {0.5f, 0}, {-140, 50}));
    menu->customizeButton.Reset(Action(*bikes, "CustomizeButton", "Customize", MenuAction::Customize, {0.5f, 0}, {140, 50}));
    Action(*bikes, "BackButton", "Back", MenuAction::Back, {0, 0}, {110, 50}, {180, 54});

    // Stat bars (their own group: shown on the bike and customisation screens).
    SceneObject* stats = Box(*canvas, "VehicleStats", UiFactory::kPanelColor, {1, 1}, {-200, -260}, {360, 280});
    menu->vehicleStats.Reset(stats);
    const char* statNames[] = {"Speed", "Acceleration", "Handling", "Braking"};
    // Matched to statNames by index, so both lists must keep the same order.
    rl::Ref<rl::Image>* bars[] = {&menu->speed, &menu->accel, &menu->handling, &menu->braking};
    for (int i = 0; i < 4; ++i) {
        float sy = -40 - 60.0f * float(i);
        Label(*stats, std::string(statNames[i]) + "Caption", statNames[i], 22, TextAnchor::MiddleLeft, {0, 1}, {180, sy + 6}, {320, 30});
        SceneObject* track = Box(*stats, std::string(statNames[i]) + "Track", UiFactory::kTrackColor, {0, 1}, {180, sy - 20}, {320, 14});
        // The panel keeps its size and fillAmount decides how much of it is drawn from the side,
        // so showing a new value needs no layout change. It starts at 0, an empty bar.
        rl::Image* bar = UiFactory::CreatePanel(*track, "Fill", UiFactory::kAccentColor);
        bar->type = rl::ImageType::Filled;
        bar->fillMethod = rl::FillMethod::Horizontal;
        bar->fillAmount = 0;
        bar->raycastTarget = false;
        bars[i]->Reset(bar);
    }
    stats->SetActive(false);

    // Track selection.
    SceneObject* tracks = Screen(*canvas, "TrackSelectPanel");
    menu->trackSelectPanel.Reset(tracks);
    SceneObject* card = Box(*tracks, "Card", UiFactory::kPanelColor, {0.5f, 0.5f}, {0, -10}, {1160, 520});
    rl::Image* picture = UiFactory::CreateImage(*card, "TrackImage", {1, 1, 1, 1}, {480, 270});
    // The pivot is the top left corner here, unlike in Box, so 24 and -24 are the margins. The
    // picture spans x 24 to 504, and its middle at 264 is where the name and length below are
    // centred.
    picture->GetComponent<rl::RectTransform>()->Place({0, 1}, {0, 1}, {24, -24}, {480, 270});
    picture->raycastTarget = false;
    menu->trackImage.Reset(picture);
    menu->trackName.Reset(Label(*card, "TrackName", "", 34, TextAnchor::MiddleLeft, {0, 1}, {264, -324}, {480, 50}));
    menu->trackLength.Reset(Label(*card, "TrackLength", "", 22, TextAnchor::MiddleLeft, {0, 1}, {264, -366}, {480, 34}));
    Label(*card, "BestCaption", "Best lap", 22, TextAnchor::MiddleLeft, {0, 1}, {124, -404}, {200, 34});
    menu->bestTime.Reset(Label(*card, "BestTime", "", 22, TextAnchor::MiddleLeft, {0, 1}, {324, -404}, {200, 34}));
    SceneObject* options = UiFactory::CreateElement(*card, "Options");
    // Hung from the card's top right corner with a margin of 20. The rows measure from this
    // element's own top left corner, and the last one at -330 ends at -352, within the 400 of
    // height.
    options->GetComponent<rl::RectTransform>()->Place({1, 1}, {1, 1}, {-20, -20}, {600, 400});
    menu->raceType.Reset(OptionRow(*options, "RaceType", "Race type", MenuAction::AdjustRaceType, -30));
    menu->lapCount.Reset(OptionRow(*options, "Laps", "Laps", MenuAction::AdjustLaps, -90));
    menu->aiCount.Reset(OptionRow(*options, "Opponents", "Opponents", MenuAction::AdjustAiCount, -150));
    menu->aiDifficulty.Reset(OptionRow(*options, "Difficulty", "Difficulty", MenuAction::AdjustAiDifficulty, -210));
    menu->daynight.Reset(OptionRow(*options, "DayNight", "Time of day", MenuAction::DayNight, -270));
    menu->typeSpeedometer.Reset(OptionRow(*options, "SpeedUnit", "Speed unit", MenuAction::TypeSpeed, -330));
    // Shares its place with the Buy button on the next line, as Choose and Buy do on the bike
    // screen.
    menu->raceButton.Reset(Action(*tracks, "RaceButton", "Race", MenuAction::Play, {0.5f, 0}, {0, 50}));
    menu->buyTrackButton.Reset(Action(*tracks, "BuyTrackButton", "Buy", MenuAction::Buy, {0.5f, 0}, {0, 50}));
    Action(*tracks, "BackButton", "Back", MenuAction::Back, {0, 0}, {110, 50}, {180, 54});

    // Arrows, price and padlock: shared by the bike and track screens.
    menu->prevArrow.Reset(Action(*canvas, "PrevArrow", "<", MenuAction::PreviousArrow, {0.5f, 0.5f}, {-330, -230}, {64, 80}));
    menu->nextArrow.Reset(Action(*canvas, "NextArrow", ">", MenuAction::NextArrow, {0.5f, 0.5f}, {330, -230}, {64, 80}));
    menu->prevArrow->Object().SetActive(false);
    menu->nextArrow->Object().SetActive(false);
    SceneObject* lockBox = Box(*canvas, "Locked", {0.55f, 0.12f, 0.10f, 0.92f}, {0.5f, 0}, {-150, 118}, {150, 44});
    Label(*lockBox, "LockedLabel", "LOCKED", 24, TextAnchor::MiddleCenter, {0.5f, 0.5f}, {0, 0}, {150, 44});
    menu->locked.Reset(lockBox->GetComponent<rl::Image>());
    lockBox->SetActive(false);
    // Left active, unlike its neighbours: with an empty text there is nothing to see until a price
    // is set.
    menu->itemPrice.Reset(Label(*canvas, "ItemPrice", "", 30, TextAnchor::MiddleLeft, {0.5f, 0}, {160, 118}, {300, 44}));
    menu->itemPrice->color = {1, 0.8f, 0.2f, 1};

    // Customisation: paints and rims with their prices, the cart, apply and buy.
    SceneObject* custom = Screen(*canvas, "CustomizePanel");
    menu->customizePanel.Reset(custom);
    SceneObject* colors = Box(*custom, "ColorsPanel", UiFactory::kPanelColor, {0, 1}, {230, -330}, {420, 480});
    menu->colorsPanel.Reset(colors);
    Label(*colors, "PaintCaption", "Paint", 26, TextAnchor::MiddleLeft, {0, 1}, {110, -26}, {200, 36});
    // Lays out four swatches to a row, 100 apart, with rows 90 apart: with top -80, index 5 lands
    // at x 170, y -170. The panel has room for two rows of paints and two of rims; a ninth paint
    // would run into the rims' caption. The list is taken by reference because the price labels
    // are stored in the manager's own entries.
    auto swatches = [&](std::vector<VisualUpgrade>& list, MenuAction action, float top) {
        for (size_t i = 0; i < list.size(); ++i) {
            float sx = 70 + 100.0f * float(i % 4), sy = top - 90.0f * float(i / 4);
            rl::Button* b = Action(*colors, std::string(action == MenuAction::SelectColor ? "Paint" : "Rim") + std::to_string(list[i].ID), "",
                                   action, {0, 1}, {sx, sy}, {64, 48}, list[i].ID);
            // The first bike's entry will do, as the colour is the same for all of them; the field
            // called texture holds that colour. White stands in when no bike was loaded.
            b->GetComponent<rl::Image>()->color = list[i].visualUpgrade.empty() ? rl::Color{1, 1, 1, 1} : list[i].visualUpgrade[0].texture;
            list[i].priceText.Reset(Label(*colors, b->Object().Name() + "Price", "", 18, TextAnchor::MiddleCenter, {0, 1}, {sx, sy - 38}, {96, 24}));
        }
    };
    swatches(menu->bodyColors, MenuAction::SelectColor, -80);
    Label(*colors, "RimCaption", "Rims", 26, TextAnchor::MiddleLeft, {0, 1}, {110, -290}, {200, 36});
    swatches(menu->rims, MenuAction::SelectRim, -340);
    // Another pair on one spot: Apply and this screen's Buy, which is a separate button from those
    // on the bike and track screens.
    menu->apply.Reset(Action(*custom, "ApplyButton", "Apply", MenuAction::ApplyCustomizationChanges, {0.5f, 0}, {-140, 50}));
    menu->buy.Reset(Action(*custom, "BuyButton", "Buy", MenuAction::Buy, {0.5f, 0}, {-140, 50}));
    Action(*custom, "BackButton", "Back", MenuAction::Back, {0, 0}, {110, 50}, {180, 54});
    SceneObject* cartIcon = Box(*canvas, "Cart", UiFactory::kAccentColor, {0.5f, 0}, {-30, 118}, {60, 44});
    Label(*cartIcon, "CartLabel", "CART", 18, TextAnchor::MiddleCenter, {0.5f, 0.5f}, {0, 0}, {60, 44})->color = {0, 0, 0, 1};
    menu->cart.Reset(cartIcon->GetComponent<rl::Image>());
    cartIcon->SetActive(false);

    // Settings.
    SceneObject* settings = Screen(*canvas, "SettingsPanel");
    menu->settingsPanel.Reset(settings);
    SceneObject* sc = Box(*settings, "Card", UiFactory::kPanelColor, {0.5f, 0.5f}, {0, -20}, {900, 560});
    // Captions cover x 20 to 280. The controls beside them are placed by the middle of their left
    // edge at 300, so they line up whatever their width.
    auto caption = [&](const std::string& n, const std::string& text, float yy) {
        Label(*sc, n + "Caption", text, 24, TextAnchor::MiddleLeft, {0, 1}, {150, yy}, {260, 44});
    };
    caption("PlayerName", "Player name", -50);
    rl::InputField* name = UiFactory::CreateInputField(*sc, "PlayerName", "Rider");
    name->GetComponent<rl::RectTransform>()->Place({0, 1}, {0, 0.5f}, {300, -50}, {320, 48});
    menu->playerName.Reset(name);
    caption("MasterVolume", "Master volume", -110);
    rl::Slider* volume = UiFactory::CreateSlider(*sc, "MasterVolume", 0, 1, 1);
    volume->GetComponent<rl::RectTransform>()->Place({0, 1}, {0, 0.5f}, {300, -110}, {320, 28});
    menu->masterVolume.Reset(volume);
    caption("GraphicLevel", "Graphics", -170);
    rl::Dropdown* quality = UiFactory::CreateDropdown(*sc, "GraphicLevel", {"Low", "Medium", "High"});
    quality->GetComponent<rl::RectTransform>()->Place({0, 1}, {0, 0.5f}, {300, -170}, {320, 48});
    menu->graphicLevel.Reset(quality);
    // Ties each toggle to the manager's reference for it, so that one loop can create, place and
    // register them.
    struct ToggleEntry {
        const char* name;
        const char* label;
        rl::Ref<rl::Toggle>* slot;
        float x, y;
    };
    // Two columns, at 30 and 460. The right-hand place at -300 is left free for Fullscreen, which
    // is made after the loop because it also needs a menu action.
    for (const ToggleEntry& e : {ToggleEntry{"TouchSteer", "Touch steering", &menu->mobileTouchSteer, 30, -240},
                                 ToggleEntry{"TiltSteer", "Tilt steering", &menu->mobileTiltSteer, 460, -240},
                                 ToggleEntry{"AutoAcceleration", "Auto-acceleration", &menu->mobileAutoAcceleration, 30, -300},
                                 ToggleEntry{"AntiWheelie", "Anti-wheelie aid", &menu->antiBocDau, 30, -360},
                                 ToggleEntry{"AntiStoppie", "Anti-stoppie aid", &menu->antiBocDuoi, 460, -360}}) {
        rl::Toggle* t = UiFactory::CreateToggle(*sc, e.name, e.label, {380, 44});
        t->GetComponent<rl::RectTransform>()->Place({0, 1}, {0, 0.5f}, {e.x, e.y}, {380, 44});
        e.slot->Reset(t);
    }
    rl::Toggle* full = UiFactory::CreateToggle(*sc, "Fullscreen", "Fullscreen", {380, 44});
    full->GetComponent<rl::RectTransform>()->Place({0, 1}, {0, 0.5f}, {460, -300}, {380, 44});
    menu->fullscreen.Reset(full);
    full->Object().AddComponent<MenuButton>()->action = MenuAction::ToggleFullscreen;
    menu->renderScale.Reset(OptionRow(*sc, "RenderScale", "Render scale", MenuAction::AdjustRenderScale, -420));
    menu->uiScale.Reset(OptionRow(*sc, "UiScale", "UI scale", MenuAction::AdjustUiScale, -480));
    // Must follow the loop, which sets the references used here. These two toggles and Fullscreen
    // send a menu action when used; the other three are just handed to the manager.
    auto* touchButton = menu->mobileTouchSteer->Object().AddComponent<MenuButton>();
    touchButton->action = MenuAction::ToggleTouchControl;
    auto* tiltButton = menu->mobileTiltSteer->Object().AddComponent<MenuButton>();
    tiltButton->action = MenuAction::ToggleTiltControl;
    Action(*settings, "ControlsButton", "Controls", MenuAction::Controls, {0.5f, 0}, {0, 50});
    Action(*settings, "BackButton", "Back", MenuAction::Back, {0, 0}, {110, 50}, {180, 54});

    // Loading.
    SceneObject* loading = Screen(*canvas, "LoadingPanel");
    menu->loadingPanel.Reset(loading);
    // Opaque, and it takes presses, so nothing behind it can be used while the game loads.
    UiFactory::CreatePanel(*loading, "Backdrop", {0.03f, 0.03f, 0.05f, 1})->raycastTarget = true;
    Label(*loading, "LoadingLabel", "LOADING", 48, TextAnchor::MiddleCenter, {0.5f, 0.5f}, {0, 40}, {600, 70})->color = UiFactory::kAccentColor;
    SceneObject* barTrack = Box(*loading, "BarTrack", UiFactory::kTrackColor, {0.5f, 0.5f}, {0, -30}, {800, 20});
    rl::Image* bar = UiFactory::CreatePanel(*barTrack, "LoadingBar", UiFactory::kAccentColor);
    bar->type = rl::ImageType::Filled;
    bar->fillMethod = rl::FillMethod::Horizontal;
    // Empty at the start; the manager gets the image and with it the means to move the bar.
    bar->fillAmount = 0;
    menu->loadingBar.Reset(bar);

    // Terms of use and privacy policy: pages shipped with the game; their web addresses open only on request.
    struct Page {
        const char* panel;
        const char* file;
        // A short name for the page and not a web address; it is handed on unchanged to the button
        // that opens the browser.
        const char* address;
        rl::Ref<SceneObject>* slot;
    };
    for (const Page& p : {Page{"TermOfUsePanel", "TermsOfUse.txt", "TermsOfUse", &menu->termOfUse},
                          Page{"PrivacyPolicyPanel", "PrivacyPolicy.txt", "PrivacyPolicy", &menu->privacyPolicy}}) {
        SceneObject* page = Screen(*canvas, p.panel);
        p.slot->Reset(page);
        SceneObject* pc = Box(*page, "Card", UiFactory::kPanelColor, {0.5f, 0.5f}, {0, -10}, {1000, 540});
        // The text is read now and stored in the label, so an edit to the file shows up only after
        // the scene is built again.
        rl::Text* body = Label(*pc, "Body", ReadText(assets / "Menu" / p.file), 20, TextAnchor::UpperLeft, {0.5f, 0.5f}, {0, 20}, {940, 480});
        // Text that does not fit the box of 480 is cut off at the bottom instead of running over
        // the card and the buttons, so a longer document would lose its end.
        body->verticalOverflow = rl::VerticalWrapMode::Truncate;
        rl::Button* open = Action(*page, "OpenInBrowser", "Open in browser", MenuAction::OpenAddress, {0.5f, 0}, {0, 50}, {300, 54});
        // Relies on Action having put a MenuButton on the button.
        open->GetComponent<MenuButton>()->address = p.address;
        Action(*page, "BackButton", "Back", MenuAction::Back, {0, 0}, {110, 50}, {180, 54});
    }

    // The race controls, over any screen.
    SceneObject* controls = &UiFactory::CreatePanel(*canvas, "ControlsPanel", kDim)->Object();
    menu->controlsPanel.Reset(controls);
    BindingsPage* bindings = AddBindingsPage(*controls);
    // Sends the same action as the buttons that open this page, so that one action has to serve
    // for both opening and closing.
    Action(*controls, "CloseControls", "Back", MenuAction::Controls, {0.5f, 0}, {-130, 40}, {220, 54});
    rl::Button* reset = UiFactory::CreateButton(*controls, "ResetBindings", "Reset to defaults", {260, 54});
    reset->GetComponent<rl::RectTransform>()->Place({0.5f, 0}, {0.5f, 0.5f}, {130, 40}, {260, 54});
    // The button lies outside the card that AddBindingsPage built, so it is joined to the page
    // here.
    bindings->resetButton.Reset(reset);
    controls->SetActive(false);

    // The prompt, over everything.
    SceneObject* prompt = &UiFactory::CreatePanel(*canvas, "PromptPanel", kDim)->Object();
    menu->promptPanel.Reset(prompt);
    SceneObject* pcard = Box(*prompt, "Card", UiFactory::kPanelColor, {0.5f, 0.5f}, {0, 0}, {700, 300});
    Box(*pcard, "Accent", UiFactory::kAccentColor, {0.5f, 1}, {0, -3}, {700, 6});
    menu->promptTitle.Reset(Label(*pcard, "PromptTitle", "", 36, TextAnchor::MiddleCenter, {0.5f, 1}, {0, -50}, {660, 50}));
    menu->promptText.Reset(Label(*pcard, "PromptText", "", 24, TextAnchor::MiddleCenter, {0.5f, 0.5f}, {0, 10}, {640, 80}));
    rl::Button* accept = UiFactory::CreateButton(*pcard, "AcceptButton", "OK", {220, 54});
    // The pivot is on the bottom edge, so 30 is the margin under the button. The pair covers -240
    // to -20 and 20 to 240. Neither has a MenuButton: the manager gets the buttons themselves, as
    // their meaning changes with the question asked.
    accept->GetComponent<rl::RectTransform>()->Place({0.5f, 0}, {0.5f, 0}, {-130, 30}, {220, 54});
    menu->accept.Reset(accept);
    rl::Button* cancel = UiFactory::CreateButton(*pcard, "CancelButton", "Cancel", {220, 54});
    cancel->GetComponent<rl::RectTransform>()->Place({0.5f, 0}, {0.5f, 0}, {130, 30}, {220, 54});
    menu->cancel.Reset(cancel);
    prompt->SetActive(false);

    // Last: the focus frame draws over every screen.
    focus->frame.Reset(MenuFocus::CreateFrame(*canvas));
    return ok;
}

}  // namespace Pelotan
