/*
 * Points the shared rl::Prefs at its folder, then fills it from the parsed command line. OpenStore
 * picks the folder and loads the currency; WriteRacePreferences stores the dedicated race options
 * first and the --pref entries after them, in order, so a --pref for the same key wins. Each
 * --pref value goes through WritePref, which settles its kind (integer, number or text), checks it
 * against the key's limits and stores it, or logs the reason and fails.
 */
#include "app/StoreSetup.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/menu/PlayerData.h"

namespace redline {

void OpenStore(const GameOptions& options) {
    rl::Prefs& prefs = rl::Prefs::Instance();
    prefs.Open(options.dataDir.empty() ? rl::Prefs::DefaultDataDir() : options.dataDir);
    // Comes after Open because the currency is read from the store just opened.
    Pelotan::PlayerData::LoadCurrency();
}

namespace {

// The keys the command line also sets take only what its options take.
struct IntRange {
    const char* key;
    // Both ends are allowed: Opponents takes 0 and 5, and 6 is refused.
    long long lo, hi;
};
constexpr IntRange kIntRanges[] = {{"Opponents", 0, 5}, {"Laps", 1, 1000}};
struct NameSet {
    const char* key;
    std::vector<std::string> names;
};
// Names are compared exactly, case included, so DayNight=day is refused.
const std::vector<NameSet>& NameSets() {
    static const std::vector<NameSet> sets = {
        {"RaceType", {"Circuit", "LapKnockout", "TimeTrial", "SpeedTrap", "Checkpoints", "Elimination", "Drift"}},
        {"AiDifficulty", {"Custom", "Easy", "Meduim", "Hard"}},
        {"DayNight", {"Day", "Night"}},
        {"TypeSpeed", {"Kph", "Mph"}},
    };
    return sets;
}

// Whole text as a long long; false on anything else or beyond its range.
bool ParseWhole(const std::string& text, long long& out) {
    if (text.empty()) return false;
    // strtoll sets errno on overflow but never clears it, so an old error would look like a new
    // one.
    errno = 0;
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 10);
    // Requiring the end of the text refuses "12x", and also text without digits, where end stays
    // at the start.
    return errno == 0 && end && *end == '\0';
}

bool ParseFloat(const std::string& text, float& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    // strtof also reads "inf" and "nan" without an error, hence the isfinite check.
    return errno == 0 && end && *end == '\0' && std::isfinite(out);
}

// Always returns false, so a caller can log and fail in one return.
bool Refuse(const std::string& key, const std::string& value, const std::string& why) {
    rl::Log::Error(rl::Str("--pref ", key, "=", value, ": ", why));
    return false;
}

// "int:5", "float:0.5", "text:abc" force a kind; otherwise integers, then numbers, then text.
bool WritePref(rl::Prefs& prefs, const std::string& key, const std::string& value) {
    auto forced = [&](const char* prefix) { return value.rfind(prefix, 0) == 0; };
    enum { Any, Int, Float, Text } kind = Any;
    std::string text = value;
    if (forced("int:")) kind = Int, text = value.substr(4);
    else if (forced("float:")) kind = Float, text = value.substr(6);
    else if (forced("text:")) kind = Text, text = value.substr(5);

    long long n = 0;
    float f = 0;
    const bool whole = kind != Float && kind != Text && ParseWhole(text, n);
    // Digits that do not fit a long long are an integer too large, not a number or a text.
    const bool digits = text.size() > 1 && text.find_first_not_of("0123456789", text[0] == '-' || text[0] == '+') == std::string::npos;
    // Without this, twenty nines would fail as an integer and then be stored as a rounded float.
    if (!whole && (kind == Int || kind == Any) && digits) return Refuse(key, value, "integer beyond the stored range");
    if (kind == Int && !whole) return Refuse(key, value, "not an integer");
    if (whole) {
        // 3000000000 parses as a long long but does not fit the stored int.
        if (n < INT_MIN || n > INT_MAX) return Refuse(key, value, "integer beyond the stored range");
        for (const IntRange& r : kIntRanges)
            if (key == r.key && (n < r.lo || n > r.hi))
                return Refuse(key, value, rl::Str("outside ", r.lo, "..", r.hi, " (as on the command line)"));
        prefs.SetInt(key, int(n));
        return true;
    }
    // Whole numbers have returned by now, so Laps=2.5 and Laps=float:3 both end here.
    for (const IntRange& r : kIntRanges)
        if (key == r.key) return Refuse(key, value, rl::Str("expected an integer ", r.lo, "..", r.hi));
    // A forced float enters even when it does not parse, so that it is refused below instead of
    // being stored as text.
    if (kind == Float || (kind == Any && ParseFloat(text, f))) {
        if (!ParseFloat(text, f)) return Refuse(key, value, "not a finite number in the float range");
        prefs.SetFloat(key, f);
        return true;
    }
    for (const NameSet& set : NameSets())
        if (key == set.key && std::find(set.names.begin(), set.names.end(), text) == set.names.end()) {
            std::string names;
            for (const std::string& n2 : set.names) names += (names.empty() ? "" : ", ") + n2;
            return Refuse(key, value, "expected one of " + names);
        }
    // Other keys take any text, even an empty one (KEY=).
    prefs.SetString(key, text);
    return true;
}
}  // namespace

// An empty string or a negative number means the option was not given and leaves the stored value
// alone; 0 opponents is still written.
bool WriteRacePreferences(const GameOptions& o) {
    rl::Prefs& prefs = rl::Prefs::Instance();
    if (!o.raceType.empty()) prefs.SetString("RaceType", o.raceType);
    if (!o.difficulty.empty()) prefs.SetString("AiDifficulty", o.difficulty);
    if (!o.vehicle.empty()) prefs.SetString("PlayerVehicle", o.vehicle);
    if (!o.dayNight.empty()) prefs.SetString("DayNight", o.dayNight);
    if (!o.speedUnit.empty()) prefs.SetString("TypeSpeed", o.speedUnit);
    if (o.opponents >= 0) prefs.SetInt("Opponents", o.opponents);
    if (o.laps >= 0) prefs.SetInt("Laps", o.laps);
    for (const std::string& kv : o.prefs) {
        // Splits at the first '=', so the value may itself contain one; an empty key is refused.
        size_t eq = kv.find('=');
        if (eq == std::string::npos || eq == 0) {
            rl::Log::Error(rl::Str("--pref \"", kv, "\" is not KEY=VALUE"));
            return false;
        }
        // Stops at the first refusal; whatever was set before it stays set.
        if (!WritePref(prefs, kv.substr(0, eq), kv.substr(eq + 1))) return false;
    }
    return true;
}

}  // namespace redline
