#pragma once
#include "app/GameOptions.h"

namespace redline {

// Opens the stored preferences (--data-dir or the user's data folder) and loads the currency as the
// game's first scene does, so a first start writes 1000.
void OpenStore(const GameOptions& options);
// Writes the race options of the command line the way the menu's Play stores them; false (logged)
// when a --pref is not KEY=VALUE.
bool WriteRacePreferences(const GameOptions& options);

}  // namespace redline
