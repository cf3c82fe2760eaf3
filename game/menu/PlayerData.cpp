#include "game/menu/PlayerData.h"

#include <climits>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

namespace Pelotan {

namespace {
const char* const kCurrencyKey = "Currency";
}

int PlayerData::startingCurrency = 1000;
int PlayerData::currency = 0;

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
    if (!prefs.HasKey(kCurrencyKey)) {
        ClearData();
        return;
    }
    currency = prefs.GetInt(kCurrencyKey);
}

void PlayerData::SaveCurrency() { rl::Prefs::Instance().SetInt(kCurrencyKey, currency); }

void PlayerData::AddCurrency(int amount) {
    rl::Prefs& prefs = rl::Prefs::Instance();
    if (prefs.HasKey(kCurrencyKey)) currency = prefs.GetInt(kCurrencyKey);
    currency = SaturatingAdd(currency, amount);
    SaveCurrency();
}

void PlayerData::AdCurrency(int amount) {
    if (amount >= 1) currency = SaturatingAdd(currency, amount);
    SaveCurrency();
}

void PlayerData::DeductCurrency(int amount) {
    if (currency >= 1) currency = SaturatingAdd(currency, -static_cast<long long>(amount));
    SaveCurrency();
}

void PlayerData::ClearData() {
    rl::Prefs::Instance().DeleteAll();
    currency = startingCurrency;
    SaveCurrency();
    rl::Log::Info("Player data has been reset.");
}

void PlayerData::Unlock(const std::string& name) { rl::Prefs::Instance().SetInt(name, 1); }

}  // namespace Pelotan
