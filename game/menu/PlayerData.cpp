#include "game/menu/PlayerData.h"

#include <climits>
#include <optional>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

namespace Pelotan {

namespace {
const char* const kCurrencyKey = "Currency";
}

int PlayerData::startingCurrency = 1000;
int PlayerData::currency = 0;
long long PlayerData::unsaved = 0;

int PlayerData::SaturatingAdd(int a, long long b) {
    long long sum = static_cast<long long>(a) + b;
    if (sum > INT_MAX || sum < INT_MIN) {
        int held = sum > INT_MAX ? INT_MAX : INT_MIN;
        rl::Log::Warning(rl::Str("Currency change of ", b, " on a balance of ", a, " is out of range; balance held at ", held));
        return held;
    }
    return static_cast<int>(sum);
}

void PlayerData::LoadCurrency() {
    rl::Prefs& prefs = rl::Prefs::Instance();
    if (!prefs.HasKey(kCurrencyKey) && !prefs.IsDamaged(kCurrencyKey)) {
        ClearData();
        return;
    }
    if (std::optional<int> stored = prefs.IntValue(kCurrencyKey)) {
        currency = SaturatingAdd(*stored, unsaved);
        return;
    }
    // A damaged balance is no first start: only this key falls back, every other key stays.
    rl::Log::Error(rl::Str("The stored \"", kCurrencyKey, "\" cannot be read; the balance starts again at ", startingCurrency,
                           " and every other stored key is kept"));
    currency = startingCurrency;
    SaveCurrency();
}

void PlayerData::SaveCurrency() { rl::Prefs::Instance().SetInt(kCurrencyKey, currency); }

// Every change is made to the stored balance inside one store transaction, so a second game on the
// same data folder cannot lose it. A change whose write failed is held and added with the next one
// that lands; the in-memory balance only fills in when nothing is stored.
void PlayerData::Change(const std::function<int(int)>& op) {
    long long delta = 0;
    bool stored = rl::Prefs::Instance().UpdateInt(kCurrencyKey, [&](std::optional<int> current) {
        int base = current ? SaturatingAdd(*current, unsaved) : currency;
        currency = op(base);
        delta = static_cast<long long>(currency) - base;
        return currency;
    });
    unsaved = stored ? 0 : unsaved + delta;
}

void PlayerData::AddCurrency(int amount) {
    Change([amount](int balance) { return SaturatingAdd(balance, amount); });
}

void PlayerData::AdCurrency(int amount) {
    Change([amount](int balance) { return amount >= 1 ? SaturatingAdd(balance, amount) : balance; });
}

void PlayerData::DeductCurrency(int amount) {
    Change([amount](int balance) { return balance >= 1 ? SaturatingAdd(balance, -static_cast<long long>(amount)) : balance; });
}

void PlayerData::ClearData() {
    rl::Prefs::Instance().DeleteAll();
    unsaved = 0;
    currency = startingCurrency;
    SaveCurrency();
    rl::Log::Info("Player data has been reset.");
}

void PlayerData::Unlock(const std::string& name) { rl::Prefs::Instance().SetInt(name, 1); }

}  // namespace Pelotan
