#pragma once
#include <string>

namespace Pelotan {

// The player's currency, held for the whole process (it outlives every scene) and mirrored into the
// stored preferences under "Currency" after every change. Never instantiated.
class PlayerData {
public:
    PlayerData() = delete;

    static int startingCurrency;
    static int currency;

    // First start (no "Currency" stored): ClearData. Otherwise currency = the stored balance.
    static void LoadCurrency();
    static void SaveCurrency();
    // Race rewards: reloads the stored balance first (this scene may hold a stale value), adds, saves.
    static void AddCurrency(int amount);
    // Rewarded advertisements: adds a positive amount to the in-memory balance; saves in every case.
    static void AdCurrency(int amount);
    // Purchases: subtracts when the balance is at least 1 (it may go negative); saves in every case.
    static void DeductCurrency(int amount);
    // Erases the whole store and starts again with startingCurrency.
    static void ClearData();
    // Marks a bike or track as owned: the integer 1 under its display name.
    static void Unlock(const std::string& name);

private:
    // a + b kept inside the int range; an overflow is logged and the sum held at the limit.
    static int SaturatingAdd(int a, long long b);
};

}  // namespace Pelotan
