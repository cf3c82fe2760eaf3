/*
 * Turns a note name into its frequency by counting semitones from C, shifting by one optional
 * accidental, and converting the resulting MIDI note number.
 */
#include "tools/soundgen/NoteName.h"

#include <cmath>
#include <cstdlib>

namespace soundgen {

bool NoteFrequency(const std::string& name, double& hz) {
    static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return false;
    int semitone = kSemitone[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#') semitone++, i++;
    else if (name[i] == 'b') semitone--, i++;
    if (i >= name.size()) return false;
    bool negative = name[i] == '-';
    if (negative) i++;
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return false;
    int octave = (name[i] - '0') * (negative ? -1 : 1);
    // C4 is MIDI note 60, so "A4" gives 5 * 12 + 9 = 69 and exactly 440 Hz.
    int midi = (octave + 1) * 12 + semitone;
    hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
}

}  // namespace soundgen
