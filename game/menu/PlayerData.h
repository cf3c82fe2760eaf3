#pragma once
#include <functional>
#include <string>

namespace Pelotan {

// The player's currency, held for the whole process (it outlives every scene) and mirrored into the
// stored preferences under "Currency" after every change. Never instantiated.
class PlayerData {
public:
    PlayerData() = delete;

    static int startingCurrency;
    static int currency;

    // First start (no "Currency" stored): ClearData. Otherwise currency = the stored balance; a stored
    // value that cannot be read falls back to startingCurrency for that key alone (logged).
    static void LoadCurrency();
    static void SaveCurrency();
    // Race rewards, advertisements and purchases change the stored balance inside one store transaction
    // (another game on the same data folder may have changed it); currency follows the result.
    // Race rewards: adds.
    static void AddCurrency(int amount);
    // Rewarded advertisements: adds a positive amount; saves in every case.
    static void AdCurrency(int amount);
    // Purchases: subtracts when the balance is at least 1 (it may go negative); saves in every case.
    static void DeductCurrency(int amount);
    // Erases the whole store and starts again with startingCurrency.
    static void ClearData();
    // Marks a bike or track as owned: the integer 1 under its display name.
    static void Unlock(const std::string& name);

private:
    // Applies op to the balance inside one store transaction (see AddCurrency).
    static void Change(const std::function<int(int)>& op);
    // Changes made while the store could not take them, added to the stored balance with the next.
    static long long unsaved;
    // a + b kept inside the int range; an overflow is logged and the sum held at the limit.
    static int SaturatingAdd(int a, long long b);
};

}  // namespace Pelotan
