/*
 * Builds a small menu world in code, so tests can run MenuManager without loading a scene file.
 * The constructor registers the components, stores the balance and sets up two stand-by scenes; a
 * test may then write more preferences through store. Start creates the bikes, tracks, upgrades
 * and widgets, wires them into the menu and runs one frame. After that, tests call the menu's
 * methods and read the results from its fields or through the helpers at the end of the class.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineComponents.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMeshes.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameComponents.h"
#include "game/menu/BikeLook.h"
#include "game/menu/MenuManager.h"
#include "game/menu/PlayerData.h"
#include "tests/support/PrefsSandbox.h"

namespace Pelotan::test {

// A small menu built in code: three bikes (red models with a paint and a rim material), two tracks,
// three paints and two rims, the text widgets, the prompt and its buttons. The store is a fresh
// sandbox holding `balance` (so the first menu start does not reset it) plus what seed writes.
class MenuFixture {
public:
    // Declared before world, so it is built first and destroyed last: the sandbox still exists
    // while the world is torn down.
    rl::test::PrefsSandbox store;
    rl::World world;
    // Null until Start has run, so Paint, Rim and PromptOpen must not be called earlier.
    MenuManager* menu = nullptr;
    // Scene names in the order they were loaded. The builders registered in the constructor only
    // append here and create no objects.
    std::vector<std::string> loadedScenes;

    // No paint or rim offered in Start has this colour, so a part that still shows it has not been
    // repainted.
    static constexpr rl::Color kRed{0.8f, 0.1f, 0.1f, 1};

    explicit MenuFixture(int balance = 1000) {
        rl::RegisterEngineComponents();
        RegisterGameComponents();
        store.prefs().SetInt("Currency", balance);
        for (const char* scene : {"Harbour", "Airport"})
            rl::SceneManager::Of(world).RegisterBuiltScene(scene, [this, scene](rl::World&) { loadedScenes.push_back(scene); });
    }

    rl::SceneObject* Model(const std::string& name) {
        rl::SceneObject* bike = world.CreateObject(name);
        for (const char* part : {"Paint", "Rim"}) {
            rl::SceneObject* o = world.CreateObject(part, &bike->transform);
            auto* r = o->AddComponent<rl::MeshRenderer>();
            r->mesh = rl::PrimitiveMeshes::Cube();
            // The material name is the object name plus the part, such as "Alpha Paint". Start
            // puts the same text in vehicleBody and VehicleRims, so both places must change
            // together. Each call makes new materials, so recolouring one bike leaves the others
            // alone.
            auto m = std::make_shared<rl::Material>(name + " " + part);
            m->SetColor(kRed);
            r->sharedMaterials = {m};
        }
        return bike;
    }

    template <class T>
    rl::Ref<T> Widget(const std::string& name) {
        return rl::Ref<T>(world.CreateObject(name)->AddComponent<T>());
    }

    // Builds the menu; the creation and first-frame calls run (one frame).
    MenuManager& Start(bool lastBikeOwned = false) {
        // Lifecycle calls are held back so that the menu does not start before its lists and
        // widget references are filled in below.
        world.HoldLifecycle();
        rl::SceneObject* o = world.CreateObject("MenuManager");
        menu = o->AddComponent<MenuManager>();
        const char* names[] = {"Alpha", "Bravo", "Charlie"};
        for (int i = 0; i < 3; ++i) {
            MenuVehicle v;
            v.name = names[i];
            // The resource name "AlphaTpl" differs from the name "Alpha", so a test can tell which
            // of the two the menu stores.
            v.resourceName = std::string(names[i]) + "Tpl";
            v.vehicle.Reset(Model(names[i]));
            v.vehicleBody = v.name + " Paint";
            v.VehicleRims = v.name + " Rim";
            // Alpha is free and owned, Bravo costs 500 and is locked, and Charlie costs 500 and is
            // owned only when lastBikeOwned is set. The speeds come out as 0.25, 0.5 and 0.75.
            v.price = i == 0 ? 0 : 500;
            v.unlocked = i == 0 || (i == 2 && lastBikeOwned);
            v.speed = 0.25f * float(i + 1);
            menu->menuVehicles.push_back(v);
        }
        MenuTrack harbour;
        harbour.name = "Harbour Coast";
        harbour.sceneName = "Harbour";
        harbour.unlocked = true;
        MenuTrack airport;
        airport.name = "Airport Loop";
        airport.sceneName = "Airport";
        airport.raceType = RaceType::Drift;
        airport.price = 700;
        menu->menuTracks = {harbour, airport};
        // An upgrade holds one colour entry per bike, listed by bike name, so a bike added to
        // names above needs an entry here too.
        auto upgrade = [](int id, int price, rl::Color c) {
            VisualUpgrade u;
            u.ID = id;
            u.price = price;
            u.name = "Item" + std::to_string(id);
            for (const char* n : {"Alpha", "Bravo", "Charlie"}) u.visualUpgrade.push_back({n, c});
            return u;
        };
        menu->bodyColors = {upgrade(10, 0, {0, 0, 1, 1}), upgrade(11, 300, {0, 1, 0, 1}), upgrade(12, 300, {1, 1, 0, 1})};
        menu->rims = {upgrade(20, 0, {0.1f, 0.1f, 0.1f, 1}), upgrade(21, 200, {1, 0.8f, 0, 1})};
        for (VisualUpgrade& u : menu->bodyColors) u.priceText = Widget<rl::Text>("PaintPrice" + std::to_string(u.ID));
        // All these objects are named "Panel", so tests reach them through the menu's fields and
        // not by a name lookup.
        for (rl::Ref<rl::SceneObject>* p : {&menu->mainPanel, &menu->vehicleSelectPanel, &menu->trackSelectPanel, &menu->customizePanel,
                                            &menu->settingsPanel, &menu->loadingPanel, &menu->termOfUse, &menu->privacyPolicy,
                                            &menu->promptPanel, &menu->colorsPanel, &menu->vehicleStats})
            p->Reset(world.CreateObject("Panel"));
        menu->playerCurrency = Widget<rl::Text>("Currency");
        menu->menuState = Widget<rl::Text>("Title");
        menu->itemPrice = Widget<rl::Text>("ItemPrice");
        menu->promptTitle = Widget<rl::Text>("PromptTitle");
        menu->promptText = Widget<rl::Text>("PromptText");
        menu->bestTime = Widget<rl::Text>("BestTime");
        menu->raceType = Widget<rl::Text>("RaceType");
        menu->accept = Widget<rl::Button>("Accept");
        menu->cancel = Widget<rl::Button>("Cancel");
        menu->apply = Widget<rl::Button>("Apply");
        menu->buy = Widget<rl::Button>("Buy");
        menu->loadingBar = Widget<rl::Image>("LoadingBar");
        world.ReleaseLifecycle();
        world.Adopt(*o);
        // The menu's object was adopted first; the check keeps it from being adopted a second time
        // with the other roots.
        for (rl::SceneObject* r : world.Roots())
            if (r != o) world.Adopt(*r);
        // A step of zero runs the first frame without moving time forward.
        world.Frame(0);
        return *menu;
    }

    // Reads the colour from the model's own material and not from stored data, so it shows what
    // the player would see. The index must be 0 to 2.
    rl::Color Paint(int bike) const {
        return *BikeLook::GetColor(*menu->menuVehicles[size_t(bike)].vehicle, menu->menuVehicles[size_t(bike)].vehicleBody);
    }
    rl::Color Rim(int bike) const {
        return *BikeLook::GetColor(*menu->menuVehicles[size_t(bike)].vehicle, menu->menuVehicles[size_t(bike)].VehicleRims);
    }
    bool PromptOpen() const { return menu->promptPanel->ActiveSelf(); }
};

}  // namespace Pelotan::test
