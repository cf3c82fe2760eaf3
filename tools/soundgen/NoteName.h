#pragma once
#include <string>

namespace soundgen {

// "A4" = 440 Hz, "C#3", "Bb2": equal temperament. False for anything that is not a note name.
bool NoteFrequency(const std::string& name, double& hz);

}  // namespace soundgen
