#pragma once
#include "app/GameOptions.h"

namespace redline {

// Opens the stored preferences (--data-dir or the user's data folder) and loads the currency as the
// game's first scene does, so a first start writes 1000.
void OpenStore(const GameOptions& options);
// Writes the race options of the command line the way the menu's Play stores them; false (logged)
// when a --pref is not KEY=VALUE, or its value is outside what the stored key (or the command-line
// option for it) takes.
bool WriteRacePreferences(const GameOptions& options);

}  // namespace redline
