#pragma once
// From a frequency to what the tuner shows: the fractional note number (MIDI numbering,
// 69 = A4 = 440 Hz), the nearest note, its deviation in semitones, the needle target and
// the note's reference frequency.
#include <cstdint>
#include <string>

// Indexed by pitch class (0 = C ... 11 = B): the letter cell of the note strip
// (0 = C, 1 = D, 2 = E, 3 = F, 4 = G, 5 = A, 6 = B), and whether the note is natural (1)
// or drawn with a sharp (0). Accidentals are always sharps.
extern const std::int32_t kLetterCell[12];
extern const std::int32_t kNatural[12];

double NoteNumber(double hz);
double NoteFrequency(std::int32_t note);
double Hundredths(double value);
// Deviations within one cent show as exactly in tune; beyond that the needle moves
// quadratically, reaching the ends (±0.5) at ±50 cents.
double NeedleTarget(double dev);

struct NoteReading {
  double noteNumber;  // fractional
  std::int32_t note;  // the nearest note; halfway goes up
  double deviation;   // noteNumber - note in semitones, -0.5 <= deviation < +0.5
  double needleTarget;
  double reference;  // NoteFrequency(note)
};

NoteReading ReadNote(double hz);

// "A4", "C#3": letter, sharp sign, octave (note div 12 - 1).
std::string NoteName(std::int32_t note);
