// The shop half of MenuManager: buying bikes and tracks, previewing and buying paint and rims.
#include <string>

#include "engine/core/Log.h"
#include "engine/core/NumberFormat.h"
#include "engine/prefs/Prefs.h"
#include "game/menu/BikeLook.h"
#include "game/menu/MenuManager.h"
#include "game/menu/PlayerData.h"

namespace Pelotan {

namespace {

// Builds the log text for a customisation that cannot be shown. The position is the index in
// bodyColors or rims, not the item's ID, because both callers pass the list index.
std::string ConfigError(bool rim, int position) {
    return rl::Str("You haven't properly configured ", rim ? "rim" : "color",
                   " customizations for this vehicle! Ensure you have assigned a material for your vehicle and the index [",
                   position, "] of this customization exists or isn't null.");
}

// Ownership is stored per item and per bike, so a rim bought for one bike stays unowned on the
// others. For example, rim ID 3 on a bike named "Nova" gives "VehicleRim3Nova". Changing a prefix,
// an ID or a bike name makes earlier purchases unreadable.
std::string OwnershipKey(bool rim, int id, const std::string& bike) { return (rim ? "VehicleRim" : "BodyColor") + std::to_string(id) + bike; }

}  // namespace

std::optional<int> MenuManager::PriceOnScreen() const {
    // ShownVehicle and ShownTrack are not const. The cast only lets this const method call them,
    // and their results are just read here.
    auto* self = const_cast<MenuManager*>(this);
    if (state == State::VehicleSelect) {
        if (MenuVehicle* v = self->ShownVehicle()) return v->price;
    } else if (state == State::TrackSelect) {
        if (MenuTrack* t = self->ShownTrack()) return t->price;
    } else if (state == State::Customize) {
        // The cart total is returned even when it is 0, so on this screen the price is never
        // empty.
        return incartCr;
    }
    return std::nullopt;
}

// Sells nothing by itself: it sets up the shared prompt, and the sale happens in AcceptPrompt once
// the player accepts. A balance equal to the price is enough: with a price of 1000, a balance of
// 1000 asks for confirmation and 999 gets the refusal.
void MenuManager::Buy() {
    ButtonSFX();
    std::optional<int> price = PriceOnScreen();
    if (!price) return;
    const char* what = state == State::VehicleSelect ? "buy this vehicle" : state == State::TrackSelect ? "buy this track" : "make this purchase";
    if (PlayerData::currency >= *price) {
        if (rl::Button* a = accept.Get()) {
            // The accept button serves both prompts, so the old listener has to go first.
            // Otherwise a refusal could still run AcceptPrompt, and repeated calls would stack
            // listeners.
            a->onClick.RemoveAllListeners();
            a->onClick.AddListener([this] { AcceptPrompt(); });
        }
        if (rl::Button* c = cancel.Get()) {
            // The refusal prompt hides the cancel button, so it must be shown again here.
            c->Object().SetActive(true);
            c->onClick.RemoveAllListeners();
            c->onClick.AddListener([this] { ClosePromptPanel(); });
        }
        const char* text = state == State::VehicleSelect ? "Do you really want to purchase this vehicle?"
                           : state == State::TrackSelect ? "Do you really want to purchase this track?"
                                                         : "Do you really want to make this purchase?";
        CreatePromptPanel("CONFIRM ACTION", text);
    } else {
        if (rl::Button* a = accept.Get()) {
            a->onClick.RemoveAllListeners();
            a->onClick.AddListener([this] { ClosePromptPanel(); });
        }
        if (rl::Button* c = cancel.Get()) c->Object().SetActive(false);
        CreatePromptPanel("NOT ENOUGH CURRENCY", std::string("You do not have enough currency to ") + what);
    }
}

void MenuManager::CreatePromptPanel(const std::string& title, const std::string& prompt) {
    if (rl::Text* t = promptTitle.Get()) t->text = title;
    if (rl::Text* t = promptText.Get()) t->text = prompt;
    if (rl::SceneObject* p = promptPanel.Get()) p->SetActive(true);
    SelectFirstOnScreen();
}

void MenuManager::AcceptPrompt() {
    // The price is worked out again from the current screen and cart rather than carried over from
    // Buy.
    std::optional<int> price = PriceOnScreen();
    // The prompt may be older than the balance (a second accept, a reward in between): never sell on credit.
    if (price && PlayerData::currency < *price) {
        rl::Log::Warning(rl::Str("Purchase refused: the price ", *price, " is more than the balance ", PlayerData::currency));
        ClosePromptPanel();
        return;
    }
    // Set inside the transaction but acted on after it, because leaving the screen empties the
    // cart and selection that the transaction still reads.
    bool leave = false;
    // The price and what it buys go to the store in one transaction: both or neither.
    bool stored = rl::Prefs::Instance().WriteAtomically([&] {
        if (state == State::VehicleSelect) {
            if (MenuVehicle* v = ShownVehicle()) {
                PlayerData::DeductCurrency(v->price);
                v->unlocked = true;
                PlayerData::Unlock(v->name);
            }
        } else if (state == State::TrackSelect) {
            if (MenuTrack* t = ShownTrack()) {
                PlayerData::DeductCurrency(t->price);
                t->unlocked = true;
                PlayerData::Unlock(t->name);
            }
        } else if (state == State::Customize) {
            // Colour and rim are paid for together as one sum, then each selected part is applied
            // and recorded as owned. A selection of -1 means that part was not chosen.
            PlayerData::DeductCurrency(incartCr);
            if (selectedColorID >= 0) ApplyColorCustomization(selectedColorID, vehicleIndex);
            if (selectedRimID >= 0) ApplyRimCustomization(selectedRimID, vehicleIndex);
            leave = true;
        }
    });
    if (!stored) {
        // The store kept nothing of it; the menu follows what is stored.
        PlayerData::LoadCurrency();
        // The flags were set in memory inside the transaction, so they are read again from the
        // store. A missing or different value counts as locked.
        for (MenuVehicle& v : menuVehicles) v.unlocked = rl::Prefs::Instance().GetInt(v.name) == 1;
        for (MenuTrack& t : menuTracks) t.unlocked = rl::Prefs::Instance().GetInt(t.name) == 1;
        rl::Log::Error("The purchase could not be stored and was undone");
    }
    if (leave) {
        // Applying a part has already cleared its saved colour, so this does not paint the old
        // look back over it. It empties the cart and the selection.
        RevertCustomizationChanges();
        state = State::VehicleSelect;
    }
    UpdateUI();
    ClosePromptPanel();
}

// Closing also drops a running preview: on the customise screen, cancelling puts the earlier
// colours back and sets the cart to 0.
void MenuManager::ClosePromptPanel() {
    if (rl::SceneObject* p = promptPanel.Get()) p->SetActive(false);
    RevertCustomizationChanges();
    UpdateUI();
    SelectFirstOnScreen();
}

void MenuManager::SelectColor(int id) { Preview(false, id); }
void MenuManager::SelectRim(int id) { Preview(true, id); }

void MenuManager::Preview(bool rim, int id) {
    ButtonSFX();
    MenuVehicle* v = ShownVehicle();
    rl::SceneObject* model = v ? v->vehicle.Get() : nullptr;
    const std::string material = v ? (rim ? v->VehicleRims : v->vehicleBody) : std::string();
    // Without a shown bike, a model or a colour on that material there is nothing to preview, and
    // the selection and prices stay as they were.
    if (!model || !BikeLook::GetColor(*model, material)) return;
    std::optional<rl::Color>& saved = rim ? lastRimTex : lastColTex;
    // Only the first preview saves the colour. Going from red to blue to green keeps red as the
    // colour to return to; saving each time would keep blue.
    if (!saved) saved = BikeLook::GetColor(*model, material);
    std::vector<VisualUpgrade>& list = rim ? rims : bodyColors;
    for (size_t i = 0; i < list.size(); ++i) {
        // The argument is an item ID, while the selection stores the list index that the apply
        // methods expect.
        if (list[i].ID != id) continue;
        (rim ? selectedRimID : selectedColorID) = int(i);
        (rim ? rimPrice : bodyColPrice) = list[i].unlocked ? 0 : list[i].price;
        // visualUpgrade is indexed by bike: entry 2 holds the look for the bike at vehicleIndex 2.
        if (size_t(vehicleIndex) >= list[i].visualUpgrade.size()) {
            rl::Log::Error(ConfigError(rim, int(i)));
            continue;
        }
        BikeLook::SetColor(*model, material, list[i].visualUpgrade[size_t(vehicleIndex)].texture);
    }
    UpdateUI();
}

void MenuManager::RefreshCustomize() {
    // Owned parts count as 0. An unowned colour at 500 with an owned rim totals 500 and shows the
    // buy button; two owned parts total 0 and show the apply button instead. With nothing
    // selected, both stay hidden.
    incartCr = bodyColPrice + rimPrice;
    for (VisualUpgrade& c : bodyColors)
        if (rl::Text* t = c.priceText.Get()) t->text = c.unlocked ? "Owned" : rl::NumberFormat::FormatInteger(c.price, "N0");
    // Rims show their price or "Owned" the same way, so a player can tell what a rim would cost.
    for (VisualUpgrade& r : rims)
        if (rl::Text* t = r.priceText.Get()) t->text = r.unlocked ? "Owned" : rl::NumberFormat::FormatInteger(r.price, "N0");
    if (rl::SceneObject* p = colorsPanel.Get()) p->SetActive(true);
    const bool previewing = selectedColorID >= 0 || selectedRimID >= 0;
    if (rl::Button* b = apply.Get()) b->Object().SetActive(incartCr <= 0 && previewing);
    if (rl::Button* b = buy.Get()) b->Object().SetActive(incartCr > 0);
    if (rl::Text* t = itemPrice.Get()) t->text = rl::NumberFormat::FormatInteger(incartCr, "N0") + " Cr";
}

// Takes no payment, since its button is shown only while the cart total is 0. Both parts are
// written in one transaction.
void MenuManager::ApplyCustomizationChanges() {
    rl::Prefs::Instance().WriteAtomically([&] {
        if (selectedColorID >= 0) ApplyColorCustomization(selectedColorID, vehicleIndex);
        if (selectedRimID >= 0) ApplyRimCustomization(selectedRimID, vehicleIndex);
    });
    Back();
}

// The saved colours do not record which bike they came from and are painted on the one
// ShownVehicle returns, so call this before the shown bike changes.
void MenuManager::RevertCustomizationChanges() {
    MenuVehicle* v = ShownVehicle();
    rl::SceneObject* model = v ? v->vehicle.Get() : nullptr;
    if (model && lastColTex) BikeLook::SetColor(*model, v->vehicleBody, *lastColTex);
    if (model && lastRimTex) BikeLook::SetColor(*model, v->VehicleRims, *lastRimTex);
    incartCr = bodyColPrice = rimPrice = 0;
    selectedColorID = selectedRimID = -1;
    lastColTex.reset();
    lastRimTex.reset();
}

void MenuManager::ApplyColorCustomization(int position, int bike) { ApplyCustomization(false, position, bike); }
void MenuManager::ApplyRimCustomization(int position, int bike) { ApplyCustomization(true, position, bike); }

// Marks the item as owned for this bike, stores it as the bike's current choice and paints the
// model. An invalid position or bike index is only logged, and nothing is stored.
void MenuManager::ApplyCustomization(bool rim, int position, int bike) {
    std::vector<VisualUpgrade>& list = rim ? rims : bodyColors;
    std::optional<rl::Color>& saved = rim ? lastRimTex : lastColTex;
    const bool validItem = position >= 0 && size_t(position) < list.size();
    const bool validBike = bike >= 0 && size_t(bike) < menuVehicles.size();
    if (validItem && validBike) {
        VisualUpgrade& item = list[size_t(position)];
        MenuVehicle& v = menuVehicles[size_t(bike)];
        item.unlocked = true;
        const std::string key = OwnershipKey(rim, item.ID, v.name);
        if (!rl::Prefs::Instance().HasKey(key)) rl::Prefs::Instance().SetInt(key, 1);
        // The current choice is stored as a list position, while ownership uses the ID. Reordering
        // bodyColors or rims therefore changes which look a stored choice selects.
        rl::Prefs::Instance().SetInt((rim ? "CurrentRim" : "CurrentBodyColor") + v.name, position);
        rl::SceneObject* model = v.vehicle.Get();
        const std::string& material = rim ? v.VehicleRims : v.vehicleBody;
        // The size check comes first so that the entry is read only when it exists.
        if (size_t(bike) >= item.visualUpgrade.size() || !model ||
            !BikeLook::SetColor(*model, material, item.visualUpgrade[size_t(bike)].texture))
            rl::Log::Error(ConfigError(rim, position));
    } else {
        rl::Log::Error(ConfigError(rim, position));
    }
    // The applied look is now the starting point, so a later revert must not bring back the colour
    // from before it.
    saved.reset();
}

// Restores each bike's stored look. Bikes without a stored key keep the colours their models have.
void MenuManager::LoadCustomizations() {
    for (size_t b = 0; b < menuVehicles.size(); ++b) {
        const std::string& name = menuVehicles[b].name;
        if (rl::Prefs::Instance().HasKey("CurrentBodyColor" + name)) ApplyColorCustomization(rl::Prefs::Instance().GetInt("CurrentBodyColor" + name), int(b));
        if (rl::Prefs::Instance().HasKey("CurrentRim" + name)) ApplyRimCustomization(rl::Prefs::Instance().GetInt("CurrentRim" + name), int(b));
    }
}

// The unlocked flags sit on items shared by all bikes, so they are valid for one bike at a time
// and must be refreshed when another is shown.
void MenuManager::CheckForUnlockedCustomizations() {
    MenuVehicle* v = ShownVehicle();
    if (!v) return;
    for (VisualUpgrade& c : bodyColors) c.unlocked = rl::Prefs::Instance().GetInt(OwnershipKey(false, c.ID, v->name)) == 1;
    for (VisualUpgrade& r : rims) r.unlocked = rl::Prefs::Instance().GetInt(OwnershipKey(true, r.ID, v->name)) == 1;
}

void MenuManager::CheckForUnlockedVehiclesAndTracks() {
    for (MenuVehicle& v : menuVehicles) {
        // Entries already marked unlocked are passed to Unlock before the flag is overwritten from
        // the store; the reverse order would lose that mark.
        if (v.unlocked) PlayerData::Unlock(v.name);
        v.unlocked = rl::Prefs::Instance().GetInt(v.name) == 1;
    }
    for (MenuTrack& t : menuTracks) {
        if (t.unlocked) PlayerData::Unlock(t.name);
        t.unlocked = rl::Prefs::Instance().GetInt(t.name) == 1;
    }
}

}  // namespace Pelotan
