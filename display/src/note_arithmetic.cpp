#include "display/note_arithmetic.h"

#include <cmath>
#include <cstdlib>

const std::int32_t kLetterCell[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
const std::int32_t kNatural[12] = {1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1};

double NoteNumber(double hz) {
  return ((std::log(hz) - std::log(440.0)) / std::log(2.0) + 4) * 12 + 21;
}

// Note 9 (the A five octaves below A4) is 13.75 Hz, 440 / 32; each note a twelfth of an
// octave above the one before.
double NoteFrequency(std::int32_t note) { return std::pow(2.0, (note - 9) * (1.0 / 12.0)) * 13.75; }

double Hundredths(double value) {
  // Converting to an integer is only defined for values the integer can hold. Anything
  // larger is a whole number already (so a whole number of hundredths), and a value that is
  // not a number or infinite has no hundredths: both come back unchanged, for the caller's
  // check to ignore.
  constexpr double kIntegerReach = 9.0e16;  // 100 times this still fits in 63 bits
  if (!(std::fabs(value) < kIntegerReach)) return value;
  return static_cast<double>(static_cast<long long>(std::floor(value * 100 + 0.5))) * 0.01;
}

double NeedleTarget(double dev) {
  if (dev >= -0.01 && dev <= 0.01) return 0.0;
  // The double nearest 1 / 0.49: half a semitone off (50 cents) reaches the end, 0.5.
  constexpr double kNeedleScale = 2.0408163265306123;
  return (std::fabs(dev) - 0.01) * dev * kNeedleScale;
}

NoteReading ReadNote(double hz) {
  NoteReading reading;
  reading.noteNumber = NoteNumber(hz);
  reading.note = static_cast<std::int32_t>(std::floor(reading.noteNumber + 0.5));
  reading.deviation = reading.noteNumber - reading.note;
  reading.needleTarget = NeedleTarget(reading.deviation);
  reading.reference = NoteFrequency(reading.note);
  return reading;
}

std::string NoteName(std::int32_t note) {
  static const char kLetters[] = "CDEFGAB";
  // Floor division keeps pitch class and octave right for notes below C-1 as well.
  const std::int32_t pitchClass = ((note % 12) + 12) % 12;
  const std::int32_t octave = (note - pitchClass) / 12 - 1;
  std::string name(1, kLetters[kLetterCell[pitchClass]]);
  if (kNatural[pitchClass] == 0) name += '#';
  name += std::to_string(octave);
  return name;
}
